/*
 * Defines the parameters the host and the saved state see, along with the text lists that go with
 * them. One shared set of IDs feeds the layout builder here and the widgets in the editor, so both
 * sides address the same parameter. The lists are built on first use and handed out by reference
 * for the rest of the run. The preset list repeats the IDs as plain strings and has to be kept in
 * step by hand.
 */
#include "KalvoParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace kalvo
{
namespace
{
using MetaFloat = orvane::Parameters::MetaAudioParameterFloat;
using MetaBool = orvane::Parameters::MetaAudioParameterBool;

/** Every parameter carries version hint 1. */
const orvane::Parameters::ParameterMaker make{1};

// Steps of 0.01 give 101 positions.
const juce::NormalisableRange<float> percentRange{0.0f, 1.0f, 0.01f};
// Finer steps for levels: over the output's 24 dB span, 0.001 is 0.024 dB, where 0.01 would jump
// by 0.24 dB.
const juce::NormalisableRange<float> fineRange{0.0f, 1.0f, 0.001f};
} // namespace

// Saved states find their values by these strings, so changing one cuts existing sessions off from
// that parameter.
ParameterIds::ParameterIds()
    : bypass (ChainIds::Bypass), analog ("Analog"), modern ("Modern"), round ("Round"), subOn ("SubOn"),
      mojoOn ("MojoOn"), clipType ("ClipType"), blend (ChainIds::Blend), autoGain (orvane::StateIds::autoGainId),
      input (orvane::StateIds::inputId), output (orvane::StateIds::outputId), mojo ("Mojo"), sub ("Sub"),
      midSide ("MidSide"), oversampling (orvane::StateIds::oversamplingId), vuType ("VUType")
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    static const ParameterIds ids;
    return ids;
}

// The parameter works by index, so reordering the entries would change what a stored choice means.
const juce::StringArray& styleChoices()
{
    static const juce::StringArray choices{"Analog", "Modern", "Round"};
    return choices;
}

const juce::StringArray& meterChoices()
{
    static const juce::StringArray choices{"In", "Out"};
    return choices;
}

// Maps the stored 0 to 1 linearly to decibels: 0 gives -24, 0.5 gives -12 and 1 gives 0. The
// unnamed argument is JUCE's maximum text length, which is ignored.
juce::String Parameters::outputLevelText (float value, int)
{
    return orvane::Parameters::oneDecimalDbText (value * 24.0f - 24.0f);
}

// Each parameter is handed over to the layout, which owns it until the value tree state takes it.
// The order of the add calls is the order in which the host lists them.
juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;
    using orvane::Parameters::textAttributes;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (make.plainSwitch (ids.bypass, "Bypass", false));
    layout.add (make.plainSwitch (ids.autoGain, "AutoGain", false));
    // Of the three style switches only Analog starts on, which agrees with the default index 0 of
    // the ClipType choice below.
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.analog), "Analog", true));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.modern), "Modern", false));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.round), "Round", false));
    layout.add (make.plainSwitch (ids.oversampling, "Oversampling", false));
    layout.add (make.plainSwitch (ids.subOn, "SubBoost On", false));
    layout.add (make.plainSwitch (ids.mojoOn, "Mojo On", false));
    layout.add (std::make_unique<orvane::Parameters::ChoiceParameter> (make.idOf (ids.clipType), "Style", styleChoices(), 0));
    layout.add (std::make_unique<orvane::Parameters::ChoiceParameter> (make.idOf (ids.vuType), "VU Type", meterChoices(), 0));
    layout.add (
        std::make_unique<MetaFloat> (make.idOf (ids.blend), "Blend", percentRange, 1.0f, textAttributes (percentText)));
    layout.add (
        std::make_unique<MetaFloat> (make.idOf (ids.input), "Input", fineRange, 0.0f, textAttributes (levelText)));
    // The default of 1 is the top of the range, shown as 0 dB, so a fresh instance starts with no
    // output reduction on the display.
    layout.add (std::make_unique<MetaFloat> (make.idOf (ids.output), "Output", fineRange, 1.0f,
                                             textAttributes (outputLevelText)));
    layout.add (std::make_unique<MetaFloat> (make.idOf (ids.mojo), "Mojo Amount", percentRange, 0.5f,
                                             textAttributes (percentText)));
    layout.add (std::make_unique<MetaFloat> (make.idOf (ids.sub), "SubBoost Amount", percentRange, 0.5f,
                                             textAttributes (percentText)));
    // The default 0.5 is the middle of the range.
    layout.add (std::make_unique<orvane::Parameters::NoAutomationAudioParameterFloat> (
        make.idOf (ids.midSide), "MidSide", fineRange, 0.5f, textAttributes (percentText)));
    return layout;
}

// Holds every ID of the layout except the bypass one, which the editor's preset bar is therefore
// not given. A new parameter must be added here as well to be included.
const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Analog",   "Modern", "Round",    "SubOn",        "MojoOn",
                                       "ClipType", "Blend",  "AutoGain", "Input",        "Output",
                                       "Mojo",     "Sub",    "MidSide",  "Oversampling", "VUType"};
    return ids;
}

// Positions are not purely alphabetical: "Default" leads and two Kalvo entries follow "Wide Mix
// Bus", so sorting the list would move entries for any caller that uses an index.
const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default",
        "Acoustic Guitar Edge", "Bass Grit", "Bass Round", "Big Snare", "Boom Bap Bus", "Brass Bite",
        "Clean Loud Master", "Crushed Room", "Drum Room Smash", "Drums on steroids", "EDM Master",
        "Electric Piano Warmth", "Funk Drums", "Gentle Master", "Glue Clip", "Guitar Bus", "Guitars rounded up",
        "Hi Hat Tamer", "House Drums", "Kick Clip", "Lead Vocal Presence", "Lo-Fi Bus", "Loud Rock Master",
        "Metal Guitars", "Mix Bus - Light clipping", "Mix Bus - Rock", "Mix Bus - Trap", "Modern Pop Master",
        "Organ Crunch", "Percussion Snap", "Piano Body", "Pop Vocal Bus", "Punchy 808", "Rap Vocal Edge",
        "Round Bass Master", "Snare Crack", "Soft Clip Master", "Strings Warmth", "Sub Heavy Mix", "Synth Bus",
        "Tape Bus", "Techno Drums", "Tight Kick", "Toms Round", "Transient Tamer", "Trap Master", "Vintage Master",
        "Vocal Saturation", "Vocal Thickness", "Warm Drum Bus", "Warm Kalvo Mix", "Wide Mix Bus", "Kalvo Keys power",
        "Kalvo Madness",
    };
    // clang-format on
    return names;
}
} // namespace kalvo
