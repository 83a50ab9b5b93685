/*
 * Turns the element's parameters and switches into settings for the ping-pong delay and runs it in
 * place on the audio block. Prepare has to size the lines before audio is processed. Each process
 * call then refreshes switches first and values second, and hands audio on only while the effect
 * is on.
 */
#include "framework/effects/time/MorphDelay.h"

#include "framework/effects/time/EffectBlocks.h"
#include "framework/effects/time/Tempo.h"
#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace orvane
{
MorphDelay::MorphDelay (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

int MorphDelay::lineSamplesFor (double rate) const
{
    // At 48 kHz a bar is 96000 samples, so a longest free time of 1000 ms (48000) leaves the bar
    // in charge, while 3000 ms asks for 144000, subject to the ceiling.
    const auto bar = std::ceil (tempo::samplesPerBar (rate));
    const auto longestFree = std::ceil (largestParameterValue (effectTree, ChainIds::time) / 1000.0 * rate);
    return static_cast<int> (juce::jlimit (1.0, static_cast<double> (PingPongDelay::longestLineSamples),
                                           juce::jmax (bar, longestFree)));
}

void MorphDelay::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    sampleRate = newSpec.sampleRate;
    delay.prepare (newSpec, lineSamplesFor (newSpec.sampleRate));
    delay.setRepeatsOn (repeatsOn);
}

void MorphDelay::reset() { delay.reset(); }

juce::AudioParameterBool* MorphDelay::switchAt (const juce::Identifier& attribute) const
{
    // A stored 0 becomes -1 and fails the range test, giving null just like a number past the end.
    const auto index = static_cast<juce::int64> (readInt (attribute)) - 1; // no overflow at the lowest int
    return switches != nullptr && juce::isPositiveAndBelow (index, switches->size())
               ? switches->getUnchecked (static_cast<int> (index))
               : nullptr;
}

void MorphDelay::updateSwitches()
{
    if (auto* on = switchAt (ChainIds::OnMacro))
    {
        onSwitch.store (on);
        isOn = on->paramID == ChainIds::Bypass.toString() || on->get() || isHeldOn();
    }
    else
    {
        onSwitch.store (nullptr);
    }

    syncSwitch.store (switchAt (ChainIds::SyncOnMacro));
    if (auto* sync = syncSwitch.load())
        syncOn = sync->get();

    repeatsSwitch.store (switchAt (ChainIds::RepeatsOnMacro));
    if (auto* repeat = repeatsSwitch.load())
        repeatsOn = repeat->get();
    delay.setRepeatsOn (repeatsOn);
}

void MorphDelay::updateParameters()
{
    // Switches come first so that a changed syncOn already decides which delay length is computed
    // below.
    if (takeFlag (onStateDirty))
        updateSwitches();

    if (const auto read = readPendingValues())
    {
        {
            delay.setMix (readFloat (ChainIds::mix));
            delay.setDrive (readFloat (ChainIds::drive));
            delay.setPingPongWidth (readFloat (ChainIds::pingPongWidth));
            delay.setRepeatsDb (readFloat (ChainIds::repeats));
            time = readFloat (ChainIds::time);
            // The value is truncated to a note index below, so 4.7 selects 4; NaN or a huge value
            // fails the magnitude test, which avoids an undefined cast to int.
            syncTime = readFloat (ChainIds::syncTime);
        }

        // Any index outside the note list is one bar, so an absurd value can stand for any such index.
        const auto note = std::abs (syncTime) < 1000.0f ? static_cast<int> (syncTime) : -1;
        delaySamples = syncOn ? PingPongDelay::syncedDelaySamples (sampleRate, note)
                              : PingPongDelay::freeDelaySamples (sampleRate, time);
        delay.setDelaySamples (delaySamples);
    }
}

void MorphDelay::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // This must precede the early return, or an effect that is off would not see its switch turn
    // on here.
    updateParameters();
    if (! isOn || context.isBypassed)
        return;

    processInPreparedChunks (context.getOutputBlock(), spec, [this] (const auto& block) { delay.process (block); });
}
} // namespace orvane
