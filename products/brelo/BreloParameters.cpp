#include "BreloParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"


namespace brelo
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
    : blend (ChainIds::Blend), gain ("Gain"), reverb ("Reverb"), input (orvane::StateIds::inputId),
      output (orvane::StateIds::outputId), treble ("Treble"), mid ("Mid"), bass ("Bass"), speed ("Speed"),
      intensity ("Intensity"), bypass (ChainIds::Bypass), condenser ("Condenser"), dynamic ("Dynamic"),
      microphone ("Microphone"), oversampling (orvane::StateIds::oversamplingId), bright ("Bright")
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
    layout.add (std::make_unique<orvane::Parameters::NoAutomationAudioParameterBool> (
        make.idOf (ids.bypass), "Effect", false,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction (bypassText)));
    layout.add (make.plainSwitch (ids.oversampling, "Oversampling", false));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.condenser), "Condenser", true));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.dynamic), "Dynamic", false));
    layout.add (make.plainSwitch (ids.bright, "Bright", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (make.idOf (ids.microphone), "Microphone",
                                                              microphoneChoices(), 0));
    layout.add (macro (ids.blend, coarseRange, 1.0f, percentText));
    layout.add (macro (ids.gain, coarseRange, 0.26f, tenthsText));
    layout.add (macro (ids.reverb, coarseRange, 0.0f, tenthsText));
    layout.add (macro (ids.input, fineRange, 0.5f, levelText));
    layout.add (macro (ids.output, fineRange, 0.666f, levelText));
    layout.add (macro (ids.treble, fineRange, 0.5f, plusMinusSixText));
    layout.add (macro (ids.mid, fineRange, 0.5f, plusMinusSixText));
    layout.add (macro (ids.bass, fineRange, 0.5f, plusMinusSixText));
    layout.add (macro (ids.speed, fineRange, 0.0f, speedText));
    layout.add (macro (ids.intensity, fineRange, 0.0f, tenthsText));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Blend",     "Gain",    "Reverb",     "Input",        "Output",
                                       "Treble",    "Mid",     "Bass",       "Speed",        "Intensity",
                                       "Condenser", "Dynamic", "Microphone", "Oversampling", "Bright"};
    return ids;
}

const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default", "2 Brelos on Bass", "amp vibe", "angry guitar", "Bass Amp", "Bright Elec Lead INS",
        "Bright Guitars", "Dark Chocolate", "Drums Trash Send", "Echo Synth INS", "guitar chopper", "guitar efx",
        "Guitar Shine Hi Gain", "Keys from the 60s", "low guitar", "LV INS", "LV Verb SEND", "Nice Clean",
        "Brelo REAMP SEND", "Sharp!", "Shiny Springy Guitar", "Soul", "Spring Bass", "Vibe.preset",
        "Vocals Trash Send", "Warm Elec INS", "Clean Tremolo", "Crunch Rhythm",
    };
    // clang-format on
    return names;
}
} // namespace brelo
