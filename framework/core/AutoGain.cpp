#include "framework/core/AutoGain.h"

#include "framework/core/Parameters.h"

#include <bit>
#include <cmath>

namespace orvane
{
AutoGain::AutoGain (juce::AudioParameterFloat* input, juce::AudioParameterFloat* output, juce::AudioParameterBool* autoGain,
                    const std::atomic<bool>* suspendedFlag)
    : AutoGain (input, output, autoGain, suspendedFlag, Options {})
{
}

AutoGain::AutoGain (juce::AudioParameterFloat* input, juce::AudioParameterFloat* output, juce::AudioParameterBool* autoGain,
                    const std::atomic<bool>* suspendedFlag, Options linkOptions)
    : inputParameter (input), outputParameter (output), autoGainParameter (autoGain), options (linkOptions),
      suspended (suspendedFlag)
{
}

AutoGain::~AutoGain()
{
    cancelPendingUpdate();
}

std::uint64_t AutoGain::pendingMark() const noexcept
{
    return (loadCount != nullptr ? loadCount->load() : 0) + 1;
}

namespace
{
constexpr std::uint64_t hostBit = std::uint64_t{1} << 63;

/** The normalised value a parameter holds (exactly the host's, for a continuous float). */
float normalisedValueOf (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getValue();
}

/** The normalised value of a host's change its listener heard as the plain value newValue: the
    value the parameter holds, unless a write landed on it since the listener was called (the
    poll's, on the message thread); then the plain value's own. */
float hostsValue (const juce::AudioParameterFloat& parameter, float newValue)
{
    const auto held = normalisedValueOf (parameter);
    return parameter.convertFrom0to1 (held) == newValue ? held : parameter.convertTo0to1 (newValue);
}
} // namespace

std::uint64_t AutoGain::owing (std::uint64_t mark, float normalisedValue) noexcept
{
    // The mark's tag (31 bits, below the host's bit) is never 0, which stands for nothing owed.
    const auto tag = static_cast<std::uint32_t> (mark % 0x7fffffffu) + 1u;
    return (static_cast<std::uint64_t> (tag) << 32) | std::bit_cast<std::uint32_t> (normalisedValue);
}

std::uint64_t AutoGain::hostWrote (std::uint64_t mark, float normalisedValue) noexcept
{
    return hostBit | owing (mark, normalisedValue);
}

std::optional<float> AutoGain::owedAt (std::uint64_t owed, std::uint64_t mark) noexcept
{
    // A write owed for a change made before a preset or state was applied is dropped: the applied
    // values stand.
    if (owed == 0 || (owed & hostBit) != 0 || (owed >> 32) != (owing (mark, 0.0f) >> 32))
        return std::nullopt;
    return std::bit_cast<float> (static_cast<std::uint32_t> (owed));
}

std::optional<float> AutoGain::hostValueAt (std::uint64_t owed, std::uint64_t mark) noexcept
{
    if ((owed & hostBit) == 0 || ((owed & ~hostBit) >> 32) != (owing (mark, 0.0f) >> 32))
        return std::nullopt;
    return std::bit_cast<float> (static_cast<std::uint32_t> (owed));
}

void AutoGain::owe (const juce::String& parameterID, float newValue, std::uint64_t mark) noexcept
{
    // What link() would write at once for this change, from the values as they stand after the
    // writes owed before it; the host's own value stands over a write owed to the same gain.
    if (parameterID == autoGainParameter->paramID)
    {
        if ((newValue > 0.5f) != options.linkWhileSwitchOn && !options.mirrorWhenSwitchedOff)
            return;
        const auto input = owedAt (inputWrite.load(), mark);
        const auto inputValue = input ? inputParameter->convertFrom0to1 (*input) : inputParameter->get();
        outputWrite.store (owing (mark, outputValueFor (inputValue)));
        return;
    }

    const auto linked = autoGainParameter->get() == options.linkWhileSwitchOn;
    if (parameterID == inputParameter->paramID)
    {
        inputWrite.store (hostWrote (mark, hostsValue (*inputParameter, newValue)));
        if (linked && inputParameter->convertTo0to1 (newValue) < options.inputLimit)
            outputWrite.store (owing (mark, outputValueFor (newValue)));
    }
    else if (parameterID == outputParameter->paramID)
    {
        outputWrite.store (hostWrote (mark, hostsValue (*outputParameter, newValue)));
        if (linked && outputParameter->convertTo0to1 (newValue) > options.outputLimit)
            inputWrite.store (owing (mark, mirrored (*outputParameter, *inputParameter, newValue)));
    }
}

void AutoGain::reach (PollStep step)
{
    if (auto* watch = pollWatcher.load (std::memory_order_relaxed))
        watch (step);
}

void AutoGain::payOwedWrites()
{
    reach (PollStep::taking);
    const auto mark = pendingMark();
    const auto input = inputWrite.exchange (0);
    const auto output = outputWrite.exchange (0);
    reach (PollStep::taken);
    if (suspended != nullptr && suspended->load())
        return;
    pay (*inputParameter, inputGuard, inputWrite, inputHeard, input, mark, PollStep::inputWriting);
    reach (PollStep::inputPaid);
    pay (*outputParameter, outputGuard, outputWrite, outputHeard, output, mark, PollStep::outputWriting);
    reach (PollStep::outputPaid);
}

void AutoGain::pay (juce::AudioParameterFloat& parameter, std::atomic<bool>& guard,
                    const std::atomic<std::uint64_t>& slot, const std::atomic<float>& heard, std::uint64_t owed,
                    std::uint64_t mark, PollStep writing)
{
    // A value in the gain that its listener has not heard of yet is a host's change on its way:
    // the listener notes it (and what it owes) in the slot, which stands over this write.
    const auto unheard = [&] (float held)
    {
        const auto last = heard.load();
        return !std::isnan (last) && parameter.convertFrom0to1 (held) != last;
    };

    // The poll's last look at the gain: its write lands only on the value seen here, so a host's
    // value that lands after it stands (and its listener notes what it owes).
    const auto seen = normalisedValueOf (parameter);

    // A host's value taken here is the gain's latest (its change came before the take): the gain
    // still holds it, unless a write on the message thread landed between the change's value and
    // its listener's note of it in the slot; then it is put back.
    auto value = owedAt (owed, mark);
    if (const auto host = hostValueAt (owed, mark); host && seen != *host)
        value = host;
    // A gain that already holds the owed value is left alone: the write would reach the host for
    // nothing (a change the link owes from a start-up preset, or one the host made itself).
    const auto written = value ? juce::jlimit (0.0f, 1.0f, *value) : seen;
    if (!value || written == seen || unheard (seen) || guard.exchange (true))
        return;
    reach (writing);
    // A host's change whose listener noted it in the slot after the take, and before the look, came
    // after the change this write was owed for: its value is put back, unless yet another value
    // landed since.
    if (writeIfStill (parameter, seen, written))
    {
        auto last = written;
        if (const auto host = hostValueAt (slot.load(), mark);
            host && normalisedValueOf (parameter) != *host && !unheard (normalisedValueOf (parameter)) &&
            writeIfStill (parameter, written, *host))
            last = juce::jlimit (0.0f, 1.0f, *host);
        // A host's value that landed just after the write, before the value tree's adapter read the
        // gain for the write's notification, was told to the listener as the echo of this write,
        // and the adapter will not tell the host's own notification of the same value: the write
        // that change owes is noted here (the same as its listener notes if it is told). The poll
        // pays it at its next tick: this may run inside a listener's lock, where posting (which
        // may allocate) must not happen.
        if (const auto now = normalisedValueOf (parameter); now != last)
        {
            owe (parameter.paramID, parameter.convertFrom0to1 (now), mark);
            triggerUpdateAtNextPoll();
        }
    }
    guard.store (false);
}

bool AutoGain::writeIfStill (juce::AudioParameterFloat& parameter, float expected, float normalisedValue)
{
    normalisedValue = juce::jlimit (0.0f, 1.0f, normalisedValue);
    if (auto* continuous = dynamic_cast<Parameters::ContinuousAudioParameterFloat*> (&parameter))
        return continuous->setValueNotifyingHostIfStill (expected, normalisedValue);
    // Another float has no compare and set: a value landing between this look and the write is lost.
    if (normalisedValueOf (parameter) != expected)
        return false;
    parameter.setValueNotifyingHost (normalisedValue);
    return true;
}

void AutoGain::handleAsyncUpdate()
{
    if (inputParameter == nullptr || outputParameter == nullptr || autoGainParameter == nullptr)
        return;
    payOwedWrites();
}

float AutoGain::outputValueFor (float input) const noexcept
{
    return juce::jmax (options.outputFloor, mirrored (*inputParameter, *outputParameter, input));
}

void AutoGain::writeOutput (float input)
{
    write (*outputParameter, outputValueFor (input));
}

float AutoGain::mirrored (const juce::AudioParameterFloat& source, const juce::AudioParameterFloat& target,
                          float newValue) const noexcept
{
    if (options.mirrorPlainValues)
        return target.convertTo0to1 (Parameters::snapToStep (target, -newValue));
    return 1.0f - source.convertTo0to1 (newValue);
}

void AutoGain::write (juce::AudioParameterFloat& parameter, float normalisedValue)
{
    Parameters::setValueNotifyingHostIfDifferent (parameter, juce::jlimit (0.0f, 1.0f, normalisedValue));
}

void AutoGain::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (inputParameter == nullptr || outputParameter == nullptr || autoGainParameter == nullptr)
        return;

