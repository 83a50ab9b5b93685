/*
 * Builds the parameter layout for the host and keeps the name lists that go with it. The choice
 * lists feed both the layout and the meaning of a stored index, so their order is part of the
 * saved data. The id struct and the lists are function-local statics, built on first call and
 * returned by reference for the life of the program. createCustomParameterLayout joins these
 * pieces: ids, choice lists, defaults and the function that turns a value into text.
 */
#include "QuenbyParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace quenby
{
namespace
{
/** Every parameter carries version hint 0. */
const orvane::Parameters::ParameterMaker make{0};

/** A plain host float over 0..1 in the given step, named by its id, showing the given text. */
std::unique_ptr<juce::AudioParameterFloat> knob (const juce::Identifier& id, float step, float defaultValue,
                                                 juce::String (*text) (float, int))
{
    // The id serves as the host name too, so a knob cannot show a name that differs from its id.
    // The step sets the resolution: 0.01 gives 101 positions over 0..1, 0.001 gives 1001.
    return std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        make.idOf (id), id.toString(), juce::NormalisableRange<float> (0.0f, 1.0f, step), defaultValue,
        orvane::Parameters::textAttributes (text));
}

// Takes the shown name apart from the id, since two of them differ: "MarkType" shows as "Mark" and
// "PrePostType" as "Pre/Post".
std::unique_ptr<juce::AudioParameterChoice> choice (const juce::Identifier& id, const juce::String& name,
                                                    const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<orvane::Parameters::ChoiceParameter> (make.idOf (id), name, choices, defaultIndex);
}
} // namespace

// Ids that the framework also uses come from its own constants; the rest are spelled here.
// Changing a spelling breaks the match with stored states and presets, which look values up by
// these texts.
ParameterIds::ParameterIds()
    : bypass (ChainIds::Bypass), input (orvane::StateIds::inputId), output (orvane::StateIds::outputId),
      tone ("Tone"), blend (ChainIds::Blend), mode ("Mode"), speed ("Speed"), markType ("MarkType"),
      prePostType ("PrePostType"), oversampling (orvane::StateIds::oversamplingId)
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    static const ParameterIds ids;
    return ids;
}

// OrvanePlugin::computeLatencySamples tests this list's indexes 0 and 2 as "Level" and "Crunch",
// so reordering it or inserting an entry would change the reported latency.
const juce::StringArray& modeChoices()
{
    static const juce::StringArray choices{"Level", "BYP", "Crunch"};
    return choices;
}

const juce::StringArray& speedChoices()
{
    static const juce::StringArray choices{"Fast", "Medium", "Slow"};
    return choices;
}

const juce::StringArray& markChoices()
{
    static const juce::StringArray choices{"MK 1", "MK 2"};
    return choices;
}

const juce::StringArray& prePostChoices()
{
    static const juce::StringArray choices{"Pre", "Post"};
    return choices;
}

juce::String Parameters::inputLevelText (float value, int)
{
    // Maps 0..1 linearly to -24..+12 dB. At 0.5 the text value is 0.5 x 36 - 24 = -6.
    return orvane::Parameters::oneDecimalDbText (value * 36.0f - 24.0f);
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;

    // The order of the add calls is the host order. Each call passes ownership of the new
    // parameter to the layout.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (make.plainSwitch (ids.bypass, "Bypass", false));
    layout.add (make.plainSwitch (ids.oversampling, "Oversampling", false));
    layout.add (knob (ids.blend, 0.01f, 1.0f, percentText));
    layout.add (knob (ids.input, 0.001f, 0.65f, inputLevelText));
    layout.add (knob (ids.output, 0.001f, 0.383f, levelText));
    layout.add (knob (ids.tone, 0.001f, 0.502f, levelText));
    // The last argument is an index into the choice list: 0 picks "Level", "Fast" and "Pre", while
    // 1 picks "MK 2" for the mark.
    layout.add (choice (ids.mode, "Mode", modeChoices(), 0));
    layout.add (choice (ids.speed, "Speed", speedChoices(), 0));
    layout.add (choice (ids.markType, "Mark", markChoices(), 1));
    layout.add (choice (ids.prePostType, "Pre/Post", prePostChoices(), 0));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    // These literals repeat the ids held in ParameterIds, so an id renamed there must be renamed
    // here too.
    static const juce::StringArray ids{"Input", "Output", "Tone", "Blend", "Mode",
                                       "Speed", "MarkType", "PrePostType", "Oversampling"};
    return ids;
}

// Since each title doubles as a file name, keep its spelling and letter case as they stand,
// however uneven they look.
const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default", "Buzz", "crunch", "Acs gtr crunch", "Air Fried Vocals", "Appetite for Distortion", "Bass Crunch",
        "Bass DI", "Bass Drive blended", "Bass Guitar Sustain", "bass live pushh", "Bass Magic",
        "Breaking Up With The Snare", "Bright N Crunchy", "Classy Drums Send", "Crispy Vocal Tenders",
        "Crispy Vocals Send", "Crunch n Darken Samples", "Crunchy Adlibs", "Crunchy Snare", "Dark Side of the Snares",
        "Darkened Meat", "Drum Attitude Aux Send", "drum bus circuit killer", "drum bus gentle imapala",
        "Drum Overhead Dist", "drum overheads", "Drum Parallel Distortion", "drum room destroyer", "Drum Room Mic",
        "Drum Rooms", "Drum Smash", "drums a bit thicker", "Drums Crush", "Fried Synth Thighs", "Fuzz Bass",
        "good start", "Gtr Crispy Cronch", "Gtr1", "Guitar DI reviver", "Guitars From Hell", "Hair On Your Bass",
        "Happy Kick Kit", "kick thud", "Knee Mic", "lead vocal in ur face!", "lil cup-o-coffee", "LOL", "On The Grill",
        "Parallel Drum Brightness", "Parallel Drum SUPER Brightness", "Room", "Slight Snare Crunch",
        "Smushed Potatoes", "Snare1", "Snare2", "Sweet Drum Kit", "Synth Warmer", "Ugly Lead GTR", "Vintage Vocal",
        "Vintage Vocals", "Vocal Aggression", "Vocal Air", "vocal bus subtle personality", "Vocal crunch",
        "Vocal Dist 1", "Vocal Edge", "Vocal1",
    };
    // clang-format on
    return names;
}
} // namespace quenby
