/*
 * Defines the host parameters with their ranges, defaults and value texts, and the ID and title
 * lists that presets depend on. createParameterLayout() takes the IDs from one shared ParameterIds
 * object and hands them to small helpers that pair a range with a text function. The text
 * functions change what is shown, while the stored values stay in the units of the ranges. The
 * shared lists are function-local statics, built on first use and constant from then on.
 */
#include "PimbelParameters.h"

#include "framework/core/Parameters.h"

#include <cmath>

namespace pimbel
{
namespace
{
using Range = juce::NormalisableRange<float>;

const juce::ParameterID idOf (const juce::String& id) { return {id, 0}; }

/** The intensity range: -48 to 0 dB in steps of 0.1, with -3 dB at the middle of the control. */
Range intensityRange()
{
    Range range (-48.0f, 0.0f, 0.1f);
    // The skew is an exponent: 45/48 raised to about 10.74 is 0.5, which puts -3 dB at half
    // travel. With intensityPercentText() the middle of the control therefore reads 50%.
    range.setSkewForCentre (-3.0f);
    return range;
}

void addSwitch (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id, bool defaultOn)
{
    layout.add (std::make_unique<orvane::Parameters::SwitchParameter> (idOf (id), id, defaultOn));
}

// The ID also serves as the parameter's name. A null text function leaves the attributes at their
// defaults.
void addFloat (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id, Range range,
               float defaultValue, juce::String (*text) (float, int))
{
    auto attributes = juce::AudioParameterFloatAttributes();
    if (text != nullptr)
        attributes = orvane::Parameters::textAttributes (text);
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (idOf (id), id, range, defaultValue,
                                                                                     attributes));
}

// Both gains share this range of -18 to 18 dB, which is a factor of about 0.126 to 7.94, and start
// at 0 dB, a factor of 1.
void addGain (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id)
{
    auto gain = std::make_unique<orvane::Parameters::MetaAudioParameterFloat> (
        idOf (id), id, Range (-18.0f, 18.0f, 0.1f), 0.0f,
        orvane::Parameters::textAttributes (Parameters::gainDecibelText));
    // Set while the pointer is still held here, since the layout owns the parameter after the
    // move.
    gain->automatable = false;
    layout.add (std::move (gain));
}
} // namespace

// These strings identify the parameters in saved states and presets, so changing one would cut
// that parameter off from values stored earlier.
ParameterIds::ParameterIds()
    : bypass ("Bypass"), inGain ("InGain"), autoGain ("AutoGain"), single ("Single"), chorusOn ("ChorusOn"),
      chorusIntensity ("ChorusIntensity"), echoOn ("EchoOn"), echoMode ("EchoMode"), sonsOn ("SonSOn"),
      delayMix ("DelayMix"), delayIntensity ("DelayIntensity"), repeatRate ("RepeatRate"), reverbOn ("ReverbOn"),
      reverbAmount ("ReverbAmount"), bass ("Bass"), treble ("Treble"), noiseAmount ("NoiseAmount"),
      blendAmount ("BlendAmount"), outGain ("OutGain"), widthOn ("WidthOn"), width ("Width")
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    // C++ builds this static once, even when several threads make the first call together.
    static const ParameterIds ids;
    return ids;
}

