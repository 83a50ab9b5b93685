/*
 * Checks that a host's ways of resetting a product clear its past audio but leave its sound as it
 * was. For each setting, in real time and offline, a new instance fed silence at 48 kHz gives the
 * floor. Then, for each kind of reset, another new instance plays noise, is reset, and renders
 * silence that must stay near that floor, then noise that must not have become much quieter. Each
 * render is processed in place, so a buffer holds the product's output once it has been run.
 */
#include "tests/support/ResetChecks.h"

#include "tests/support/Signals.h"

#include "framework/core/ResetLocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::test
{
namespace
{
constexpr int block = 512;
constexpr double noiseSeconds = 1.0;
constexpr double silenceSeconds = 3.0;

/** The loudness of a rendered stretch: its largest sample (and where), and the RMS of its louder channel. */
struct Loudness
{
    float peak = 0.0f, rms = 0.0f;
    // An index into its own channel, which isn't recorded; it stays 0 for a buffer of zeros.
    int peakAt = 0;
};

Loudness loudnessOf (const juce::AudioBuffer<float>& buffer)
{
    Loudness result;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // std::max keeps its first argument when the comparison is false, so a NaN RMS is passed
        // over here and a NaN shows in the peak alone.
        result.rms = std::max (result.rms, signals::rms (buffer, ch));
        const auto* data = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! (std::abs (data[i]) <= result.peak)) // a NaN counts as the loudest
            {
                // An infinity or NaN becomes 1.0e9, a finite number far above the limits the peak
                // is held to, so the comparison fails and the message stays readable.
                result.peak = std::isfinite (data[i]) ? std::abs (data[i]) : 1.0e9f;
                result.peakAt = i;
            }
    }
    return result;
}

void run (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        const auto n = std::min (block, buffer.getNumSamples() - start);
        // The piece refers to the buffer's own samples, so the output overwrites the input. The
        // last piece may be short: 48000 samples make 93 full blocks and one of 384.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        processor.processBlock (piece, midi);
    }
}

void prepare (juce::AudioProcessor& processor, double rate)
{
    // Set first, so that the processor already reports this rate and block size while
    // prepareToPlay runs.
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
}

int channelsOf (const juce::AudioProcessor& processor)
{
    // processBlock takes inputs and outputs in one buffer, so it needs room for the larger of the
    // two counts.
    return std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
}

/** What the processor gives for silence over the check's stretch at 48 kHz. */
Loudness silenceOf (juce::AudioProcessor& processor)
{
    auto silence = signals::make (channelsOf (processor), static_cast<int> (silenceSeconds * 48000.0));
    run (processor, silence);
    return loudnessOf (silence);
}

juce::AudioBuffer<float> noiseFor (const juce::AudioProcessor& processor, double rate)
{
    // The arguments are the same at each call, so the noise before and after a reset compares in
    // level; a rate change alters only its length, 44100 samples against 48000.
    auto noise = signals::make (channelsOf (processor), static_cast<int> (noiseSeconds * rate));
    signals::noise (noise, 69, 0.5f);
    return noise;
}

/** One setting of the product: normalised values set, in order, on a new instance before it is prepared. */
struct Setting
{
    std::string name;
    std::vector<std::pair<juce::String, float>> values;
};


/** The settings the check runs the product in (see the header); a setting that changes nothing
    the defaults have is left out. */
std::vector<Setting> settingsOf (const ProcessorFactory& create, const juce::StringArray& noiseIds)
{
    // Only read for its parameters' defaults; it is never prepared or run.
    auto probe = create();
    std::vector<Setting> settings{{"at its defaults", {}}};

    std::vector<std::pair<juce::String, float>> quiet;
    for (const auto& id : noiseIds)
    {
        auto* parameter = parameterOf (*probe, id);
        if (parameter == nullptr)
            ADD_FAILURE() << "the noise \"" << id << "\" is no parameter of the product";
        else if (parameter->getValue() != 0.0f)
            quiet.emplace_back (id, 0.0f);
    }
    if (! quiet.empty())
        settings.push_back ({"with its noise at its least", quiet});

    // Builds on the quiet values, so the switches are tested without the product's noise raising
    // the floor.
    auto switchedOn = quiet;
    std::string names;
    for (const auto& id : onOffSwitchesOff (*probe))
    {
        switchedOn.emplace_back (id, 1.0f);
        names += (names.empty() ? "" : ", ") + id.toStdString();
    }
    // Equal sizes mean that no switch was off, and this setting would only repeat an earlier one.
    if (switchedOn.size() > quiet.size())
        settings.push_back ({"with every on/off switch on (" + names + ")" + (quiet.empty() ? "" : ", its noise at its least"),
                             switchedOn});
    return settings;
}

std::unique_ptr<juce::AudioProcessor> createIn (const ProcessorFactory& create, const Setting& setting, bool offline)
{
    auto processor = create();
    if (processor == nullptr)
        return processor;
    for (const auto& [id, value] : setting.values)
        if (auto* parameter = parameterOf (*processor, id))
            parameter->setValueNotifyingHost (value);
    // Done before the caller prepares the instance, so that prepareToPlay can already see the
    // mode.
    processor->setNonRealtime (offline);
    return processor;
}

enum class HostReset
{
    prepareAgain,
    rateChange,
    resetCall,
    resetWhileLocked
};

