/*
 * Defines the parameter ids, the parameter layout handed to the host and two id lists used for
 * presets and automatic gain. Small helpers pair an id with a name, a range and a text function,
 * and createParameterLayout calls them in host order. The ranges are shared objects in this file
 * that receive their skew while the layout is built, so a skew has to be set before the parameter
 * that copies its range. The ids are constructed at program start, so neither the layout nor the
 * lists may be asked for from another file's static initialisers.
 */
#include "MazzelParameters.h"

#include "framework/core/Parameters.h"

#include <sstream>

namespace mazzel
{
// The editor looks up the bounds of its knobs and switches under these same strings, so a changed
// text must also change in the panel table.
const juce::String ParameterIds::Bypass{"Bypass"};
const juce::String ParameterIds::DriveOn{"DriveOn"};
const juce::String ParameterIds::Drive{"Drive"};
const juce::String ParameterIds::WidthOn{"WidthOn"};
const juce::String ParameterIds::Width{"Width"};
const juce::String ParameterIds::InputGain{"InputGain"};
const juce::String ParameterIds::Oversampling{"Oversampling"};
const juce::String ParameterIds::TruePeak{"TruePeak"};
const juce::String ParameterIds::AutoGain{"AutoGain"};
const juce::String ParameterIds::LowEnergyOn{"LowEnergyOn"};
const juce::String ParameterIds::HighEnergyOn{"HighEnergyOn"};
const juce::String ParameterIds::LowEnergyGain{"LowEnergyGain"};
const juce::String ParameterIds::HighEnergyGain{"HighEnergyGain"};
const juce::String ParameterIds::CrossOver{"CrossOver"};
const juce::String ParameterIds::OutGain{"OutGain"};
const juce::String ParameterIds::GrValue{"GrValue"};

namespace Parameters
{
namespace
{
using Ids = ParameterIds;

// One range object per distinct range; two of them get their skew when the layout is built.
juce::NormalisableRange<float> amountRange{0.0f, 1.0f, 0.001f};
juce::NormalisableRange<float> energyRange{-6.0f, 6.0f, 0.1f};
juce::NormalisableRange<float> inputRange{-24.0f, 24.0f, 0.1f};
// Linear as it stands here; the skew that puts 1000 Hz at half travel is added in
// createParameterLayout.
juce::NormalisableRange<float> crossOverRange{60.0f, 13000.0f, 1.0f};
juce::NormalisableRange<float> outputRange{-24.0f, 0.0f, 0.1f};
juce::NormalisableRange<float> reductionRange{-60.0f, 0.0f, 0.1f};

/** The standard stream text of a number: six significant digits, no trailing zeros. */
juce::String general (float value)
{
    // A Drive of 0.5 arrives from percentText as 50 and gives "50"; 0.123 arrives as 12.3 and
    // gives "12.3". A crossover of 8000 gives "8000".
    std::ostringstream out;
    out << value;
    return out.str();
}

// The unnamed second argument is the longest text the host wants. It is ignored here and in the
// other two text functions, so their results can be longer.
juce::String percentText (float value, int)
{
    return general (value * 100.0f) + "%";
}

juce::String decibelText (float value, int)
{
    return juce::String (value, 1) + " dB";
}

juce::String hertzText (float value, int)
{
    return general (value) + " Hz";
}

// Takes a plain function pointer, so a text function can carry no state of its own.
juce::AudioParameterFloatAttributes withText (juce::String (*text) (float, int))
{
    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (text);
}

std::unique_ptr<juce::AudioParameterBool> plainSwitch (const juce::String& id, const juce::String& name, bool on)
{
    return std::make_unique<orvane::Parameters::SwitchParameter> (juce::ParameterID{id, 0}, name, on);
}

std::unique_ptr<juce::AudioParameterFloat> plainFloat (const juce::String& id, const juce::String& name,
                                                       const juce::NormalisableRange<float>& range, float defaultValue,
                                                       juce::String (*text) (float, int))
{
    return std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (juce::ParameterID{id, 0}, name, range,
                                                                                defaultValue, withText (text));
}

std::unique_ptr<orvane::Parameters::MetaAudioParameterFloat>
metaFloat (const juce::String& id, const juce::String& name, const juce::NormalisableRange<float>& range,
           float defaultValue, juce::String (*text) (float, int))
{
    return std::make_unique<orvane::Parameters::MetaAudioParameterFloat> (juce::ParameterID{id, 0}, name, range,
                                                                          defaultValue, withText (text));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Half of the travel now reads -3 dB: (-3 + 24) / 24 = 0.875, and ln 0.5 / ln 0.875 gives a
    // skew of about 5.19. A further call computes the same skew, so building several layouts
    // leaves the range unchanged.
    outputRange.setSkewForCentre (-3.0f);

    layout.add (plainSwitch (Ids::Bypass, "Bypass", false));
    layout.add (plainSwitch (Ids::TruePeak, "True Peak", false));
    layout.add (plainSwitch (Ids::DriveOn, "Saturation On", true));
    layout.add (plainFloat (Ids::Drive, "Saturation Amount", amountRange, 0.0f, percentText));
    layout.add (plainSwitch (Ids::WidthOn, "Width On", true));
    layout.add (plainFloat (Ids::Width, "Width Amount", amountRange, 0.0f, percentText));

    // Held in a local first because automatable has to be set on the concrete type before the
    // layout takes ownership; after the move the pointer is empty.
    auto autoGain = std::make_unique<orvane::Parameters::MetaAudioParameterBool> (juce::ParameterID{Ids::AutoGain, 0},
                                                                                  "Auto Gain", false);
    autoGain->automatable = true;
    layout.add (std::move (autoGain));

    layout.add (plainSwitch (Ids::LowEnergyOn, "LF On", true));
    layout.add (metaFloat (Ids::LowEnergyGain, "LF Gain", energyRange, 0.0f, decibelText));
    layout.add (plainSwitch (Ids::HighEnergyOn, "HF On", true));
    layout.add (metaFloat (Ids::HighEnergyGain, "HF Gain", energyRange, 0.0f, decibelText));
    layout.add (plainFloat (Ids::InputGain, "Input Gain", inputRange, 0.0f, decibelText));
    layout.add (plainSwitch (Ids::Oversampling, "Oversampling", true));

    // Here (1000 - 60) / 12940 is about 0.073, so the skew is about 0.26 and the low frequencies
    // get more of the travel. It must precede the CrossOver parameter, which copies the range.
    crossOverRange.setSkewForCentre (1000.0f);

    layout.add (plainFloat (Ids::CrossOver, "CrossOver", crossOverRange, 8000.0f, hertzText));
    layout.add (plainFloat (Ids::OutGain, "Outout Level", outputRange, -0.5f, decibelText));
    // The category marks this as a gain-reduction meter for the host. Its value is written by
    // processBlock, not taken from a control on the panel.
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        juce::ParameterID{Ids::GrValue, 0}, "Gain Reduction", reductionRange, 0.0f,
        juce::AudioParameterFloatAttributes().withCategory (
            juce::AudioProcessorParameter::compressorLimiterGainReductionMeter)));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{Ids::TruePeak,     Ids::DriveOn,       Ids::Drive,          Ids::WidthOn,
                                       Ids::Width,        Ids::InputGain,     Ids::Oversampling,   Ids::LowEnergyOn,
                                       Ids::HighEnergyOn, Ids::LowEnergyGain, Ids::HighEnergyGain, Ids::CrossOver,
                                       Ids::OutGain,      Ids::AutoGain};
    return ids;
}

const juce::StringArray& autoGainInputIds()
{
    // AutoGain is in the list so that switching it on starts a pass. OutGain is left out because
    // the pass writes it, and listening to it would make each pass request another.
    static const juce::StringArray ids{Ids::AutoGain,       Ids::LowEnergyGain, Ids::LowEnergyOn,
                                       Ids::HighEnergyGain, Ids::HighEnergyOn,  Ids::InputGain};
    return ids;
}
} // namespace Parameters
} // namespace mazzel
