/*
 * Defines the effect unit's parameters and preset lists. The shared ids feed both the host layout
 * built here and the lookups in OrvanePlugin::bindParameters(), so the two cannot drift apart,
 * while the preset id list repeats the spellings as text and must be kept equal by hand.
 */
#include "NorvelFxParameters.h"

#include "framework/core/AmpValueTexts.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace norvelfx
{
ParameterIds::ParameterIds()
    : blend (ChainIds::Blend), autoGain (orvane::StateIds::autoGainId), input (orvane::StateIds::inputId),
      output (orvane::StateIds::outputId), spring ("Spring"), slap ("Slap"), bypass (ChainIds::Bypass),
      oversampling (orvane::StateIds::oversamplingId)
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // Built once on first use, even with several threads calling, and never changed afterwards.
    static const ParameterIds ids;
    return ids;
}

const juce::StringArray& presetParameterIds()
{
    // Covers all eight parameters, "Bypass" included, unlike the amplifier's list, which leaves it
    // out.
    static const juce::StringArray ids{"Blend", "Spring", "Slap",   "AutoGain",
                                       "Input", "Output", "Bypass", "Oversampling"};
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;

    // Rows are added in host order, which differs from the order of the preset list above.
    orvane::Parameters::AmpParameterRows rows;
    rows.bypass (ids.bypass, false);
    rows.plainSwitch (ids.oversampling, "Oversampling", false);
    rows.plainSwitch (ids.autoGain, "AutoGain", false);
    // Blend starts fully wet while Spring and Slap start at zero, so neither effect is dialled in
    // at first.
    rows.coarseKnob (ids.blend, 1.0f, percentText);
    rows.coarseKnob (ids.spring, 0.0f, percentText);
    rows.coarseKnob (ids.slap, 0.0f, percentText);
    rows.fineKnob (ids.input, 0.5f, levelText);
    rows.fineKnob (ids.output, 0.5f, levelText);
    // The layout is move-only and belongs to rows, so it has to be moved out explicitly.
    return std::move (rows.layout);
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
