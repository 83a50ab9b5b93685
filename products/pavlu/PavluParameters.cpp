/*
 * Defines the ids, defaults and value texts of the host parameters, and the lists a preset is
 * built from. The shared id set feeds the parameter layout here and the lookups in the plug-in and
 * the panel, so these agree on one spelling. The preset id list and the panel table repeat the ids
 * as plain text, and a renamed id has to be changed there by hand. The lists are local statics, so
 * the references handed out stay valid until the program ends.
 */
#include "PavluParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace pavlu
{
namespace
{
using MetaFloat = orvane::Parameters::MetaAudioParameterFloat;
using MetaBool = orvane::Parameters::MetaAudioParameterBool;

/** Every parameter carries version hint 0. */
const orvane::Parameters::ParameterMaker make{0};
} // namespace

// Four ids come from the framework's constants, the others are spelled here. Presets and saved
// state refer to parameters by these texts, so a changed text no longer matches what was saved
// under the old one.
ParameterIds::ParameterIds()
    : bypass (ChainIds::Bypass), sustain ("Sustain"), gainType ("GainType"), gain1 ("Gain1"), gain2 ("Gain2"),
      gain3 ("Gain3"), gain4 ("Gain4"), output (orvane::StateIds::outputId), tone ("Tone"), blend (ChainIds::Blend),
      width ("Width"), oversampling (orvane::StateIds::oversamplingId), boost ("Boost"), switch6 ("Switch6")
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // C++ runs this initialisation once even if several threads arrive together, which matters
    // because parameter callbacks use the ids on whichever thread made the change.
    static const ParameterIds ids;
    return ids;
}

// The position is the meaning: parameterChanged switches on the indices 0 to 3, and the latency is
// doubled at index 3, "Gain 4". Reordering the texts would need both changed.
const juce::StringArray& gainTypeChoices()
{
    static const juce::StringArray choices{"Gain 1", "Gain 2", "Gain 3", "Gain 4"};
    return choices;
}

// Maps the range 0 to 1 onto -6 to +6 dB, the same range the panel gives the sustain and tone
// boxes: 0 reads "-6.0 dB", 0.5 reads "0.0 dB" and 1 reads "6.0 dB". The length limit is ignored,
// so the text may be longer than the host asked for.
juce::String Parameters::plusMinusSixDbText (float value, int)
{
    return juce::String (static_cast<double> (value * 12.0f - 6.0f), 1) + " dB";
}

// The order of the add calls is the order in which the host lists the parameters, so a parameter
// inserted in the middle shifts the index of those after it.
juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;

    // Uses the id as the shown name too, unlike "Boost" and "GainType", which get names of their
    // own below.
    const auto metaSwitch = [] (const juce::Identifier& id, bool defaultOn)
    { return std::make_unique<MetaBool> (make.idOf (id), id.toString(), defaultOn); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (make.plainSwitch (ids.bypass, ids.bypass.toString(), false));
    // "Gain1" on and the other three off agree with the first choice, index 0, that "GainType"
    // starts with.
    layout.add (metaSwitch (ids.gain1, true));
    layout.add (metaSwitch (ids.gain2, false));
    layout.add (metaSwitch (ids.gain3, false));
    layout.add (metaSwitch (ids.gain4, false));
    layout.add (make.plainSwitch (ids.oversampling, ids.oversampling.toString(), false));
    layout.add (make.plainSwitch (ids.boost, "Pre Boost", false));
    layout.add (metaSwitch (ids.switch6, true));
    layout.add (
        std::make_unique<orvane::Parameters::ChoiceParameter> (make.idOf (ids.gainType), "Gain Type", gainTypeChoices(), 0));
    layout.add (make.macro (ids.blend, 0.01f, 1.0f, percentText));
    layout.add (make.macro (ids.sustain, 0.01f, 0.04f, plusMinusSixDbText));
    layout.add (make.macro (ids.output, 0.001f, 0.62f, levelText));
    layout.add (make.macro (ids.tone, 0.01f, 0.38f, plusMinusSixDbText));
    layout.add (make.macro (ids.width, 0.01f, 0.33f, percentText));
    return layout;
}

