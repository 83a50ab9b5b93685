/*
 * Holds the parameter ids, the host's parameter list and the preset lists. The ids are built once
 * and shared, and the layout takes its ids from that copy, as does other code that looks
 * parameters up. The preset id list repeats the ids as text instead, so the two must be kept in
 * step by hand.
 */
#include "TobrinParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace tobrin
{
namespace
{
/** Every parameter carries version hint 0. */
const orvane::Parameters::ParameterMaker make{0};
} // namespace

// Ids shared with the framework come from its constants; the five written as text belong to this
// product. Saved documents are keyed by these strings, so a changed id no longer matches older
// ones.
ParameterIds::ParameterIds()
    : bypass (ChainIds::Bypass), blend (ChainIds::Blend), frequency ("Frequency"), drive ("Drive"),
      autoGain (orvane::StateIds::autoGainId), input (orvane::StateIds::inputId), output (orvane::StateIds::outputId),
      resonance ("Resonance"), punch ("Punch"), driveOn ("DriveOn"), oversampling (orvane::StateIds::oversamplingId)
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // Built on first use, with initialisation guarded by the language, so callers may keep the
    // reference.
    static const ParameterIds ids;
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::lowFrequencyText;
    using orvane::Parameters::percentText;

    // The order of the add calls is the host's order. Inserting a parameter in the middle shifts
    // the index of those behind it: "Blend" is at 5 because five switches come first.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (make.plainSwitch (ids.bypass, "Bypass", false));
    layout.add (make.plainSwitch (ids.autoGain, "AutoGain", false));
    // The text passed here has a space, while the id is "DriveOn"; lookups go by the id.
    layout.add (make.plainSwitch (ids.driveOn, "Drive On", true));
    layout.add (make.plainSwitch (ids.oversampling, "Oversampling", false));
    layout.add (make.plainSwitch (ids.punch, "Punch", true));
    layout.add (make.macro (ids.blend, 0.01f, 0.5f, percentText));
    layout.add (make.macro (ids.input, 0.001f, 0.313f, levelText));
    layout.add (make.macro (ids.output, 0.001f, 0.687f, levelText));
    // This text function is separate from the one on the panel's knob, which uses hertzText, so
    // new wording has to be made in both places.
    layout.add (make.macro (ids.frequency, 0.01f, 0.31f, lowFrequencyText));
    layout.add (make.macro (ids.resonance, 0.01f, 0.08f, percentText));
    layout.add (make.macro (ids.drive, 0.001f, 0.02f, percentText));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    // A new parameter that presets should store needs an entry here too; adding it to the layout
    // alone is not enough.
    static const juce::StringArray ids{"Blend",  "Frequency", "Drive",   "AutoGain",     "Input",
                                       "Output", "Resonance", "DriveOn", "Oversampling", "Punch"};
    return ids;
}

// The plug-in's constructor passes this list to the construction protocol. A title and the name of
// its embedded preset have to change together.
const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default",
        "808 Anchor", "808 Growl", "Acoustic Kick Depth", "Ambient Floor", "Analog Bass Lift", "Bass DI Weight",
        "Bass Guitar Round", "Big Room Kick", "Boom Tom", "Cello Body", "Chest Voice", "Cinematic Hit",
        "Clean Sub Layer", "Club Thump", "Deep House Bass", "Deep Pad Floor", "Dirty Sub", "Drum Bus Weight",
        "Dub Pressure", "Earthquake", "Electric Bass Growl", "Fat Snare", "Felt Piano Body", "Floor Tom Boom",
        "Funk Bass Pop", "Gentle Lift", "Grime Sub", "Hip Hop Kick", "Jazz Upright", "Kick Knock", "Lo-Fi Low End",
        "Low Brass", "Low Drone", "Low Low kick", "Male Vocal low end extension", "Mastering Sub Touch",
        "Modern Trap 808", "Moog Style Bass", "Naughty Bass", "Organ Pedal", "Piano Left Hand", "Podcast Warmth",
        "Punchy Kick", "Radio Voice", "Reese Weight", "Rock Kick", "Round Bass", "Rumble", "Sine Sub",
        "Snare low end extender", "Soft Sub", "Subtle Weight", "Synth Bass Depth", "Synth Pad Body", "Taiko",
        "Techno Kick", "Thick Toms", "Tight Bass", "Tiny more subs please", "Tobrin Bass Madness", "Trailer Boom",
        "Transform your Kick", "Tuba Body", "Vocal Body", "Vocal Thump", "Voice Over Depth", "Warm Bass", "Warm Kick",
        "Wide Bass Floor", "Wobble Bass", "Woofer Test", "Zen Drone", "Zero Mud",
    };
    // clang-format on
    return names;
}
} // namespace tobrin
