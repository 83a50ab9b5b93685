#include "NorvelFxParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace norvelfx
{
namespace
{
using MetaFloat = orvane::Parameters::MetaAudioParameterFloat;

/** Every parameter carries version hint 1. */
const orvane::Parameters::ParameterMaker make{1};

const juce::NormalisableRange<float> coarseRange{0.0f, 1.0f, 0.01f};
const juce::NormalisableRange<float> fineRange{0.0f, 1.0f, 0.001f};
} // namespace

ParameterIds::ParameterIds()
    : blend (ChainIds::Blend), autoGain (orvane::StateIds::autoGainId), input (orvane::StateIds::inputId),
      output (orvane::StateIds::outputId), spring ("Spring"), slap ("Slap"), bypass (ChainIds::Bypass),
      oversampling (orvane::StateIds::oversamplingId)
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    static const ParameterIds ids;
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;
    using orvane::Parameters::textAttributes;

    const auto macro = [] (const juce::Identifier& id, const juce::NormalisableRange<float>& range, float defaultValue,
                           juce::String (*text) (float, int))
    { return std::make_unique<MetaFloat> (make.idOf (id), id.toString(), range, defaultValue, textAttributes (text)); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<orvane::Parameters::NoAutomationAudioParameterBool> (make.idOf (ids.bypass),
                                                                                      ids.bypass.toString(), false));
    layout.add (make.plainSwitch (ids.oversampling, "Oversampling", false));
    layout.add (make.plainSwitch (ids.autoGain, "AutoGain", false));
    layout.add (macro (ids.blend, coarseRange, 1.0f, percentText));
    layout.add (macro (ids.spring, coarseRange, 0.0f, percentText));
    layout.add (macro (ids.slap, coarseRange, 0.0f, percentText));
    layout.add (macro (ids.input, fineRange, 0.5f, levelText));
    layout.add (macro (ids.output, fineRange, 0.5f, levelText));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Blend", "Spring", "Slap",   "AutoGain",
                                       "Input", "Output", "Bypass", "Oversampling"};
    return ids;
}

const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default", "KIT Slap!", "Amp Slap SEND", "Bouncy KIT", "Drums Spring Send", "Drums With some Norvel Slap",
        "Keys SEND", "Norvel Key Send", "my spring", "R&B", "Sand Castles", "this is a slap", "Use with brelo fx",
        "Vocal Norvel Send", "Vocal Slap that Norvel", "Vocal Vintage Vibe", "Wet Norvel Insert for Bass",
        "widee clean gtr",
    };
    // clang-format on
    return names;
}
} // namespace norvelfx