// Twelve of the fourteen ids. The compiler does not tie these literals to ParameterIds, so a
// spelling that differs would name no parameter.
const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Sustain", "GainType", "Gain1", "Gain2", "Gain3",        "Gain4",
                                       "Output",  "Tone",     "Blend", "Width", "Oversampling", "Boost"};
    return ids;
}

// The texts count exactly as written, with their case, spelling and spaces: "Bass distruction" and
// "Sneaky Bass distruction " are separate entries.
const juce::StringArray& factoryPresetNames()
{
    // The list as the product ships it; "Sneaky Bass distruction " keeps its trailing space.
    // clang-format off
    static const juce::StringArray names {
        "Default",
        "Bass - Clean and Focused",
        "A snake bit my guitar bus",
        "BASS - Fuzzle",
        "BASS - Smooth ThePick",
        "BASS - SYNTH - Extra Teeth",
        "BASS - SYNTH - Sex On The B",
        "BASS - SYNTH - Spread The Love",
        "BASS DI VENOM",
        "Bass distruction",
        "Bass Edge",
        "Bass Growl",
        "Bass Heavy Fuzz",
        "Bass P SEND",
        "Bass Snake",
        "Bass Stinger Fuzz",
        "Bring life to my guitar",
        "Pavlu Distruction",
        "DRUM BUS BITE!!!",
        "DRUM ROOM SQUEEZE",
        "Dark Horse",
        "Drum Buss Magic Fuzz",
        "Drum Room Aggression",
        "Drum Room Smash",
        "Drum Send Dark",
        "Drum Send Sneaky Bright",
        "DRUMS - ELEC KICK - Add A Little Rattle",
        "DRUMS - ELEC KICK - Electrify",
        "DRUMS - ELEC KICK - Slappo",
        "DRUMS - ELEC KICK - Swindle",
        "DRUMS - Firefly",
        "DRUMS - KICK - Chunk",
        "DRUMS - Slap A Little Roughr",
        "DRUMS - Slap Kindly",
        "DRUMS - SNR - Big Strides",
        "DRUMS - SNR - Blend In More Wires",
        "DRUMS - SNR - Sex",
        "DRUMS - SNR",
        "DRUMS - Stratosphere",
        "E Guitar Arp Fuzz",
        "E GUITAR BUS DRIVER",
        "Edgy Drums Bus",
        "ELEC GTR - Cars Gtrs HOT",
        "ELEC GTR - Fuzz On Fuzz Sugar And Cream",
        "Elec Tone INS",
        "Elec WIDTH SEND",
        "Fuzz Bass INS",
        "Fuzz Phaser SEND",
        "Fuzz Spring - INS Pre Fremble",
        "Fuzzy Dirt for Random Stuff",
        "Guitar Bite",
        "Guitar Line Push",
        "Guitar Power Fuzz",
        "Heavy Fuzz Guitar",
        "I forgot this on the key bus",
        "Kick Snap",
        "KIT P Buss",
        "KIT P SEND",
        "Nice Disto",
        "ORAGN - Insta F U Z Z !",
        "Oscuro",
        "Paralell BASSS",
        "Paralell Bite",
        "PERC - Choke Chain",
        "Raw Highs",
        "INS",
        "ROCK VOCAL (PARALLEL)",
        "Snare",
        "Snare Mojo",
        "Sneaky Bass distruction ",
        "Sneaky Snake Fuzz",
        "Soft Bright Fuzz Guitar",
        "Toasted Guitar Line",
        "VOCAL - Bite Me Head",
        "VOCAL - Smooth Me Out w A Twist",
        "VOCAL - The Angels Saur",
        "Vocal Bite",
        "Vocal Push",
        "WIDE SEND",
        "Dirt"
    };
    // clang-format on
    return names;
}
} // namespace pavlu
