/*
 * Declares what the host can automate and what a preset holds. The identifiers are built once and
 * shared, so the layout, the plugin and the editor look parameters up by the same keys. The layout
 * turns them into host parameters with their starting values, while the preset id list and the
 * factory titles are separate tables that have to agree with it by spelling. A parameter that
 * presets should carry therefore needs an entry in both the layout and the id list.
 */
#include "MirretParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace mirret
{
namespace
{
using MetaBool = orvane::Parameters::MetaAudioParameterBool;

/** Every parameter carries version hint 0. */
const orvane::Parameters::ParameterMaker make{0};
} // namespace

ParameterIds::ParameterIds()
    : bypass (ChainIds::Bypass), autoGain (orvane::StateIds::autoGainId),
      oversampling (orvane::StateIds::oversamplingId), blend (ChainIds::Blend), input (orvane::StateIds::inputId),
      output (orvane::StateIds::outputId), drive ("Drive"), wobble ("Wobble"), compress ("Compress"),
      mirretType ("MirretType"), home ("Home"), studio ("Studio"), driveOn ("DriveOn"), compressorOn ("CompressorOn"),
      wobbleOn ("WobbleOn")
{
}

ParameterIds::~ParameterIds() = default;

// Built at the first call, so it does not run in the unspecified order in which globals of
// different source files are initialised. C++ lets one thread construct it while others wait, and
// the returned reference stays valid until the program ends.
const ParameterIds& parameterIds()
{
    static const ParameterIds ids;
    return ids;
}

// The order of the add calls is the order the host sees. Moving one changes the position of those
// after it, which matters to hosts that address parameters by index.
juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (make.plainSwitch (ids.bypass, "Bypass", false));
    layout.add (make.plainSwitch (ids.autoGain, "AutoGain", false));
    // These starting values have to agree with the style below: "Home" on and "Studio" off match
    // choice 0, the "Home" branch of the plugin's style switch.
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.home), "Home", true));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.studio), "Studio", false));
    layout.add (make.plainSwitch (ids.driveOn, "Drive On", true));
    layout.add (make.plainSwitch (ids.compressorOn, "Compress On", true));
    layout.add (make.plainSwitch (ids.wobbleOn, "Wobble On", true));
    layout.add (make.plainSwitch (ids.oversampling, "Oversampling", false));
    layout.add (
        std::make_unique<orvane::Parameters::ChoiceParameter> (make.idOf (ids.mirretType), "Style", ChainIds::styles, 0));
    layout.add (make.macro (ids.blend, 0.01f, 1.0f, percentText));
    // Input and Output take the same numbers and the level text, so both faders behave alike; the
    // other macros read as percentages.
    layout.add (make.macro (ids.input, 0.001f, 0.5f, levelText));
    layout.add (make.macro (ids.output, 0.001f, 0.5f, levelText));
    layout.add (make.macro (ids.wobble, 0.01f, 0.0f, percentText));
    layout.add (make.macro (ids.compress, 0.01f, 0.45f, percentText));
    layout.add (make.macro (ids.drive, 0.001f, 0.175f, percentText));
    return layout;
}

// The spelling must equal the ids in the layout exactly, as these are matched as text. The
// sequence is that of the preset document and differs from the host order: "Oversampling" is first
// here but eighth in the layout.
const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Oversampling", "Blend",   "Drive",        "AutoGain", "Input",
                                       "Output",       "Wobble",  "Compress",     "Home",     "Studio",
                                       "MirretType",   "DriveOn", "CompressorOn", "WobbleOn"};
    return ids;
}

// The plugin passes this list to its construction, so a new title also needs an embedded preset of
// the same name. The order ignores case but counts punctuation, which puts "Lo-Fi Hats" before
// "LoFi Keys".
const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default",
        "Analog Daydream", "Attic Tapes", "Bedroom Demo", "Boom Bap Glue", "Broken Walkman", "Cassette Bass",
        "Chill Pads", "Cozy Guitar", "Crunchy Drums", "Dark Reels", "Dusty Piano", "Faded Memories", "Felt Keys",
        "Four Track", "Gentle Warble", "Glue Bus", "Golden Hour", "Grainy Strings", "Hazy Synth", "Home Recording",
        "Honey Vocals", "Jazz Loop", "Kitchen Radio", "Late Night Beats", "Lazy Sunday", "Lo-Fi Hats", "LoFi Keys",
        "LoFi Master Magic", "LoFi Vocals", "Loose Tape", "Mellow Rhodes", "Mix Tape 1985", "Motown Drums",
        "Night Drive", "Old Answering Machine", "Old Film", "Parallel Drums", "Pocket Recorder", "Polaroid",
        "Rainy Window", "Retro Lead", "Rusty Heads", "Saturated Snare", "Seasick Reel", "Sleepy Bass", "Slow Motion",
        "Smooth Vocals", "Soft Focus", "Soft Kick", "Spoken Word", "Studio Bus", "Studio Drums", "Studio Glue",
        "Studio Keys", "Studio Master", "Studio Vocals", "Subtle Warmth", "Summer Haze", "Tape Stop Mood",
        "Thick Chorus Guitar", "Thrift Store Find", "Toy Piano", "VHS Memories", "Vintage Breaks", "Vinyl Dreams",
        "Warm Acoustic", "Warm Blanket", "Warped Loop", "Washed Out", "Wobbly Keys", "Wonky Synth", "Woolly Bass",
        "Worn Out Tape", "Yellowed Photos", "Zen Garden", "Zoned Out",
    };
    // clang-format on
    return names;
}
} // namespace mirret
