/*
 * Supplies the parameter identifiers, the choice and preset lists, the host's parameter layout and
 * the texts that show parameter values. The lists are built at first use and shared by reference,
 * while createParameterLayout makes new parameter objects at each call for the value tree state to
 * take over. Every continuous parameter except the pre-delay and the output gain is a bare
 * position from 0 to 1. The text functions give such a position its unit for display, and the
 * audio code does its own mapping.
 */
#include "GrelkParameters.h"

#include "framework/core/Parameters.h"

#include <cstdio>

namespace grelk
{
// The strings are case-sensitive and not uniform ("preDrive" but "PreDelay"). Saved states find
// their values by them, so a changed spelling loses stored settings.
ParameterIds::ParameterIds()
    : bypass ("Bypass"), overSampling ("OverSampling"), preDrive ("preDrive"), postDrive ("postDrive"), time ("Time"),
      preDelay ("PreDelay"), highPass ("HighPass"), lowPass ("LowPass"), gate ("Gate"), preDriveOn ("preDriveOn"),
      postDriveOn ("postDriveOn"), timeOn ("TimeOn"), gateOn ("GateOn"), gateLocation ("GateLocation"),
      filterOn ("FilterOn"), preDelayOn ("PreDelayOn"), outGain ("OutGain"), blendAmount ("BlendAmount")
{
}

// Built at the first call, so it is ready whenever another static object asks for it.
const ParameterIds& parameterIds()
{
    static const ParameterIds ids;
    return ids;
}

// The order is fixed by its users: GateSelectionButton::Type counts the same way, and processBlock
// runs the first gate for 0 and 1 and the second for 1 and 2.
const juce::StringArray& gateLocationChoices()
{
    static const juce::StringArray choices{"PRE", "BOTH", "POST"};
    return choices;
}

// This order differs from the host order in createParameterLayout, for example with the low-pass
// ahead of the high-pass. A new parameter that presets should keep has to be added here as well as
// to the layout.
const juce::StringArray& savedParameterIds()
{
    const auto& p = parameterIds();
    static const juce::StringArray ids{p.overSampling, p.preDrive,   p.postDrive,   p.time,   p.preDelay, p.lowPass,
                                       p.highPass,     p.gate,       p.preDriveOn,  p.postDriveOn, p.timeOn,
                                       p.preDelayOn,   p.filterOn,   p.gateOn,      p.gateLocation, p.outGain,
                                       p.blendAmount};
    return ids;
}

// The plugin's frame definition takes this list and ignores case when it matches file names, so a
// title may differ from its file in case but not in spelling.
const juce::StringArray& factoryPresetNames()
{
    static const juce::StringArray names{"Default",
                                         "Acc Gtr Distortion",
                                         "Acc Gtr Overdrive Subtle",
                                         "Bass Ovedrive Heavy",
                                         "Bass Overdrive Subtle",
                                         "Big Ballad Snare",
                                         "Broken Snare",
                                         "Dark Ambience For Strings",
                                         "Dark Drive For Bass",
                                         "Disconnected Vocal",
                                         "Distorted Vocal Room",
                                         "Drum Room Distortion",
                                         "Distorted Sax Solo",
                                         "Distortion Only Vocal",
                                         "Elec Gtr Dirty Room",
                                         "Elec Gtr Dirty Room 2",
                                         "Elec Gtr Solo Room",
                                         "Electronic Drums heavy",
                                         "Electronic Drums lite",
                                         "Exploded Snare",
                                         "Gated Percussion",
                                         "Gtr Overdrive Ambience",
                                         "Gtr Solo Room",
                                         "Hand Clap Distortion",
                                         "Kick Drum Ambience",
                                         "Lead Vox - Insert",
                                         "LoFi Snare",
                                         "Nasty Perc - INSERT",
                                         "Nosey GTR Verb",
                                         "Nosti Snare",
                                         "Overdriven Cello",
                                         "Overdriven Room For Vocals",
                                         "Room For Cello",
                                         "Roomy Percussion",
                                         "Sax Room",
                                         "Small GTR",
                                         "Subtle Power For Strings",
                                         "Tasteful GTR Verb",
                                         "Tight Sax Solo Room",
                                         "Vibey Lead vocal",
                                         "Vocal Doubler",
                                         "Vocal in A Bathroom",
                                         "Vocal In A Tunnel",
                                         "Vocal In The Shower",
                                         "Vocal Industrial Distortion",
                                         "Vocal Room Dark",
                                         "Vocal Slight Bright Distortion",
                                         "Washy GTR"};
    return names;
}

namespace Parameters
{
namespace
{
using TextFunction = juce::String (*) (float, int);

// Makes a parameter from 0 to 1 in steps of 0.01, whose id also serves as its name. The plain and
// normalised values are the same here, so text receives the position itself.
std::unique_ptr<juce::AudioParameterFloat> position (const juce::String& id, int version, float defaultValue,
                                                     TextFunction text)
{
    return std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        juce::ParameterID{id, version}, id, juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (text));
}

// The version hint is 1 for every switch, whereas position takes it as an argument.
std::unique_ptr<juce::AudioParameterBool> onOff (const juce::String& id, bool defaultOn)
{
    return std::make_unique<orvane::Parameters::SwitchParameter> (juce::ParameterID{id, 1}, id, defaultOn);
}
} // namespace

// The order of the add calls is the host's parameter order, so moving a line shifts the parameters
// for anything that goes by index. The version hints take part in how JUCE orders Audio Unit
// parameters and should stay as they are too.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& p = parameterIds();
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (onOff (p.bypass, false));
    layout.add (onOff (p.overSampling, false));
    layout.add (position (p.preDrive, 0, 0.5f, percentText));
    layout.add (position (p.postDrive, 0, 0.5f, percentText));
    layout.add (position (p.time, 0, 0.5f, timeText));
    // Holds whole milliseconds rather than a position, so processBlock uses the plain value
    // directly as a time.
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        juce::ParameterID{p.preDelay, 0}, p.preDelay, juce::NormalisableRange<float> (0.0f, 150.0f, 1.0f), 0.0f));
    // The filters start fully open: the high-pass at the bottom of its travel, shown as 41 Hz, and
    // the low-pass at the top, shown as 12000 Hz.
    layout.add (position (p.highPass, 0, 0.0f, highPassText));
    layout.add (position (p.lowPass, 0, 1.0f, lowPassText));
    layout.add (position (p.gate, 0, 0.5f, percentText));
    layout.add (onOff (p.preDriveOn, true));
    layout.add (onOff (p.postDriveOn, true));
    layout.add (onOff (p.timeOn, true));
    layout.add (onOff (p.gateOn, true));
    // The default index 1 is "BOTH".
    layout.add (std::make_unique<orvane::Parameters::ChoiceParameter> (juce::ParameterID{p.gateLocation, 0}, p.gateLocation,
                                                              gateLocationChoices(), 1));
    layout.add (onOff (p.filterOn, true));
    layout.add (onOff (p.preDelayOn, true));
    // Holds decibels, which processBlock turns into a gain factor. The step of 0.1 matches the one
    // decimal of gainDecibelText.
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        juce::ParameterID{p.outGain, 1}, p.outGain, juce::NormalisableRange<float> (-18.0f, 18.0f, 0.1f), 0.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (gainDecibelText)));
    // Starts at 1, fully wet.
    layout.add (position (p.blendAmount, 1, 1.0f, percentText));
    return layout;
}

