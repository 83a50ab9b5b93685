/*
 * Defines the settings the host sees: their order, ranges, defaults and the text shown for a
 * value. createParameterLayout builds the whole set, giving each switch and float one of the text
 * functions below, while SyncTime takes its texts from its choice list. The lists are built on
 * first use and live until the program ends, so the references returned stay valid.
 */
#include "DunskParameters.h"

#include "framework/core/Parameters.h"

#include <cmath>
#include <sstream>

namespace dunsk
{
// The position in this list is the value SyncTime carries, and DunskPlugin::trackTempo looks up
// its steps per bar by that index, so reordering or inserting entries means changing that table
// too.
const juce::StringArray& syncTimeChoices()
{
    static const juce::StringArray choices{"1/32", "1/32 dotted", "1/16", "1/16 dotted", "1/8",  "1/8 dotted",
                                           "1/4",  "1/4 dotted",  "1/2",  "1/2 dotted",  "1 bar"};
    return choices;
}

const juce::StringArray& factoryPresetTitles()
{
    static const juce::StringArray titles{"Default",
                                          "01 Echo Tape Style delay",
                                          "02 Vennor style delay",
                                          "03 AM Radio",
                                          "04 Glowdrive",
                                          "05 Mnemar style Delay",
                                          "06 Old Farrowdeck style delay",
                                          "Bright vocal slap",
                                          "Favorites - AI Domination",
                                          "Favorites - Filthy WIDE",
                                          "Favorites - Hangover Time Traveler",
                                          "Dark ping pong in space",
                                          "Morning time in dunskland",
                                          "Over Drive field dunsk",
                                          "Vocal ping pong dream",
                                          "DUNSK on acid"};
    return titles;
}

// Holds all eighteen ids, but not in host order: Bypass is last here and first in
// createParameterLayout. The strings repeat those of ParameterIds, so a renamed id must change in
// both places.
const juce::StringArray& presetParameterIds()
{
    static const juce::StringArray ids{"Sync",         "DriveOn",      "Drive",       "RepeatsOn", "Repeats",
                                       "TimeOn",       "Time",         "SyncTime",    "LowPassOn", "LowPassFreq",
                                       "HighPassOn",   "HighPassFreq", "BlendAmount", "OutGain",   "PingPongWidth",
                                       "RandomOn",     "RandomSpeed",  "Bypass"};
    return ids;
}

// A default stream prints six significant digits and drops trailing zeros, which hides float
// noise: 0.29f * 100 reads "29" and not "29.0000009".
juce::String generalNumber (double value)
{
    std::ostringstream stream;
    stream << value;
    return juce::String (stream.str());
}

// The unnamed int, a maximum text length, is ignored by all of these formatters.
juce::String switchText (bool on, int) { return on ? "On" : "Off"; }
juce::String percentText (float x, int) { return generalNumber (x * 100.0f) + "%"; }
// Reads the decibels as a power ratio and cuts the fraction: -3 gives 10^-0.3 = 0.501, shown as
// "50%"; 0 gives "100%" and -48 gives "0%".
juce::String repeatsText (float x, int)
{
    return juce::String (static_cast<int> (std::pow (10.0, 0.1 * static_cast<double> (x)) * 100.0)) + "%";
}
juce::String widthText (float x, int) { return "width: " + generalNumber (x * 100.0f) + "%"; }
juce::String timeText (float x, int) { return juce::String (static_cast<int> (x)) + " mSec"; }
juce::String frequencyText (float x, int) { return generalNumber (x) + " Hz"; }
// The parameter runs as a speed but is shown as a period, so it is mirrored: 100 reads "2000 mSec"
// and 2000 reads "100 mSec". runRandomMode derives its period by the same formula, and the two
// must stay in step.
juce::String randomSpeedText (float x, int) { return juce::String (static_cast<int> (2100.0f - x)) + " mSec"; }
juce::String gainText (float x, int) { return juce::String (x, 1) + " dB"; }

namespace
{
using Range = juce::NormalisableRange<float>;

std::unique_ptr<juce::AudioParameterBool> makeSwitch (const juce::String& id, bool defaultOn)
{
    return std::make_unique<orvane::Parameters::SwitchParameter> (
        juce::ParameterID{id, 0}, id, defaultOn, juce::AudioParameterBoolAttributes().withStringFromValueFunction (switchText));
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, Range range, float defaultValue,
                                                      juce::String (*text) (float, int))
{
    return std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (
        juce::ParameterID{id, 0}, id, range, defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (text));
}

// Bends the range so that the given centre sits at normalised 0.5; the centre must lie strictly
// between start and end.
Range skewed (float start, float end, float step, float centre)
{
    Range range (start, end, step);
    range.setSkewForCentre (centre);
    return range;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using Ids = ParameterIds;
    const Range unit (0.0f, 1.0f, 0.01f);

    // The order of these calls is the order in which the host lists the parameters.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (makeSwitch (Ids::bypass, false));
    layout.add (makeSwitch (Ids::sync, false));
    layout.add (makeSwitch (Ids::driveOn, true));
    layout.add (makeFloat (Ids::drive, unit, 0.0f, percentText));
    layout.add (makeSwitch (Ids::repeatsOn, true));
    layout.add (makeFloat (Ids::repeats, skewed (-48.0f, 0.0f, 0.1f, -3.0f), -3.0f, repeatsText));
    layout.add (makeFloat (Ids::pingPongWidth, unit, 1.0f, widthText));
    layout.add (makeSwitch (Ids::timeOn, true));
    layout.add (makeFloat (Ids::time, skewed (1.0f, 3500.0f, 0.1f, 400.0f), 150.0f, timeText));
    // Default 9 is an index into the choices and selects "1/2 dotted".
    layout.add (std::make_unique<orvane::Parameters::ChoiceParameter> (juce::ParameterID{Ids::syncTime, 0}, Ids::syncTime,
                                                              syncTimeChoices(), 9));
    layout.add (makeSwitch (Ids::lowPassOn, true));
    layout.add (makeFloat (Ids::lowPassFreq, skewed (180.0f, 12000.0f, 1.0f, 600.0f), 1000.0f, frequencyText));
    layout.add (makeSwitch (Ids::highPassOn, true));
    layout.add (makeFloat (Ids::highPassFreq, skewed (30.0f, 6000.0f, 1.0f, 600.0f), 60.0f, frequencyText));

    layout.add (std::make_unique<orvane::Parameters::MetaAudioParameterBool> (
        juce::ParameterID{Ids::randomOn, 0}, Ids::randomOn, false,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction (switchText)));
    auto randomSpeed = std::make_unique<orvane::Parameters::MetaAudioParameterFloat> (
        juce::ParameterID{Ids::randomSpeed, 0}, Ids::randomSpeed, Range (100.0f, 2000.0f, 1.0f), 1050.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (randomSpeedText));
    // Set while the pointer still owns the parameter; the move into the layout leaves it null.
    randomSpeed->automatable = false;
    layout.add (std::move (randomSpeed));

    layout.add (makeFloat (Ids::blendAmount, unit, 1.0f, percentText));
    layout.add (makeFloat (Ids::outGain, Range (-18.0f, 18.0f, 0.1f), 0.0f, gainText));
    return layout;
}
} // namespace dunsk
