/*
 * Drives a delay from the element's values and from three switches. Switch moves and value changes
 * are handled separately at the start of each block, before the on test, so settings changed while
 * the effect is off are already in place when it resumes. The switches are looked up by cached
 * one-based indices that are refreshed with each batch of values.
 */
#include "framework/effects/pitch/MorphRERAZ.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
namespace ids = ChainIds;

MorphRERAZ::MorphRERAZ (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    readSwitchIndices();
}

void MorphRERAZ::readSwitchIndices()
{
    pingPostIndex = readInt (ids::pingPost);
    syncOnIndex = readInt (ids::SyncOnMacro);
}

juce::AudioParameterBool* MorphRERAZ::switchAt (int oneBasedIndex) const noexcept
{
    // Index 0 or one past the list yields null, and callers then leave the setting alone.
    if (switches == nullptr || oneBasedIndex < 1 || oneBasedIndex > switches->size())
        return nullptr;
    return switches->getUnchecked (oneBasedIndex - 1);
}

void MorphRERAZ::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // Prepare may run on the audio thread (a change of rate): while the element is busy the
    // pitch stands where it was, and the element is read at the next block.
    if (const ParameterRead read { *this })
        lastPitch = readFloat (ids::pitch);
    const auto initialPitch = lastPitch;
    // The pitch goes in at preparation, so the delay starts from the last known value instead of
    // waiting for the next batch.
    delay.prepare (spec, initialPitch);
}

void MorphRERAZ::updateParameters()
{
    if (takeFlag (onStateDirty))
    {
        if (auto* found = switchAt (getOnMacroIndex()))
        {
            onSwitch.store (found);
            // Any one of three conditions turns the effect on: a switch whose ID is Bypass, a
            // switch that is set, or a hold.
            isOn = found->getParameterID() == ids::Bypass.toString() || found->get() || isHeldOn();
        }
        if (auto* found = switchAt (pingPostIndex))
            delay.setPingPost (found->get());
        if (auto* found = switchAt (syncOnIndex))
            delay.setSyncOn (found->get());
    }

    if (const auto read = readPendingValues())
    {
        readSwitchIndices();

        // Eight values are gathered and handed over in one call; modulation frequency, sync time
        // and pitch have their own setters.
        RerazDelay::Targets targets;
        targets.time = readFloat (ids::time);
        targets.modAmount = readFloat (ids::modAmount);
        targets.pingpong = readFloat (ids::pingpong);
        targets.chew = readFloat (ids::chew);
        targets.reverse = readFloat (ids::reverse);
        targets.feedback = readFloat (ids::feedback);
        targets.lowpass = readFloat (ids::lowpass);
        targets.wet = readFloat (ids::wet);
        delay.setTargets (targets);
        delay.setModFreq (readFloat (ids::modFreq));
        delay.setSyncTime (readFloat (ids::syncTime));
        delay.setPitch (readFloat (ids::pitch));
    }
}

void MorphRERAZ::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    const juce::ScopedNoDenormals noDenormals;
    delay.process (context.getOutputBlock());
}
} // namespace orvane