const char* nameOf (HostReset reset)
{
    switch (reset)
    {
        case HostReset::prepareAgain: return "releaseResources, prepareToPlay at 48 kHz again";
        case HostReset::rateChange: return "releaseResources at 44.1 kHz, prepareToPlay at 48 kHz";
        case HostReset::resetCall: return "reset()";
        case HostReset::resetWhileLocked: return "reset() while another thread holds the locks it tries";
    }
    return "";
}

// An empty result means the processor names no locks, and the check then skips the locked reset.
std::vector<juce::CriticalSection*> resetLocksOf (juce::AudioProcessor& processor)
{
    if (auto* named = dynamic_cast<ResetLocks*> (&processor))
        return named->getResetLocks();
    return {};
}

/** Calls reset() while another thread holds the given locks. */
void resetWhileHeld (juce::AudioProcessor& processor, const std::vector<juce::CriticalSection*>& locks)
{
    // The locks need another thread because a CriticalSection lets its owner enter again. The
    // first event holds reset() back until every lock is taken, the second keeps them taken until
    // it returns; a reset() that waited for one of them would therefore never finish.
    juce::WaitableEvent held, release;
    std::thread holder ([&]
    {
        for (auto* lock : locks)
            lock->enter();
        held.signal();
        release.wait();
        for (auto it = locks.rbegin(); it != locks.rend(); ++it)
            (*it)->exit();
    });
    held.wait();
    processor.reset();
    release.signal();
    holder.join();
}

void expectResetsForget (const ProcessorFactory& create, const Setting& setting, bool offline)
{
    const auto where = setting.name + (offline ? ", offline" : ", in real time");

    auto fresh = createIn (create, setting, offline);
    ASSERT_NE (fresh, nullptr);
    prepare (*fresh, 48000.0);
    const auto floor = silenceOf (*fresh);
    const auto lockable = ! resetLocksOf (*fresh).empty();
    // The floor and the lock answer are kept, so this instance can go before the others are
    // created.
    fresh.reset();

    for (const auto reset : { HostReset::prepareAgain, HostReset::rateChange, HostReset::resetCall, HostReset::resetWhileLocked })
    {
        if (reset == HostReset::resetWhileLocked && ! lockable)
            continue;

        // A new instance for each kind of reset, so that nothing left by one can affect the next.
        auto processor = createIn (create, setting, offline);
        const auto firstRate = reset == HostReset::rateChange ? 44100.0 : 48000.0;
        prepare (*processor, firstRate);

        auto before = noiseFor (*processor, firstRate);
        run (*processor, before);

        if (reset == HostReset::resetCall)
            processor->reset();
        else if (reset == HostReset::resetWhileLocked)
            resetWhileHeld (*processor, resetLocksOf (*processor));
        else
        {
            processor->releaseResources();
            prepare (*processor, 48000.0);
        }

        const auto after = silenceOf (*processor);
        // The small constant leaves room when the floor is zero: the limit is then 1.0e-5, while a
        // floor of 0.01 gives 0.01501.
        EXPECT_LE (after.peak, 1.5f * floor.peak + 1.0e-5f)
            << where << ", after " << nameOf (reset) << ": the silence peaks at " << after.peak << " (sample "
            << after.peakAt << "), a new instance's at " << floor.peak;
        EXPECT_LE (after.rms, 1.25f * floor.rms + 1.0e-5f)
            << where << ", after " << nameOf (reset) << ": the silence's RMS is " << after.rms
            << ", a new instance's " << floor.rms;

        // The reset forgets the audio, not the sound: the same noise sounds as loud as before it.
        auto again = noiseFor (*processor, 48000.0);
        run (*processor, again);
        const auto first = loudnessOf (before).rms, second = loudnessOf (again).rms;
        // Half is a drop of about 6 dB: noise at 0.2 before the reset must reach 0.1 after it.
        // This catches a reset that mutes the product or loses its settings.
        EXPECT_GE (second, 0.5f * first) << where << ", after " << nameOf (reset) << ": the noise's RMS is "
                                         << second << ", before the reset " << first;
    }
}
} // namespace

juce::AudioProcessorParameterWithID* parameterOf (juce::AudioProcessor& processor, const juce::String& id)
{
    // Parameters without an ID are passed over, and an unknown ID gives null, which callers must
    // test for.
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->paramID == id)
                return withId;
    return nullptr;
}

bool isOnOffSwitch (const juce::AudioProcessor& processor, const juce::AudioProcessorParameterWithID& parameter)
{
    // Left out so that turning every switch on doesn't also bypass the product.
    if (&parameter == processor.getBypassParameter() || parameter.paramID.containsIgnoreCase ("bypass"))
        return false;
    // A choice between two values counts as well, since it is also discrete with two steps.
    return parameter.isDiscrete() && parameter.getNumSteps() == 2;
}

juce::StringArray onOffSwitchesOff (juce::AudioProcessor& processor)
{
    juce::StringArray ids;
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (isOnOffSwitch (processor, *withId) && withId->getValue() < 0.5f)
                ids.add (withId->paramID);
    return ids;
}

void expectAHostsResetForgetsPastAudio (const ProcessorFactory& create, const juce::StringArray& noiseIds)
{
    // At most three settings in two modes, so six passes; a pass that stops early doesn't keep the
    // others from running.
    for (const auto& setting : settingsOf (create, noiseIds))
        for (const auto offline : { false, true })
            expectResetsForget (create, setting, offline);
}
} // namespace orvane::test
