/*
 * Corrects pitch in place with one engine per effect, driven by settings held in the effect's
 * element. Each block first takes pending values, then refreshes the on-state, and leaves the
 * audio untouched when the effect is off. The block runner and the clamped parameter transfer hold
 * no state of their own, so the harmony effect uses them with its own engine.
 */
#include "framework/effects/pitch/MorphGilmot.h"

#include "framework/identifiers/ChainIds.h"

#include <algorithm>
#include <cmath>

namespace orvane
{
namespace ids = ChainIds;
using gilmot::tuner;

void processGilmotBlock (tuner& engine, const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = static_cast<int> (block.getNumSamples());
    const auto channels = block.getNumChannels();
    // This guard has to come before channel 0 is fetched, since a block without channels has no
    // pointer to give.
    if (n <= 0 || channels == 0)
        return;

    float* left = block.getChannelPointer (0);
    if (channels == 1)
    {
        gilmot::processGilmotMono (engine, left, left, n);
        return;
    }

    float* right = block.getChannelPointer (1);
    gilmot::processGilmotStereo (engine, left, right, left, right, n);
}

MorphGilmot::MorphGilmot (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphGilmot::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    engine.setSampleRate (static_cast<float> (spec.sampleRate));
}

void MorphGilmot::reset() { engine.setSampleRate (static_cast<float> (spec.sampleRate)); }

float MorphGilmot::readReference (const MorphableEffect& effect, bool wholeHertz)
{
    if (!effect.effectTree.hasProperty (ids::GILMOT_ATUNE))
        return 440.0f;
    return wholeHertz ? static_cast<float> (effect.readInt (ids::GILMOT_ATUNE)) : effect.readFloat (ids::GILMOT_ATUNE);
}

void MorphGilmot::applyCommonParameters (const MorphableEffect& effect, tuner& engine, bool wholeHertzReference)
{
    // The finite test is needed because std::clamp hands NaN back unchanged; NaN and infinity fall
    // to the low bound.
    auto apply = [&engine] (int index, float value, float low, float high)
    { engine.setParameter (index, std::isfinite (value) ? std::clamp (value, low, high) : low); };

    apply (tuner::Param::speed, effect.readFloat (ids::GILMOT_SPEED), 0.0f, 1.0f);
    apply (tuner::Param::clamp, effect.readFloat (ids::GILMOT_HYSTERESIS), 0.0f, 0.5f);
    apply (tuner::Param::fmin, effect.readFloat (ids::GILMOT_MINFRQ), 40.0f, 200.0f);
    apply (tuner::Param::fmax, effect.readFloat (ids::GILMOT_MAXFRQ), 500.0f, 3000.0f);
    // The 440 Hz default covers a missing property alone: a stored 0 is clamped to 410.
    apply (tuner::Param::tune, readReference (effect, wholeHertzReference), 410.0f, 470.0f);
    apply (tuner::Param::fmnt, effect.readFloat (ids::GILMOT_FORMANT), -12.0f, 12.0f);
    apply (tuner::Param::vib, effect.readFloat (ids::GILMOT_VIBRATO), 0.0f, 1.0f);
    apply (tuner::Param::rate, effect.readFloat (ids::GILMOT_VIBRATE), 0.1f, 20.0f);
    // The element counts modes from 1 and the engine from 0, so 3 becomes 2, and 0 or 1 both
    // become 0. Widening to 64 bits first keeps the subtraction from overflowing at the smallest
    // int.
    apply (tuner::Param::mode, static_cast<float> (static_cast<juce::int64> (effect.readInt (ids::GILMOT_MODE)) - 1), 0.0f, 2.0f);
}

void MorphGilmot::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        applyCommonParameters (*this, engine, true);
    }

    updateOnState();
}

void MorphGilmot::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    const juce::ScopedNoDenormals noDenormals;
    processGilmotBlock (engine, context.getOutputBlock());
}
} // namespace orvane
