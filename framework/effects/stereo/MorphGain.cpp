/*
 * Applies a smoothed gain to the block, with the parameter in decibels and the gain stage in
 * linear terms. process first calls updateParameters, which through readGain sets a new target and
 * the on state, and then lets gainStage ramp towards that target. The second type differs in its
 * key alone and shares all of this.
 */
#include "framework/effects/stereo/MorphGain.h"

#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace orvane
{
namespace
{
constexpr double rampSeconds = 0.05;
}

MorphGain::MorphGain (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    gainStage.setGainLinear (0.0f);
    gainStage.reset();
}

// For 6 dB the exponent is 0.3 and the result about 1.995; exactly -100 dB fails the comparison
// and gives 0.
float MorphGain::decibelsToLinear (float gainDb) noexcept
{
    // NaN reads as silence as well; a document's absurd gain (thousands of dB) is held at +100 dB
    // instead of becoming an infinite one.
    return gainDb > -100.0f ? std::pow (10.0f, juce::jmin (gainDb, 100.0f) * 0.05f) : 0.0f;
}

void MorphGain::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    gainStage.prepare (newSpec);
    gainStage.setRampDurationSeconds (rampSeconds);
}

void MorphGain::reset()
{
    gainStage.reset();
}

void MorphGain::readGain()
{
    if (const auto read = readPendingValues())
    {
        gainStage.setGainLinear (decibelsToLinear (static_cast<float> (readDouble (ChainIds::gain))));
    }

    // Comes after the plain read so that, when both apply in one block, the morphed value is the
    // target that stays.
    if (const auto read = ParameterRead (*this, modulationActive))
    {
        gainStage.setGainLinear (decibelsToLinear (getMorphedValue (ChainIds::gain, true)));
    }

    updateOnState();
}

void MorphGain::updateParameters()
{
    readGain();
}

void MorphGain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    // Tested after the update, so the target stays current while switched off; the ramp itself
    // stands still until processing resumes.
    if (!isOn || !processingEnabled.load (std::memory_order_relaxed))
        return;
    gainStage.process (context);
}

MorphVolume::MorphVolume (MacroChainEssentials& essentials, juce::ValueTree& element) : MorphGain (essentials, element)
{
}

void MorphVolume::updateParameters()
{
    readGain();
}
} // namespace orvane