    const auto isInput = parameterID == inputParameter->paramID, isOutput = parameterID == outputParameter->paramID;
    const auto hear = [&]
    {
        if (isInput)
            inputHeard.store (newValue);
        else if (isOutput)
            outputHeard.store (newValue);
    };

    // The mark is read before the loading flag, as PresetManager::countForChange reads them. A load
    // raises the flag before its values go in and lowers it only after it has raised the count.
    // So a flag found lowered after the mark was read means either that the mark already holds
    // that load's count (this call came after the load's values: it is linked, as is a change whose
    // value was stored before a whole load that landed before this call; no read order in a listener
    // closes that window, and PresetManager::countForChange has the same one), or that a whole
    // load ran between the two reads, leaving the mark behind the count (the poll drops it). Read
    // the other way round, a whole load in between would leave a lowered flag and the new count,
    // and the change the load replaced would be linked over the preset's values.
    const auto mark = pendingMark();
    if (suspended != nullptr && suspended->load())
    {
        hear();
        return;
    }
    if (!isInput && !isOutput && parameterID != autoGainParameter->paramID)
        return;

    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The change is heard only once what it owes is in the slots: a poll that finds the value
        // heard finds the slot's note of it too.
        owe (parameterID, newValue, mark);
        hear();
        triggerAsyncUpdate();
        return;
    }
    hear();

    // The echo of the link's own write (its gain's guard held) links nothing. Any other change comes
    // after the changes whose writes are still owed, so those are made first, all but the one owed
    // to this change's gain: the new value stands over it.
    if ((isInput && inputGuard.load()) || (isOutput && outputGuard.load()))
        return;
    if (isInput)
        inputWrite.store (0);
    else if (isOutput)
        outputWrite.store (0);
    payOwedWrites();
    link (parameterID, newValue);
}

