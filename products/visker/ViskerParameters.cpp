/*
 * Declares the host parameters, formats the text of two of them and lists what a preset stores and
 * which factory presets exist. The plug-in's constructor passes the layout function and the preset
 * titles to the construction protocol, and the preset bar takes presetParameterIds(). The shared
 * id record serves the layout here as well as the binding and the filter switch in OrvanePlugin.
 */
#include "ViskerParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/StateIds.h"
#include "framework/identifiers/ChainIds.h"

namespace visker
{
namespace
{
using MetaBool = orvane::Parameters::MetaAudioParameterBool;

/** Every parameter carries version hint 0. */
const orvane::Parameters::ParameterMaker make{0};

constexpr float macroStep = 0.01f;
} // namespace

// Bypass, Blend, Input, Output and AutoGain take their ids from framework constants; the other
// eight are spelled here. Stored presets and states carry these ids, so a changed one no longer
// matches saved values.
ParameterIds::ParameterIds()
    : bypass (ChainIds::Bypass), sync ("Sync"), input (orvane::StateIds::inputId), output (orvane::StateIds::outputId),
      depth ("Depth"), filter ("Filter"), feedback ("Feedback"), rate ("Rate"), width ("Width"), filterOn ("FilterOn"),
      dummyOn ("DummyOn"), blend (ChainIds::Blend), autoGain (orvane::StateIds::autoGainId)
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // A function-local static is built once, even if two threads make the first call together.
    static const ParameterIds ids;
    return ids;
}

// The cast drops the fraction instead of rounding: 0.333 gives 1864.85 and shows "1864 Hz". The
// ends of the knob are 50 and 5500 Hz. The length limit is ignored.
juce::String Parameters::filterHertzText (float value, int)
{
    return juce::String (static_cast<int> (value * 5450.0f + 50.0f)) + " Hz";
}

// Two decimals are kept even when they are zero, so the ends read "0.05 Hz" and "1.00 Hz".
juce::String Parameters::rateHertzText (float value, int)
{
    return juce::String (value * 0.95f + 0.05f, 2) + " Hz";
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createCustomParameterLayout()
{
    const auto& ids = parameterIds();
    using orvane::Parameters::levelText;
    using orvane::Parameters::percentText;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The order of these add() calls is the host order; moving one shifts the parameter indices.
    layout.add (make.plainSwitch (ids.bypass, "Bypass", false));
    layout.add (make.plainSwitch (ids.filterOn, "Filter On", true));
    layout.add (make.plainSwitch (ids.autoGain, "Auto Gain", false));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.sync), "Sync On", false));
    layout.add (std::make_unique<MetaBool> (make.idOf (ids.dummyOn), "dummy", true));
    layout.add (make.macro (ids.blend, macroStep, 1.0f, percentText));
    layout.add (make.macro (ids.input, macroStep, 0.65f, levelText));
    layout.add (make.macro (ids.output, macroStep, 0.34f, levelText));
    layout.add (make.macro (ids.depth, macroStep, 0.4f, percentText));
    layout.add (make.macro (ids.feedback, macroStep, 0.5f, percentText));
    layout.add (make.macro (ids.filter, macroStep, 0.5f, filterHertzText));
    layout.add (make.macro (ids.rate, macroStep, 0.17f, rateHertzText));
    layout.add (make.macro (ids.width, macroStep, 0.5f, percentText));
    return layout;
}

// Written out as text, not built from parameterIds(), so a renamed id must be changed here too.
const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Input", "Output", "Depth",    "Filter", "Feedback",
                                       "Rate",  "Width",  "FilterOn", "Blend",  "AutoGain"};
    return ids;
}

// The spaces at the end of "PIANO FX " and "THE GUITAR PHASER " belong to the file names and must
// not be trimmed.
const juce::StringArray& factoryPresetNames()
{
    // clang-format off
    static const juce::StringArray names {
        "Default", "Acc Movements INS", "Acc SEND", "After Echo!", "Bass Extender INS", "Elec P Bus", "KIT P SEND",
        "LV INS", "Mono INS", "SPACE Elec INS", "WIDE Keys SEND", "Bright Vocals", "Clean Funk GTR Sweep",
        "Drum Loop Fill", "Hat 16th note groove", "String Pad Sweeps", "Subtle Shaker Movement",
        "Synth arpeggiator Deep Sweep", "Synth Pluck movement", "Synth Rezo Bass Sweep", "Verby PNO Modulation",
        "FLOATING VOCAL FX", "PIANO FX ", "THE GUITAR PHASER ", "Drums flying high", "Drums on acid",
        "Guitar Phaser 80s", "Visker High Freq Madness", "Viskers on Keys", "Acoustic GTR", "Backing Vocals",
        "Bass DI Life", "Distortion GTR", "Drum Bus Swirl", "Drum Bus", "Lead Vocal", "Swirl GTR", "Keys",
        "Keyboard Double", "Keysboards from Mars", "Kick heaven", "My Brain Spacing Out", "Phat Drums",
        "Rasta Delay Return", "4 Clean GTR Chrds", "Big Chord on Break", "Drum Bus EFFX",
        "Fatness to your Synth Bass", "Funk-Picking Gtr Phaser", "Pads", "Shaker Presence", "Toms EFFX",
        "Vocal Texture Effx", "Sampling magic", "Smooth Guitars", "Spaced Out Guitars", "Vibey Backing Vocals",
        "Vocal visker magic", "Vocals got bright",
    };
    // clang-format on
    return names;
}
} // namespace visker
