#pragma once

#include "framework/core/MorphableEffect.h"
#include "framework/effects/pitch/Tuner.h"

namespace orvane
{
/** Runs a block through a Gilmot engine in place: one channel through the mono driver, two or
    more through the stereo driver on channels 0 and 1 (further channels are left as they are).
    Audio thread. */
void processGilmotBlock (gilmot::tuner& engine, const juce::dsp::AudioBlock<float>& block) noexcept;

/** Type "Gilmot": automatic pitch correction on the Gilmot engine (speed, hysteresis, detection
    range, A4 reference, formant, vibrato and shifter mode). Reports no latency; the engine's
    output trails its input by an amount that depends on the shifter and the pitch. */
struct MorphGilmot final : public MorphableEffect
{
    MorphGilmot (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Resets the engine for the prepared sample rate. */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    /** Clears the tracker and shifters, setting the engine to the prepared sample rate again (the
        settings stay). */
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** A4 reference (Hz) read from the element: a whole number, 440 when the element has none. */
    static float readReference (const MorphableEffect& effect, bool wholeHertz);
    /** Applies speed, hysteresis, range, reference, formant, vibrato and mode, clamped, in that order. */
    static void applyCommonParameters (const MorphableEffect& effect, gilmot::tuner& engine, bool wholeHertzReference);

    gilmot::tuner engine;
};
} // namespace orvane
