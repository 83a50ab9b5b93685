#include "BreloFxParameters.h"

#include "framework/core/AmpValueTexts.h"
#include "framework/core/Parameters.h"

#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace brelofx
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
    : blend (ChainIds::Blend), reverb ("Reverb"), autoGain (orvane::StateIds::autoGainId),
      input (orvane::StateIds::inputId), output (orvane::StateIds::outputId), speed ("Speed"), intensity ("Intensity"),
      bypass (ChainIds::Bypass), oversampling (orvane::StateIds::oversamplingId)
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
    namespace amp = orvane::Parameters;

    const auto macro = [] (const juce::Identifier& id, const juce::NormalisableRange<float>& range, float defaultValue,
                           juce::String (*text) (float, int))
    { return std::make_unique<MetaFloat> (make.idOf (id), id.toString(), range, defaultValue, textAttributes (text)); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<orvane::Parameters::NoAutomationAudioParameterBool> (
        make.idOf (ids.bypass), "Effect", false,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction (amp::bypassText)));
    layout.add (make.plainSwitch (ids.oversampling, "Oversampling", false));
    layout.add (make.plainSwitch (ids.autoGain, "AutoGain", false));
    layout.add (macro (ids.blend, coarseRange, 1.0f, percentText));
    layout.add (macro (ids.reverb, coarseRange, 1.0f, amp::tenthsText));
    layout.add (macro (ids.input, fineRange, 0.5f, levelText));
    layout.add (macro (ids.output, fineRange, 0.5f, levelText));
    layout.add (macro (ids.speed, fineRange, 0.5f, amp::speedText));
    layout.add (macro (ids.intensity, fineRange, 0.5f, amp::tenthsText));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Blend",  "Reverb", "AutoGain",  "Input",
                                       "Output", "Speed",  "Intensity", "Oversampling"};
    return ids;
}

const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default", "Boingy Guitars", "dancing vibe", "Keys P SEND", "Keys Tremolo", "Keys Tremolo(1)",
        "KIT P SEND", "LUSH", "LV Blend INS", "moviment", "OH INS", "old west", "pad guitar",
        "Use with norvel fx", "Vintage", "Vintage Bass Spring", "Vintage Guitar Spring Magic",
        "Vocals Hipster Send", "Vocals Tremolo Send", "Vocals Trippin",
    };
    // clang-format on
    return names;
}
} // namespace brelofx
