/*
 * Defines what the host, the presets and the processor share: the parameter identifiers, the
 * parameter layout built from them, and the fixed lists of preset ids and factory presets.
 * parameterIds() gives the one set of identifiers, and createParameterLayout() adds a parameter
 * for each of them in host order. The preset lists repeat their ids as plain text, so a renamed
 * parameter has to be changed in both places. Choice entries, preset keys and preset titles are
 * matched by position, so their order carries meaning.
 */
#include "ZintorParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace zintor
{
namespace
{
using MetaBool = orvane::Parameters::MetaAudioParameterBool;
using MetaFloat = orvane::Parameters::MetaAudioParameterFloat;

/** Every parameter carries version hint 0. */
const orvane::Parameters::ParameterMaker make{0};

// The order of the entries is the branch order of the equaliser's effect switch: index 2, "4K",
// selects the third branch, effects 9 to 12. Reordering the texts alone would make a name play
// another equaliser.
const juce::StringArray eqTypes{"1A", "73", "4K"};
const juce::StringArray vuTypes{"In", "GR"};
// Index 0 selects effect 21, the soft gate, and index 1 effect 22, the hard gate.
const juce::StringArray gateTypes{"Soft", "Hard"};
// Follows the compressor branches: index 0 is effects 13 to 15, index 1 is 16 and 17, index 2 is
// 18 to 20.
const juce::StringArray compTypes{"Fair", "2A", "76"};
// OrvanePlugin::parameterChanged takes index 0 as the hall and a higher index as the spring, so
// "Reverb" has to stay first.
const juce::StringArray fxTypes{"Reverb", "Spring"};

// With a range of 0 to 1 a knob's real value equals its normalised one; the text function given to
// each knob turns it into what is displayed.
juce::NormalisableRange<float> unitRange()
{
    return {0.0f, 1.0f, 0.0000001f};
}
} // namespace

// Saved presets refer to these texts, so an altered text would leave their stored values without a
// parameter.
ParameterIds::ParameterIds()
    : bypass (ChainIds::Bypass), eq1A ("EQ1A"), eq73 ("EQ73"), eq4A ("EQ4A"), eqType ("EQType"), eqOn ("EQOn"),
      softGate ("SoftGate"), hardGate ("HardGate"), gateType ("GateType"), gateOn ("GateOn"), compFair ("CompFair"),
      comp2A ("Comp2A"), comp76 ("Comp76"), compType ("CompType"), compOn ("CompOn"), vuType ("VUType"), fxOn ("FxOn"),
      spring ("Spring"), hall ("Hall"), fxType ("FxType"), oversampling (orvane::StateIds::oversamplingId),
      input (orvane::StateIds::inputId), output (orvane::StateIds::outputId), eqHigh ("EQHigh"), eqMid ("EQMid"),
      eqLow ("EQLow"), fx ("FX"), gate ("Gate"), comp ("Comp"), width ("Width"), blend (ChainIds::Blend),
      grValue ("GrValue")
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // A function-local static is built on the first call, even if several threads arrive together,
    // and later calls return the same object.
    static const ParameterIds ids;
    return ids;
}

