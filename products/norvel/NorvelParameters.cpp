/*
 * Sets up what the amplifier exposes to the host and to its presets. One shared ParameterIds
 * object supplies the identifiers, createCustomParameterLayout() turns them into host parameters,
 * and OrvanePlugin later uses the same object to look those parameters up again. The two string
 * lists serve the preset side: which values a preset covers and which factory presets are offered.
 */
#include "NorvelParameters.h"

#include "framework/core/AmpValueTexts.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace norvel
{
// Ids shared with the framework come from its own constants and the rest are spelled here.
// presetParameterIds() repeats the spellings as literals, so a renamed id has to change in both
// places.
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
    // Initialised on the first call, by a single thread even if several arrive together. The
    // object then stays put until the program ends, so callers may hold references or take member
    // addresses, as OrvanePlugin::bindParameters() does.
    static const ParameterIds ids;
    return ids;
}

juce::String Parameters::plusMinusSixDbText (float value, int)
{
    // Maps the 0 to 1 range onto -6 to +6 dB: 0 gives -6, the default 0.5 gives 0, and 1 gives +6.
    return orvane::Parameters::oneDecimalDbText (value * 12.0f - 6.0f);
}

const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Blend", "Tone",   "Gain",      "Spring",  "Slap",       "AutoGain",
                                       "Input", "Output", "Condenser", "Dynamic", "Microphone", "Oversampling"};
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;

    // The order of these calls is the host order, so moving a row changes what hosts see.
    orvane::Parameters::AmpParameterRows rows;
    rows.bypass (ids.bypass, false);
    rows.plainSwitch (ids.oversampling, ids.oversampling.toString(), false);
    rows.plainSwitch (ids.autoGain, ids.autoGain.toString(), false);
    // The two microphone switches start in opposite states, condenser on and dynamic off.
    rows.metaSwitch (ids.condenser, ids.condenser.toString(), true);
    rows.metaSwitch (ids.dynamic, ids.dynamic.toString(), false);
    rows.microphone (ids.microphone, ids.microphone.toString());
    rows.coarseKnob (ids.blend, 1.0f, percentText);
    rows.coarseKnob (ids.tone, 0.5f, plusMinusSixDbText);
    rows.coarseKnob (ids.gain, 0.11f, percentText);
    rows.coarseKnob (ids.spring, 0.05f, percentText);
    rows.coarseKnob (ids.slap, 0.0f, percentText);
    rows.fineKnob (ids.input, 0.5f, levelText);
    rows.fineKnob (ids.output, 0.624f, levelText);
    // ParameterLayout can be moved but not copied, and a member of a local object is not moved
    // implicitly on return, so std::move is needed here.
    return std::move (rows.layout);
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
