/*
 * Declares the amplifier's parameters to the host, with their ids, defaults and value texts, and
 * lists what a preset stores and which factory presets exist. The layout built here and the
 * binding in the plug-in take their ids from the same shared ParameterIds object, so both refer to
 * a parameter by the same text. The lists are function-local statics, built at the first call and
 * constant from then on.
 */
#include "BreloParameters.h"

#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace brelo
{
// Ids that the framework has constants for are taken from them, so both sides use one spelling;
// the others are spelled out here.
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
    // C++ initialises a local static once even when several threads arrive together, so all
    // plug-in instances in a process can share it.
    static const ParameterIds ids;
    return ids;
}

const juce::StringArray& presetParameterIds()
{
    // These literals have to match the texts in ParameterIds; an id changed there must be changed
    // here and in the preset documents too.
    static const juce::StringArray ids{"Blend",     "Gain",    "Reverb",     "Input",        "Output",
                                       "Treble",    "Mid",     "Bass",       "Speed",        "Intensity",
                                       "Condenser", "Dynamic", "Microphone", "Oversampling", "Bright"};
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;

    // The order of the calls below is the order the host sees, which differs from the order of the
    // members in ParameterIds.
    orvane::Parameters::AmpParameterRows rows;
    rows.bypass (ids.bypass, true);
    rows.plainSwitch (ids.oversampling, "Oversampling", false);
    // "Condenser" starts on and "Dynamic" off, so the pair begins with exactly one cabinet chosen.
    rows.metaSwitch (ids.condenser, "Condenser", true);
    rows.metaSwitch (ids.dynamic, "Dynamic", false);
    rows.plainSwitch (ids.bright, "Bright", false);
    rows.microphone (ids.microphone, "Microphone");
    rows.coarseKnob (ids.blend, 1.0f, percentText);
    rows.coarseKnob (ids.gain, 0.26f, tenthsText);
    rows.coarseKnob (ids.reverb, 0.0f, tenthsText);
    rows.fineKnob (ids.input, 0.5f, levelText);
    rows.fineKnob (ids.output, 0.666f, levelText);
    rows.fineKnob (ids.treble, 0.5f, plusMinusSixText);
    rows.fineKnob (ids.mid, 0.5f, plusMinusSixText);
    rows.fineKnob (ids.bass, 0.5f, plusMinusSixText);
    rows.fineKnob (ids.speed, 0.0f, speedText);
    rows.fineKnob (ids.intensity, 0.0f, tenthsText);
    // A member of a local object is not moved implicitly on return, and a ParameterLayout cannot
    // be copied, so the move has to be written out.
    return std::move (rows.layout);
}

// A name also finds its embedded document, so renaming an entry means renaming that file as well.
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