// The order of the add calls is the host order, so a parameter inserted in the middle shifts the
// index of those after it.
juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createParameterLayout()
{
    const auto& ids = parameterIds();
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const auto plain = [&layout] (const juce::Identifier& id, const char* name, bool on)
    { layout.add (make.plainSwitch (id, name, on)); };
    const auto character = [&layout] (const juce::Identifier& id, const char* name, bool on)
    { layout.add (std::make_unique<MetaBool> (make.idOf (id), name, on)); };

    plain (ids.bypass, "Bypass", false);
    plain (ids.eqOn, "EQ On", true);
    // In each character group the switch that starts on matches entry 0 of the group's choice,
    // which is the default of the choices below: "1A", "Soft", "Fair" and, for the hall, "Reverb".
    // Changing one default without the other would start the two in disagreement.
    character (ids.eq1A, "EQ 1A", true);
    character (ids.eq73, "EQ 73", false);
    character (ids.eq4A, "EQ 4A", false);
    plain (ids.gateOn, "Gate On", true);
    character (ids.softGate, "Soft Gate", true);
    character (ids.hardGate, "Hard Gate", false);
    plain (ids.compOn, "Comp On", true);
    character (ids.compFair, "Comp Fair", true);
    character (ids.comp2A, "Comp 2A", false);
    character (ids.comp76, "Comp 76", false);
    plain (ids.fxOn, "Fx On", true);
    character (ids.spring, "Spring", false);
    character (ids.hall, "Hall", true);
    plain (ids.oversampling, "Oversampling", false);

    const auto choice = [&layout] (const juce::Identifier& id, const char* name, const juce::StringArray& choices)
    { layout.add (std::make_unique<orvane::Parameters::ChoiceParameter> (make.idOf (id), name, choices, 0)); };
    choice (ids.eqType, "EQ Type", eqTypes);
    choice (ids.vuType, "VU Type", vuTypes);
    choice (ids.gateType, "Gate Type", gateTypes);
    choice (ids.compType, "Comp Type", compTypes);
    choice (ids.fxType, "Fx Type", fxTypes);

    // The text argument is a plain function pointer, so a lambda with captures does not fit. It
    // shapes the display and leaves the stored 0 to 1 value alone.
    const auto knob = [&layout] (const juce::Identifier& id, const char* name, float defaultValue,
                                 juce::String (*text) (float, int))
    {
        layout.add (std::make_unique<MetaFloat> (make.idOf (id), name, unitRange(), defaultValue,
                                                 juce::AudioParameterFloatAttributes().withStringFromValueFunction (text)));
    };
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;
    knob (ids.input, "Input", 0.0f, levelText);
    knob (ids.output, "Output", 0.5f, levelText);
    knob (ids.eqHigh, "EQ High", 0.5f, levelText);
    knob (ids.eqMid, "EQ Mid", 0.5f, levelText);
    knob (ids.eqLow, "EQ Low", 0.5f, levelText);
    knob (ids.comp, "Comp Amount", 0.0f, percentText);
    knob (ids.fx, "FX Amount", 0.0f, percentText);
    knob (ids.gate, "Gate Amount", 0.0f, percentText);
    knob (ids.width, "Width", 0.33f, percentText);
    knob (ids.blend, "Blend", 1.0f, percentText);

    // Unlike the knobs, this range is in decibels, so real and normalised values differ:
    // normalised 0.5 lies at -30 dB. The category lets a host present the parameter as a
    // gain-reduction meter.
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        make.idOf (ids.grValue), "GrValue", juce::NormalisableRange<float> (-60.0f, 0.0f, 0.1f), 0.0f,
        juce::AudioParameterFloatAttributes().withCategory (
            juce::AudioProcessorParameter::compressorLimiterGainReductionMeter)));
    return layout;
}

// The literals have to spell the ids of ParameterIds exactly. The first ten are the character
// switches, in the same order as in characterSwitchIds().
const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"EQ1A",   "EQ73",     "EQ4A",     "SoftGate", "HardGate", "CompFair", "Comp2A",
                                       "Comp76", "Spring",   "Hall",     "GateOn",   "EQOn",     "CompOn",   "FxOn",
                                       "EQType", "GateType", "CompType", "FxType",   "Oversampling", "Input", "Output",
                                       "EQHigh", "EQMid",    "EQLow",    "FX",       "Gate",     "Comp",     "Width",
                                       "Blend"};
    return ids;
}

const juce::StringArray& characterSwitchIds()
{
    static const juce::StringArray ids{"EQ1A",   "EQ73",     "EQ4A",   "SoftGate", "HardGate",
                                       "CompFair", "Comp2A", "Comp76", "Spring",   "Hall"};
    return ids;
}

