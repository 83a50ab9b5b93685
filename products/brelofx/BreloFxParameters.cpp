/*
 * Declares the effect unit's nine parameters to the host and lists the ids a preset stores and the
 * factory preset names. The shared ParameterIds object supplies the ids for both the layout here
 * and the binding in the plug-in, so the two cannot drift apart. Each list is built at its first
 * use and then stays constant.
 */
#include "BreloFxParameters.h"

#include "framework/core/AmpValueTexts.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace brelofx
{
ParameterIds::ParameterIds()
    : blend (ChainIds::Blend), reverb ("Reverb"), autoGain (orvane::StateIds::autoGainId),
      input (orvane::StateIds::inputId), output (orvane::StateIds::outputId), speed ("Speed"), intensity ("Intensity"),
      bypass (ChainIds::Bypass), oversampling (orvane::StateIds::oversamplingId)
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // Built once, even if several instances ask at the same moment, and shared by them all.
    static const ParameterIds ids;
    return ids;
}

const juce::StringArray& presetParameterIds()
{
    // "Oversampling" has no row in the panel's control table, yet a preset still stores it.
    static const juce::StringArray ids{"Blend",  "Reverb", "AutoGain",  "Input",
                                       "Output", "Speed",  "Intensity", "Oversampling"};
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using namespace orvane::Parameters;

    // Rows are added in host order, so moving a call changes the order in which the host lists the
    // parameters.
    AmpParameterRows rows;
    rows.bypass (ids.bypass, true);
    rows.plainSwitch (ids.oversampling, "Oversampling", false);
    rows.plainSwitch (ids.autoGain, "AutoGain", false);
    rows.coarseKnob (ids.blend, 1.0f, percentText);
    rows.coarseKnob (ids.reverb, 1.0f, tenthsText);
    // The default 0.5 is the middle of the panel's -12 to 12 knobs: read linearly, -12 + 0.5 x 24
    // = 0 dB.
    rows.fineKnob (ids.input, 0.5f, levelText);
    rows.fineKnob (ids.output, 0.5f, levelText);
    rows.fineKnob (ids.speed, 0.5f, speedText);
    rows.fineKnob (ids.intensity, 0.5f, tenthsText);
    // The explicit move is needed because the layout is a member of a local object and cannot be
    // copied.
    return std::move (rows.layout);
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