void AutoGain::link (const juce::String& parameterID, float newValue)
{
    if (suspended != nullptr && suspended->load())
        return;

    if (parameterID == autoGainParameter->paramID)
    {
        if ((newValue > 0.5f) != options.linkWhileSwitchOn && !options.mirrorWhenSwitchedOff)
            return;
        if (inputGuard.exchange (true))
            return;
        if (!outputGuard.exchange (true))
        {
            writeOutput (inputParameter->get());
            outputGuard.store (false);
        }
        inputGuard.store (false);
        return;
    }

    if (autoGainParameter->get() != options.linkWhileSwitchOn)
        return;

    if (parameterID == inputParameter->paramID)
    {
        if (inputGuard.exchange (true))
            return;

        const auto input = inputParameter->convertTo0to1 (newValue);
        if (input < options.inputLimit && !outputGuard.exchange (true))
        {
            writeOutput (newValue);
            outputGuard.store (false);
        }
        inputGuard.store (false);
    }
    else if (parameterID == outputParameter->paramID)
    {
        if (outputGuard.exchange (true))
            return;

        const auto output = outputParameter->convertTo0to1 (newValue);
        if (output > options.outputLimit && !inputGuard.exchange (true))
        {
            write (*inputParameter, mirrored (*outputParameter, *inputParameter, newValue));
            inputGuard.store (false);
        }
        outputGuard.store (false);
    }
}
} // namespace orvane
