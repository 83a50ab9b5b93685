/*
 * Defines the ids, the host parameter layout with its value texts, and the fixed lists that tie
 * parameters to presets and to the chain. The id strings live in one shared object, and the layout
 * and the id lists are built from it, so a spelling is changed in one place. The lists are
 * function-local statics built at the first call and returned by reference. Their order carries
 * meaning: callers turn positions into chain numbers or take the first preset title as the start
 * preset.
 */
#include "TirvanParameters.h"

#include "framework/core/Parameters.h"

namespace tirvan
{
namespace
{
const orvane::Parameters::ParameterMaker make{0};

/** The band knobs and "MidSide": 0 to 1 in steps of 1e-11. */
const juce::NormalisableRange<float> unitRange{0.0f, 1.0f, 0.00000000001f};
/** "OutGain": -24 to 24 dB in steps of 1e-13. */
const juce::NormalisableRange<float> outputRange{-24.0f, 24.0f, 0.0000000000001f};

/** A switch the host does not automate (not a meta parameter). */
using UnautomatedSwitch = orvane::Parameters::NoAutomationAudioParameterBool;
} // namespace

// The strings are matched exactly, capitals included, against stored presets and states; a changed
// one no longer finds its saved value. The members are const, so the ids stay fixed after
// construction.
ParameterIds::ParameterIds()
    : Bypass ("Bypass"), Oversampling ("Oversampling"), low ("low"), mid ("mid"), high ("high"),
      lowDriveOn ("lowDriveOn"), midDriveOn ("midDriveOn"), highDriveOn ("highDriveOn"), lowGain ("lowGain"),
      midGain ("midGain"), highGain ("highGain"), lowFreq ("lowFreq"), midFreq ("midFreq"), highFreq ("highFreq"),
      lowDrive ("lowDrive"), midDrive ("midDrive"), highDrive ("highDrive"), MidSide ("MidSide"), OutGain ("OutGain")
{
}

ParameterIds::~ParameterIds() = default;

const ParameterIds& parameterIds()
{
    static const ParameterIds ids;
    return ids;
}

juce::String Parameters::percentText (float value, int)
{
    // Zero decimal places does not make JUCE round to a whole number; the fraction stays in the
    // text and the cut at the point drops it. So 0.999 becomes 99.9 and shows "99%", not "100%".
    const auto percent = value * 100.0f;
    return juce::String (static_cast<double> (percent), 0).upToFirstOccurrenceOf (".", false, false) + "%";
}

juce::String Parameters::decibelText (float value, int)
{
    return juce::String (static_cast<double> (value), 1) + " dB";
}

juce::AudioProcessorValueTreeState::ParameterLayout Parameters::createParameterLayout()
{
    const auto& ids = parameterIds();
    const auto percent = juce::AudioParameterFloatAttributes().withStringFromValueFunction (percentText);
    const auto decibels = juce::AudioParameterFloatAttributes().withStringFromValueFunction (decibelText);
    // Every knob made here runs from 0 to 1, starts in the middle at 0.5 and is shown to the host
    // as a percentage. The ranges in dB or Hz belong to the panel's value boxes, not to the
    // parameter.
    const auto knob = [&] (const juce::String& id, const juce::String& name)
    {
        return std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (make.idOf (id), name, unitRange,
                                                                                    0.5f, percent);
    };
    const auto bandSwitch = [&] (const juce::String& id, const juce::String& name, bool on)
    { return std::make_unique<orvane::Parameters::SwitchParameter> (make.idOf (id), name, on); };

    // The order of the add calls is the order the host sees. Moving or inserting one shifts the
    // index of those after it, which matters to a host that addresses parameters by index.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<UnautomatedSwitch> (make.idOf (ids.Bypass), "Bypass", false));
    layout.add (std::make_unique<UnautomatedSwitch> (make.idOf (ids.Oversampling), "Oversampling", false));
    // The three bands start switched on and their drives, further down, switched off.
    layout.add (bandSwitch (ids.low, "Low", true));
    layout.add (bandSwitch (ids.mid, "Mid", true));
    layout.add (bandSwitch (ids.high, "High", true));
    layout.add (knob (ids.lowGain, "Low Gain"));
    layout.add (knob (ids.midGain, "Mid Gain"));
    layout.add (knob (ids.highGain, "High Gain"));
    layout.add (knob (ids.lowFreq, "Low Frequency"));
    layout.add (knob (ids.midFreq, "Mid Frequency"));
    layout.add (knob (ids.highFreq, "High Frequency"));
    layout.add (knob (ids.lowDrive, "Low Drive Amount"));
    layout.add (knob (ids.midDrive, "Mid Drive Amount"));
    layout.add (knob (ids.highDrive, "High Drive Amount"));
    layout.add (bandSwitch (ids.lowDriveOn, "Low Drive On", false));
    layout.add (bandSwitch (ids.midDriveOn, "Mid Drive On", false));
    layout.add (bandSwitch (ids.highDriveOn, "High Drive On", false));
    layout.add (knob (ids.MidSide, "MS Blend"));
    // The one continuous parameter held in real units: it starts at 0 dB, which is a linear gain
    // of 1.
    layout.add (std::make_unique<orvane::Parameters::ContinuousAudioParameterFloat> (make.idOf (ids.OutGain), "Out",
                                                                                     outputRange, 0.0f, decibels));
    return layout;
}

const juce::StringArray& presetParameterIds()
{
    const auto& ids = parameterIds();
    // The order here differs from the host order, as the drive switches come before the drive
    // amounts, so an index into one list must not be used in the other.
    static const juce::StringArray list{ids.Oversampling, ids.low,        ids.mid,        ids.high,        ids.lowGain,
                                        ids.midGain,      ids.highGain,   ids.lowFreq,    ids.midFreq,     ids.highFreq,
                                        ids.lowDriveOn,   ids.midDriveOn, ids.highDriveOn, ids.lowDrive,   ids.midDrive,
                                        ids.highDrive,    ids.MidSide,    ids.OutGain};
    return list;
}

const juce::StringArray& switchParameterOrder()
{
    const auto& ids = parameterIds();
    // Position plus one is the switch number: "mid" at index 0 is switch 1 and "low" at index 2 is
    // switch 3. bindParameters() fills its array in this order, so sorting the list would connect
    // switches to the wrong effects.
    static const juce::StringArray list{ids.mid, ids.high, ids.low, ids.midDriveOn, ids.highDriveOn, ids.lowDriveOn};
    return list;
}

const juce::StringArray& macroParameterOrder()
{
    const auto& ids = parameterIds();
    // Numbered in the same way: "lowFreq" at index 0 is macro 1 and "lowGain" at index 6 is macro
    // 7.
    static const juce::StringArray list{ids.lowFreq,   ids.midFreq, ids.highFreq, ids.lowDrive, ids.midDrive,
                                        ids.highDrive, ids.lowGain, ids.midGain,  ids.highGain};
    return list;
}

// Titles must match the embedded file names letter for letter. Near twins such as "Snappy Snare"
// and "Snapy Snare" are separate entries, so their spelling must stay as it is. The plug-in's
// constructor takes index 0 as its start preset.
const juce::StringArray& factoryPresetTitles()
{
    // clang-format off
    static const juce::StringArray titles {
        "Default Tirvan", "80_s Pad Driver", "ACGuitar1", "ACGuitar2", "ACGuitar3", "ACGuitarStrum",
        "Acoustic Shine", "Airy Keys", "Back Vocals heaven", "Bass Tirvan driver", "Bass Tirvan",
        "Brushes Clarity", "Claps Cut Through", "Crunchy Bass", "Crunchy Mids", "Crunchy Toms",
        "Crunchy Vocal double", "Drum Bus Wild", "Guitars that snap", "HighSynth", "Kick tirvan", "Kick1",
        "KickAttack", "Lofi Piano", "MaleVox1", "MaleVox2", "MaleVoxCrunch", "Master Clarity",
        "MixBus Soft and tender tirvan", "MixBus Sub boss", "MixBus wildin highs", "MixBus wilding highs", "OH",
        "Pop Vocal with some edge", "SlideGTR", "SN1", "SN2", "Snappy Snare", "Snapy Snare", "Tambo",
        "Trashy Mono Drum Room",
    };
    // clang-format on
    return titles;
}
} // namespace tirvan
