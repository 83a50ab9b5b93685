/*
 * Defines the parameter identifiers, their host layout with defaults, the ids a preset stores and
 * the factory preset titles. The layout takes its ids from the one shared ParameterIds object,
 * which the plug-in core also uses to look parameters up, while the preset list repeats them as
 * text. The shared objects are function-local statics, built on the first call and kept from then
 * on.
 */
#include "OsmikParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace osmik
{
namespace
{
using MetaBool = orvane::Parameters::MetaAudioParameterBool;

/** Every parameter carries version hint 0. */
const orvane::Parameters::ParameterMaker make{0};

// Float values just below 1 lie about 6e-8 apart, so this step leaves the knobs practically
// continuous.
constexpr float knobStep = 1.0e-7f;
} // namespace

ParameterIds::ParameterIds()
    : bypass (ChainIds::Bypass), reel ("Reel"), cassette ("Cassette"), type ("Type"),
      autoGain (orvane::StateIds::autoGainId), oversampling (orvane::StateIds::oversamplingId), gritOn ("GritOn"),
      wowOn ("WowOn"), flutterOn ("FlutterOn"), input (orvane::StateIds::inputId), output (orvane::StateIds::outputId),
      grit ("Grit"), wow ("Wow"), flutter ("Flutter"), blend (ChainIds::Blend), width ("Width")
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    static const ParameterIds ids;
    return ids;
}

// The order of the add calls is the order the host sees, so a parameter inserted in the middle
// shifts the index of those after it.
juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (make.plainSwitch (ids.bypass, "Bypass", false));
    // "Reel" on and "Cassette" off agree with entry 0 of the "Type" choice below; these three
    // defaults have to change together.
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.reel), "Reel To Reel", true));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.cassette), "Cassette", false));
    layout.add (make.plainSwitch (ids.autoGain, "Auto Gain", true));
    layout.add (make.plainSwitch (ids.oversampling, "Oversampling", true));
    layout.add (make.plainSwitch (ids.gritOn, "Grit On", true));
    layout.add (make.plainSwitch (ids.wowOn, "Wow On", true));
    layout.add (make.plainSwitch (ids.flutterOn, "Flutter On", true));
    layout.add (std::make_unique<orvane::Parameters::ChoiceParameter> (make.idOf (ids.type), "Type",
                                                              juce::StringArray{"Reel To Reel", "Cassette"}, 0));
    // The input and output defaults mirror each other about the middle: 0.16 + 0.84 = 1.
    layout.add (make.macro (ids.input, knobStep, 0.16f, levelText));
    layout.add (make.macro (ids.output, knobStep, 0.84f, levelText));
    layout.add (make.macro (ids.grit, knobStep, 0.25f, percentText));
    layout.add (make.macro (ids.wow, knobStep, 0.0f, percentText));
    layout.add (make.macro (ids.flutter, knobStep, 0.0f, percentText));
    layout.add (make.macro (ids.blend, knobStep, 1.0f, percentText));
    layout.add (make.macro (ids.width, knobStep, 0.44f, percentText));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    // Written out as text, so each entry has to match its ParameterIds string exactly, including
    // case.
    static const juce::StringArray ids{"Reel",   "Cassette", "Type",      "AutoGain", "Oversampling",
                                       "GritOn", "WowOn",    "FlutterOn", "Input",    "Output",
                                       "Grit",   "Wow",      "Flutter",   "Blend",    "Width"};
    return ids;
}

// The titles double as file names, so correcting the spelling or case of an entry means renaming
// its embedded preset too.
const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default", "Full Grit Reel", "Bright Keys", "Cello", "DISTORT THE SIDE", "Drums Tape heaven", "Heavy GTR",
        "Worldwide Stereo Bus", "KARATE KICK", "Kick", "Loud Vocals", "Master Buss Magic",
        "Naughty Osmik On The Master", "Organ", "Phat Synths", "Rock Kick", "Rock Vocals", "Smashy Drums on Tape",
        "Snare Amb", "Snare Parallel", "Sweet and Warm Vocals", "Wonkey Guitars",
    };
    // clang-format on
    return names;
}
} // namespace osmik
