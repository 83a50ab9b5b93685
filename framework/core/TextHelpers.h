#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{
/** A gain in decibels as the editors show it: "+" for a positive value, the value rounded to one
    decimal place (a half rounds up), then " dB": 3.46 gives "+3.5 dB", 0 gives "0.0 dB",
    -2 gives "-2.0 dB". A non-finite value reads as 0. Any thread; allocates the string. */
juce::String gainDbText (float decibels);

/** A percentage as the editors show it: rounded to one decimal (a half rounds up), then the
    decimal dropped toward zero, then " %": 45.67 gives "45 %", 45.96 gives "46 %".
    A non-finite value reads as 0. */
juce::String percentText (float percent);
} // namespace orvane
