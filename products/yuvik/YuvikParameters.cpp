/*
 * Defines the parameter identifiers, the name lists built beside them, and the layout that turns
 * identifiers, ranges and text functions into host parameters. Identifiers and lists are
 * function-local statics handed out by reference, so callers share one copy for the life of the
 * program. createParameterLayout draws on parameterIds and modeChoices, and passes the text
 * functions on as callbacks that the parameters use later to show a value.
 */
#include "YuvikParameters.h"

#include "framework/core/Parameters.h"

#include <cmath>
#include <sstream>

namespace yuvik
{
// These strings serve as host ids and names and as preset entries, so a changed spelling no longer
// matches what sessions and presets have stored.
ParameterIds::ParameterIds()
    : bypass ("Bypass"), overSampling ("OverSampling"), inGain ("InGain"), autoGain ("AutoGain"), speed ("Speed"),
      ratio ("Ratio"), mode ("Mode"), outGain ("OutGain"), blendAmount ("BlendAmount"), width ("Width"),
      grValue ("GrValue")
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // Being local to the function, the object is ready even when another static's initialiser asks
    // for it, and two simultaneous first calls still build it once.
    static const ParameterIds ids;
    return ids;
}

const juce::StringArray& modeChoices()
{
    // The position is the mode's index. equaliserDocuments in the plug-in follows the same order,
    // so a mode added or moved here has to be matched there.
    static const juce::StringArray choices{"SMOOTH", "PUMP", "LOFI", "MIXBUS"};
    return choices;
}

const juce::StringArray& presetParameterIds()
{
    // Picked by hand from the shared identifiers: a new parameter stays out of this list until it
    // is added here.
    const auto& ids = parameterIds();
    static const juce::StringArray list{ids.overSampling.toString(), ids.inGain.toString(),  ids.autoGain.toString(),
                                        ids.speed.toString(),        ids.ratio.toString(),   ids.mode.toString(),
                                        ids.outGain.toString(),      ids.blendAmount.toString(), ids.width.toString()};
    return list;
}

const juce::StringArray& factoryPresetNames()
{
    static const juce::StringArray names{"Default",
                                         "Drums on yuvik cocaine",
                                         "Drums Parallel heaven",
                                         "Keys with a touch of compression",
                                         "LOFI Junky",
                                         "LOFI on the master",
                                         "Mixbus Quellin style",
                                         "Mixbus magic",
                                         "Mixbus Twinkle",
                                         "Phaty bass",
                                         "Piano at night",
                                         "Punchy guitar grit",
                                         "Punchy vocals",
                                         "Rap vocals that pop",
                                         "Silcky Vocals",
                                         "Slick Vocals",
                                         "Smooth Vocals",
                                         "Sweet soft guitars",
                                         "Wildin Drums"};
    return names;
}

namespace Parameters
{
// The range maps a proportion p to p^(1/skew), so the skew is solved for p = 0.5. For -24 to 24
// with centre 3 the centre lies at 27/48 = 0.5625 of the range, which gives about 1.2; centre -5
// lies at 19/48 and gives about 0.75. The centre must lie strictly between the ends: at the start
// the skew becomes 0, at the end the division is by zero.
float skewForCentre (float start, float end, float centre) noexcept
{
    return static_cast<float> (std::log (0.5) / std::log ((double) (centre - start) / (double) (end - start)));
}

juce::String decibelText (float value, int)
{
    return juce::String (value, 1) + " dB";
}

juce::String percentText (float value, int)
{
    std::ostringstream text;
    // The stream's default format rounds to six significant digits and drops trailing zeros, so
    // 0.29f, which is slightly under 0.29, still reads "29".
    text << static_cast<double> (value) * 100.0;
    return juce::String (text.str()) + "%";
}

namespace
{
juce::String plainText (float value, int decimals, int maximumLength)
{
    auto text = juce::String (value, decimals);
    // A maximum of 0 or less means no limit. Otherwise the text is cut, not rounded again: "-12.3"
    // with a maximum of 4 becomes "-12.".
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

juce::AudioParameterFloatAttributes withText (std::function<juce::String (float, int)> text)
{
    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (text));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& ids = parameterIds();
    // Every instance sets the skews again on the shared ranges when it builds its layout.
    static juce::NormalisableRange<float> inGainRange (-24.0f, 24.0f, 0.1f);
    static juce::NormalisableRange<float> outGainRange (-24.0f, 24.0f, 0.1f);
    // The skews are set before the parameters below receive the ranges. They decide which gain a
    // normalised host value stands for: 0.5 is 3 dB on InGain but -5 dB on OutGain.
    inGainRange.skew = skewForCentre (-24.0f, 24.0f, 3.0f);
    outGainRange.skew = skewForCentre (-24.0f, 24.0f, -5.0f);

    const auto id = [] (const juce::Identifier& identifier) { return juce::ParameterID{identifier.toString(), 0}; };
    const auto name = [] (const juce::Identifier& identifier) { return identifier.toString(); };
    // Steps of 0.01 give 101 positions, which is why two decimals or a whole percentage show the
    // value in full.
    const auto unit = juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<orvane::Parameters::SwitchParameter> (id (ids.bypass), name (ids.bypass), false));
    // AutoGain, InGain and OutGain move other values: meta parameters, all three automatable.
    auto autoGain = std::make_unique<orvane::Parameters::MetaAudioParameterBool> (id (ids.autoGain), name (ids.autoGain),
                                                                                  false);
    autoGain->automatable = true;
    layout.add (std::move (autoGain));
    layout.add (std::make_unique<orvane::Parameters::MetaAudioParameterFloat> (
        id (ids.inGain), name (ids.inGain), inGainRange, 0.0f, withText (decibelText)));
    layout.add (std::make_unique<orvane::Parameters::MetaAudioParameterFloat> (
        id (ids.outGain), name (ids.outGain), outGainRange, 0.0f, withText (decibelText)));
    layout.add (std::make_unique<orvane::Parameters::ChoiceParameter> (id (ids.mode), name (ids.mode), modeChoices(), 0));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ids.ratio), name (ids.ratio), unit, 0.5f, withText ([] (float v, int n) { return plainText (v, 2, n); })));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ids.speed), name (ids.speed), unit, 0.5f, withText ([] (float v, int n) { return plainText (v, 2, n); })));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ids.blendAmount), name (ids.blendAmount), unit, 0.5f, withText (percentText)));
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ids.width), name (ids.width), unit, 0.5f, withText (percentText)));
    // A read-out rather than a control: the audio path writes it after each block, and the
    // category lets hosts recognise it as a gain-reduction meter.
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        id (ids.grValue), name (ids.grValue), juce::NormalisableRange<float> (-60.0f, 0.0f, 0.1f), 0.0f,
        withText ([] (float v, int n) { return plainText (v, 1, n); })
            .withCategory (juce::AudioProcessorParameter::compressorLimiterGainReductionMeter)));
    return layout;
}
} // namespace Parameters
} // namespace yuvik
