#include "NorvelParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace norvel
{
namespace
{
using MetaFloat = orvane::Parameters::MetaAudioParameterFloat;
using MetaBool = orvane::Parameters::MetaAudioParameterBool;

/** Every parameter carries version hint 1. */
const orvane::Parameters::ParameterMaker make{1};

const juce::NormalisableRange<float> coarseRange{0.0f, 1.0f, 0.01f};
const juce::NormalisableRange<float> fineRange{0.0f, 1.0f, 0.001f};
} // namespace

ParameterIds::ParameterIds()
    : blend (ChainIds::Blend), tone ("Tone"), gain ("Gain"), spring ("Spring"), slap ("Slap"),
      autoGain (orvane::StateIds::autoGainId), input (orvane::StateIds::inputId), output (orvane::StateIds::outputId),
      microphone ("Microphone"), bypass (ChainIds::Bypass), condenser ("Condenser"), dynamic ("Dynamic"),
      oversampling (orvane::StateIds::oversamplingId)
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    static const ParameterIds ids;
    return ids;
}

const juce::StringArray& microphoneChoices()
{
    static const juce::StringArray choices{"Condenser", "Dynamic"};
    return choices;
}

juce::String Parameters::plusMinusSixDbText (float value, int)
{
    return orvane::Parameters::oneDecimalDbText (value * 12.0f - 6.0f);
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
    layout.add (make.plainSwitch (ids.oversampling, ids.oversampling.toString(), false));
    layout.add (make.plainSwitch (ids.autoGain, ids.autoGain.toString(), false));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.condenser), ids.condenser.toString(), true));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.dynamic), ids.dynamic.toString(), false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (make.idOf (ids.microphone), ids.microphone.toString(),
                                                              microphoneChoices(), 0));
    layout.add (macro (ids.blend, coarseRange, 1.0f, percentText));
    layout.add (macro (ids.tone, coarseRange, 0.5f, plusMinusSixDbText));
    layout.add (macro (ids.gain, coarseRange, 0.11f, percentText));
    layout.add (macro (ids.spring, coarseRange, 0.05f, percentText));
    layout.add (macro (ids.slap, coarseRange, 0.0f, percentText));
    layout.add (macro (ids.input, fineRange, 0.5f, levelText));
    layout.add (macro (ids.output, fineRange, 0.624f, levelText));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Blend", "Tone",   "Gain",      "Spring",  "Slap",       "AutoGain",
                                       "Input", "Output", "Condenser", "Dynamic", "Microphone", "Oversampling"};
    return ids;
}

const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default", "Acc DI INS", "ad libs vibes", "bass crunch", "Bright and Shiny Guitar", "Bright Bass",
        "Bright Elec INS", "Dark and Dry Guitar", "Dist INS", "drum groove maker", "Garage Band", "Just A Touch",
        "Keys with Slap", "Norvel REAMP SEND", "Norvel went wild", "Norvels At Night", "LV INS", "Nice Elec INS",
        "Not Even Close", "old keys", "radio vox", "Springy BVs", "SWAMP", "Sweet Guitar Tones", "Synth Bass INS",
        "Trashy Vocals", "Under Water", "west guitar",
    };
    // clang-format on
    return names;
}
} // namespace norvel
