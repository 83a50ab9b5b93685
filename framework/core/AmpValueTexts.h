#pragma once

#include "framework/core/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane::Parameters
{
/** The value texts the amplifier products share (Brelo and the effect products); value is the
    parameter's normalised value.

    A number cut toward zero at its decimal point, as the value texts show it: 2.9 gives "2",
    -2.9 gives "-2", -0.4 gives "-0", 0 gives "0". A non-finite number reads as 0. */
juce::String cutTowardZero (double number);

/** v x 10 cut toward zero, no unit (Gain, Reverb, Intensity): 0.26 gives "2". */
juce::String tenthsText (float value, int maximumLength = 0);
/** v x 12 - 6 cut toward zero, no unit (Treble, Mid, Bass): 0.26 gives "-2". */
juce::String plusMinusSixText (float value, int maximumLength = 0);
/** v x 340 + 60 cut toward zero, then " ms" (Speed): 60 ms to 400 ms. */
juce::String speedText (float value, int maximumLength = 0);
/** "Effect Off" while "Bypass" is on, "Effect On" while it is off. */
juce::String bypassText (bool value, int maximumLength = 0);

/** The cabinets an amplifier's "Microphone" chooses between, in choice order: "Condenser",
    "Dynamic". */
const juce::StringArray& microphoneChoices();

/** Builds an amplifier product's host parameters row by row, in host order, every one with
    version hint 1. Message thread. */
struct AmpParameterRows
{
    /** The step of the coarse knobs and of the fine ones (both over 0..1). */
    static constexpr float coarseStep = 0.01f, fineStep = 0.001f;

    /** "Bypass", which the host does not automate: named by its id, or "Effect" with the texts
        "Effect On" / "Effect Off" (bypassText). */
    void bypass (const juce::Identifier& id, bool shownAsEffect);
    /** A plain switch. */
    void plainSwitch (const juce::Identifier& id, const juce::String& name, bool defaultOn);
    /** A switch that moves other values (a meta parameter the host does not automate). */
    void metaSwitch (const juce::Identifier& id, const juce::String& name, bool defaultOn);
    /** "Microphone": the choice of microphoneChoices(), "Condenser" first. */
    void microphone (const juce::Identifier& id, const juce::String& name);
    /** A macro knob named by its id, in coarse or fine steps. */
    void coarseKnob (const juce::Identifier& id, float defaultValue, juce::String (*text) (float, int));
    void fineKnob (const juce::Identifier& id, float defaultValue, juce::String (*text) (float, int));

    ParameterMaker make{1};
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
};
} // namespace orvane::Parameters
