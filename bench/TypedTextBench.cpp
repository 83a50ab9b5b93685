#include "framework/core/Parameters.h"
#include "framework/core/TypedText.h"

#include <benchmark/benchmark.h>

// What reading a typed text costs against its length: the reader alone (linear: the complexity
// it reports is O(N)) and a parameter's whole reading of it (the search over its shown texts),
// for a text up to the longest read (256 characters) and a pasted one far longer, which is no
// value and costs no search.
namespace
{
/** A number with a unit, padded with spaces to the length. */
juce::String typedText (int length)
{
    const juce::String number ("-6.5 dB");
    return number + juce::String::repeatedString (" ", juce::jmax (0, length - number.length()));
}

void typedText_Read (benchmark::State& state)
{
    const auto text = typedText (static_cast<int> (state.range (0)));
    for (auto _ : state)
        benchmark::DoNotOptimize (orvane::TypedText::read (text));
    state.SetComplexityN (state.range (0));
}
BENCHMARK (typedText_Read)->RangeMultiplier (2)->Range (16, 256)->Complexity (benchmark::oN);

void typedText_ParameterReads (benchmark::State& state)
{
    juce::NormalisableRange<float> range (20.0f, 20000.0f, 1.0f);
    range.setSkewForCentre (1000.0f);
    orvane::Parameters::ContinuousAudioParameterFloat frequency (
        juce::ParameterID ("Frequency", 1), "Frequency", range, 1000.0f,
        orvane::Parameters::textAttributes ([] (float x, int) { return juce::String (juce::roundToInt (x)) + " Hz"; }));
    const auto text = typedText (static_cast<int> (state.range (0)));
    for (auto _ : state)
        benchmark::DoNotOptimize (frequency.getValueForText (text));
}
BENCHMARK (typedText_ParameterReads)->Arg (128)->Arg (256)->Arg (20000)->Unit (benchmark::kMicrosecond);
} // namespace
