/*
 * Builds the host parameter layout and the fixed lists by which presets are saved and titled. The
 * identifiers live in one shared object that the layout reads, and each parameter is made through
 * a small helper or the framework's maker, so ranges and text functions stay uniform. The preset
 * lists are kept apart from the layout as plain text, so a new or renamed parameter has to be
 * entered in both places.
 */
#include "FrembleParameters.h"

#include "framework/core/Parameters.h"

namespace fremble
{
namespace
{
// The 0 is the version hint; the parameters built by hand below take their ids from make.idOf so
// that they carry the same one.
const orvane::Parameters::ParameterMaker make{0};

// The range is linear from 0 to 1, so plain and normalised values agree up to the step: Width's
// default of 0.55 is also its position for the host. The text argument is a plain function
// pointer, so it can't carry any state.
std::unique_ptr<orvane::Parameters::MetaAudioParameterFloat> amount (const juce::Identifier& id, const char* name,
                                                                     float defaultValue, juce::String (*text) (float, int))
{
    return std::make_unique<orvane::Parameters::MetaAudioParameterFloat> (
        make.idOf (id), name, juce::NormalisableRange<float> (0.0f, 1.0f, 1.0e-7f), defaultValue,
        orvane::Parameters::textAttributes (text));
}

std::unique_ptr<orvane::Parameters::MetaAudioParameterBool> metaSwitch (const juce::Identifier& id, const char* name,
                                                                        bool defaultOn)
{
    return std::make_unique<orvane::Parameters::MetaAudioParameterBool> (make.idOf (id), name, defaultOn);
}
} // namespace

ParameterIds::ParameterIds()
    : bypass ("Bypass"), autoGain ("AutoGain"), inGain ("InGain"), outGain ("OutGain"), reverbOn ("ReverbOn"),
      spring ("Spring"), plate ("Plate"), reverbAmount ("ReverbAmount"), loFiOn ("LoFiOn"), loFiAmount ("LoFiAmount"),
      compressorOn ("CompressorOn"), compressorAmount ("CompressorAmount"), blend ("Blend"), width ("Width"),
      revType ("RevType")
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // Built once on the first call, even when threads race for it, and kept until the program
    // ends, so callers may hold the references.
    static const ParameterIds ids;
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The order of these calls is the host order; moving one shifts the index of the parameters
    // after it.
    layout.add (make.plainSwitch (ids.bypass, "Bypass", false));
    layout.add (make.plainSwitch (ids.autoGain, "AutoGain", false));
    layout.add (make.plainSwitch (ids.reverbOn, "Reverb On", true));
    // Spring on, Plate off and choice index 0 ("Spring") describe the same type; change these
    // three defaults together, because the core makes them follow each other.
    layout.add (metaSwitch (ids.spring, "Spring", true));
    layout.add (metaSwitch (ids.plate, "Plate", false));
    layout.add (make.plainSwitch (ids.loFiOn, "LoFi On", true));
    layout.add (make.plainSwitch (ids.compressorOn, "Compressor On", true));
    layout.add (amount (ids.inGain, "In Gain", 0.5f, levelText));
    layout.add (amount (ids.outGain, "Out Gain", 0.5f, levelText));
    layout.add (amount (ids.reverbAmount, "Reverb Amount", 0.5f, percentText));
    layout.add (amount (ids.loFiAmount, "LoFi Amount", 0.5f, percentText));
    layout.add (amount (ids.compressorAmount, "Compressor Amount", 0.5f, percentText));
    layout.add (amount (ids.blend, "Blend", 0.5f, percentText));
    layout.add (amount (ids.width, "Width", 0.55f, percentText));
    layout.add (std::make_unique<orvane::Parameters::ChoiceParameter> (make.idOf (ids.revType), "Reverb Type",
                                                              juce::StringArray{"Spring", "Plate"}, 0));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    // Spelled as literals, so each entry must match its identifier in ParameterIds to the letter.
    static const juce::StringArray ids{"AutoGain", "InGain",       "OutGain",    "ReverbOn",     "Plate",
                                       "Spring",   "RevType",      "ReverbAmount", "LoFiOn",     "LoFiAmount",
                                       "CompressorOn", "CompressorAmount", "Blend", "Width"};
    return ids;
}

// Each title doubles as a file name, so its exact spelling counts, down to "Celllo INS" and the
// trailing space of "Snare Bug- (Insert) "; tidying one here alone would part it from its embedded
// preset.
const juce::StringArray& factoryPresetNames()
{
    // "Keys Spring INS" (the eighth) is the one title the list leaves to us.
    static const juce::StringArray names{
        "Default",
        "Verb",
        "Bass P INS",
        "Celllo INS",
        "Elec SansSpring SEND",
        "Lo-fi Spring SEND",
        "NYC Bass SEND",
        "Keys Spring INS",
        "Snare Size INS",
        "Snare Top INS",
        "SPRANG ! SEND",
        "STRGS SEND",
        "Synths Vibe",
        "Texture",
        "Wide Room SEND",
        "70_s P INS",
        "AC GTR Plate",
        "GTR Plate",
        "Marimba",
        "Secret Mids",
        "Snare",
        "Snare Mono Plate",
        "Snare Rim Perc",
        "Snare Spring",
        "Snare Stereo Plate",
        "Vocal Plate",
        "Vocal Plate 2",
        "Insert Airy Guitars",
        "Insert Crushed Bug",
        "Insert Drum Lofi Smash",
        "Insert fremble ate a mushroom",
        "Insert Spring Spank",
        "Insert Vocal Plate",
        "Lofi Drums hard crush",
        "Lofi Synth hard crush",
        "Crunchy Gtrs- Insert",
        "Indie Guitar Lines- Insert",
        "LoFI Drum Break- Insert",
        "LoFi Indie Vocal Vibe- Insert",
        "LoFi Strings- Insert",
        "My Bass- Insert",
        "Snare Bug- (Insert) ",
        "Synth Cloud- Insert",
        "Vocal Plate- Send",
        "Vocal Spring- Send",
        "Send - Clean Plate",
        "Send - Clean Spring",
        "Send - Keys heaven",
        "Send - Vocal Spring",
        "Send - Wildin Guitar",
    };
    return names;
}
} // namespace fremble