// A key's position ties it to the title at the same position in factoryPresetTitles(): "Kick",
// "Kick 2nd" and "Kick 3rd" are all shown as "Kick", while "Kick 2" has a title of its own. An
// entry added, moved or removed here needs the same change there, or later presets get a
// neighbour's title.
const juce::StringArray& factoryPresetKeys()
{
    // clang-format off
    static const juce::StringArray keys {
        "Default", "Bass in the desert", "Zintors need water", "Dark Vocals", "Dreamy Zintor Vocals",
        "Drum Bus Drivin", "Drum Bus Island", "Drum Bus Wild Spring Zintor", "Heavy Bright Guitar",
        "Heavy Guitar with Reverb", "Keys riding a zintor", "PUT THIS ON BASS", "Sparkley Zintor Vocals",
        "Warm Springy Guitars", "Wierdly Gated Drums", "Wildin Zintor Drums", "Wildin Zintor Guitar",
        "Acoustic Gtr Wet", "Acoustic Gtr", "Female Vox 1 Wet", "Female Vox 1", "Kick 2", "Kick", "Muted Cuatro Wet",
        "Muted Cuatro", "Synth Bass", "Urban Snare Tighter", "Urban Snare", "Bass", "Drums OverHeads", "GTR",
        "Kick 2nd", "Snare", "Synth Bass 2nd", "Ac Gtr", "Crunchy Bass", "El Gtr Driver", "Female Vocal Wet", "Hats",
        "Jazz Piano", "Kick 3rd", "Lofi Looper", "Master Smiley Face", "Ohs", "Parallel Processing Drums",
        "Rock Piano", "Snare 2nd", "Trash Drum Room", "Upright Bass", "Pop Parallel Magic", "Piano Beef",
        "Pop Lead Vocal", "Drum Bus Magic", "DRUM ROOM SMASH", "FILL", "FUNK GUITAR START",
        "GIVE BACKGROUNDS SOME LIFE", "NICE BASS", "VOCAL HELP",
    };
    // clang-format on
    return keys;
}

// Titles repeat, so a title cannot identify a preset; its position leads to the unique key.
const juce::StringArray& factoryPresetTitles()
{
    // clang-format off
    static const juce::StringArray titles {
        "Default", "Bass in the desert", "Zintors need water", "Dark Vocals", "Dreamy Zintor Vocals",
        "Drum Bus Drivin", "Drum Bus Island", "Drum Bus Wild Spring Zintor", "Heavy Bright Guitar",
        "Heavy Guitar with Reverb", "Keys riding a zintor", "PUT THIS ON BASS", "Sparkley Zintor Vocals",
        "Warm Springy Guitars", "Wierdly Gated Drums", "Wildin Zintor Drums", "Wildin Zintor Guitar",
        "Acoustic Gtr Wet", "Acoustic Gtr", "Female Vox 1 Wet", "Female Vox 1", "Kick 2", "Kick", "Muted Cuatro Wet",
        "Muted Cuatro", "Synth Bass", "Urban Snare Tighter", "Urban Snare", "Bass", "Drums OverHeads", "GTR", "Kick",
        "Snare", "Synth Bass", "Ac Gtr", "Crunchy Bass", "El Gtr Driver", "Female Vocal Wet", "Hats", "Jazz Piano",
        "Kick", "Lofi Looper", "Master Smiley Face", "Ohs", "Parallel Processing Drums", "Rock Piano", "Snare",
        "Trash Drum Room", "Upright Bass", "Pop Parallel Magic", "Piano Beef", "Pop Lead Vocal", "Drum Bus Magic",
        "DRUM ROOM SMASH", "FILL", "FUNK GUITAR START", "GIVE BACKGROUNDS SOME LIFE", "NICE BASS", "VOCAL HELP",
    };
    // clang-format on
    return titles;
}
} // namespace zintor