// Six significant digits hide the rounding noise of the float product and leave no trailing zeros:
// 0.5 gives "50%". The result fits easily in 32 bytes. The second argument is JUCE's maximum
// length, which none of these functions applies.
juce::String percentText (float value, int)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", static_cast<double> (value * 100.0f));
    return juce::String (text) + "%";
}

// The cast drops the fraction: 0.01 gives 178.6 and shows "178 ms", and 0.5 shows "2070 ms". The
// text is a label; the reverb works from the position through ResponsePair.
juce::String timeText (float value, int)
{
    return juce::String (static_cast<int> (140.0f + 3860.0f * value)) + " ms";
}

// At 0.5 the sum is 1270.5 and the text "HP: 1270Hz".
juce::String highPassText (float value, int)
{
    return "HP: " + juce::String (static_cast<int> (41.0f + 2459.0f * value)) + "Hz";
}

// At 0.25 the text is "LP: 3750Hz".
juce::String lowPassText (float value, int)
{
    return "LP: " + juce::String (static_cast<int> (1000.0f + 11000.0f * value)) + "Hz";
}

// The decimal is kept for whole numbers too, so 0 shows as "0.0 dB".
juce::String gainDecibelText (float value, int)
{
    return juce::String (value, 1) + " dB";
}
} // namespace Parameters
} // namespace grelk
