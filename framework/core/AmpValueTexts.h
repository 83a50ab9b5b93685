#pragma once

#include <juce_core/juce_core.h>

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
} // namespace orvane::Parameters