float gainOfDecibels (float decibels) noexcept
{
    // The factor 0.05 is the division by 20 used for amplitudes: 6 dB gives about 2.0 and -36 dB
    // about 0.016. The comparison is also false for NaN, which therefore returns 0.
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

// The unnamed second argument is not used, but the signature has to match the function pointer
// that addFloat() takes.
juce::String Parameters::percentText (float value, int)
{
    return juce::String (value * 100.0f, 0) + "%";
}

// Dividing by 10 reads the value as a power ratio, unlike gainOfDecibels(), so -3 dB shows 50%
// where the amplitude factor is about 0.71. The cast cuts toward zero: the lowest value, -48 dB,
// gives about 0.0016 and shows "0%", although its gain is not zero.
juce::String Parameters::intensityPercentText (float value, int)
{
    return juce::String ((int)(std::pow (10.0f, value * 0.1f) * 100.0f)) + "%";
}

// The tone range of -1 to 1 reads as -12.0 dB to 12.0 dB.
juce::String Parameters::toneDecibelText (float value, int)
{
    return juce::String (value * 12.0f, 1) + " dB";
}

juce::String Parameters::gainDecibelText (float value, int)
{
    return juce::String (value, 1) + " dB";
}

// The 20 dB are taken off in the text only; the processor's readNoise() applies the stored value.
// The range of -96 to -4 therefore reads as -116.0 dB to -24.0 dB.
juce::String Parameters::noiseDecibelText (float value, int)
{
    return juce::String (value - 20.0f, 1) + " dB";
}

// The order of the add calls sets the host's parameter order, so an entry inserted in the middle
// would shift the index of those after it.
juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createParameterLayout()
{
    const auto& ids = parameterIds();
    // Steps are in stored units: 0.01 in the unit range is one percent, and 0.001 in the tone
    // range is 0.012 dB, finer than the one decimal shown.
    const Range unit (0.0f, 1.0f, 0.01f), mode (1.0f, 6.0f, 1.0f), tone (-1.0f, 1.0f, 0.001f),
        noise (-96.0f, -4.0f, 0.1f);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addSwitch (layout, ids.bypass, false);
    // Off by default, which leaves the two gains linked, because the processor sets the link to
    // work while this switch is off.
    layout.add (std::make_unique<orvane::Parameters::MetaAudioParameterBool> (idOf (ids.autoGain), ids.autoGain, false));
    addSwitch (layout, ids.single, false);
    addSwitch (layout, ids.chorusOn, true);
    addFloat (layout, ids.chorusIntensity, unit, 0.0f, percentText);
    addSwitch (layout, ids.echoOn, true);
    // A mode held in a float: its whole-number steps are its values, so it snaps to them.
    layout.add (std::make_unique<orvane::Parameters::SteppedParameterFloat> (idOf (ids.echoMode), ids.echoMode, mode, 1.0f));
    addSwitch (layout, ids.sonsOn, true);
    addFloat (layout, ids.delayMix, unit, 0.0f, percentText);
    addFloat (layout, ids.delayIntensity, intensityRange(), -0.6f, intensityPercentText);
    addFloat (layout, ids.repeatRate, unit, 0.0f, percentText);
    addSwitch (layout, ids.reverbOn, true);
    addFloat (layout, ids.reverbAmount, unit, 0.0f, percentText);
    addFloat (layout, ids.bass, tone, 0.0f, toneDecibelText);
    addFloat (layout, ids.treble, tone, 0.0f, toneDecibelText);
    addGain (layout, ids.inGain);
    addGain (layout, ids.outGain);
    addFloat (layout, ids.noiseAmount, noise, -36.0f, noiseDecibelText);
    // The default of 1 gives the fully processed signal, since the processor uses this value as
    // the wet proportion.
    addFloat (layout, ids.blendAmount, unit, 1.0f, percentText);
    addSwitch (layout, ids.widthOn, true);
    addFloat (layout, ids.width, unit, 0.0f, percentText);
    return layout;
}

// The processor adds the preset manager's parameter listeners from this list and removes them by
// the same list, so the entries have to stay spelled as in ParameterIds. With Bypass left out, a
// preset does not store it.
const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"InGain",       "AutoGain",       "Single",     "ChorusOn",    "ChorusIntensity",
                                       "EchoOn",       "EchoMode",       "SonSOn",     "DelayMix",    "DelayIntensity",
                                       "RepeatRate",   "ReverbOn",       "ReverbAmount", "Bass",      "Treble",
                                       "NoiseAmount",  "BlendAmount",    "OutGain",    "Width",       "WidthOn"};
    return ids;
}

// The processor hands this list to the preset manager and loads "Default" at start. As a title is
// also a file name, inner blanks count, such as the two after the dash in "Send -  Crazy Dly".
const juce::StringArray& factoryPresetNames()
{
    static const juce::StringArray names{"Default",
                                         "80s Silver pimbel delay",
                                         "ACOUSTIC DREAM",
                                         "AFTER YOU",
                                         "Bright Spring",
                                         "DOUBLE CROSS",
                                         "FUZZY FEVER",
                                         "Insert - Bass Biggerizer",
                                         "Insert - BGVs ON!",
                                         "Insert - DaClap",
                                         "Insert - Drums -Parallel Gritt",
                                         "Insert - E. GTR Arpeggio Clean",
                                         "Insert - E. Guitar - LeFunk",
                                         "Insert - E. Guitar Vibe",
                                         "Insert - E. Guitar-Eight Notes",
                                         "Insert - Kick Helper",
                                         "Insert - Lead Synth",
                                         "Insert - LOFI Synths",
                                         "Insert - One Shot Effx",
                                         "Insert - Pads",
                                         "Insert - Tambourine",
                                         "Insert - Toms Dirt",
                                         "Insert - Vocal Vibe Pusher",
                                         "NEOFUSION",
                                         "Phat pimbel",
                                         "Send -  Crazy Dly",
                                         "Send - Ac GTR atmosphere",
                                         "Send - Ambiant Arp GTR",
                                         "Send - Arco String Space",
                                         "Send - EDM Vocal Variety",
                                         "Send - Forever Uplifter",
                                         "Send - Polysynth Pleasure",
                                         "Send - Synth Bass sssSugar",
                                         "Send - Trip ho Drum Loop",
                                         "Send - Vocal Vibe Pusher",
                                         "Space style echo",
                                         "SYNTH ARCADE",
                                         "Tight Slap",
                                         "Vocals from heaven",
                                         "YESTERDAY"};
    return names;
}
} // namespace pimbel
