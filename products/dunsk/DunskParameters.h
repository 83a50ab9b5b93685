#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace dunsk
{
/** Dunsk's parameter ids (each also the host name, version hint 0). */
struct ParameterIds
{
    static inline const juce::String bypass{"Bypass"}, sync{"Sync"}, driveOn{"DriveOn"}, drive{"Drive"},
        repeatsOn{"RepeatsOn"}, repeats{"Repeats"}, timeOn{"TimeOn"}, time{"Time"}, syncTime{"SyncTime"},
        pingPongWidth{"PingPongWidth"}, lowPassOn{"LowPassOn"}, lowPassFreq{"LowPassFreq"}, highPassOn{"HighPassOn"},
        highPassFreq{"HighPassFreq"}, randomOn{"RandomOn"}, randomSpeed{"RandomSpeed"}, blendAmount{"BlendAmount"},
        outGain{"OutGain"};
};

/** The eleven note values of "SyncTime", shortest first ("1/32" ... "1 bar"). */
const juce::StringArray& syncTimeChoices();

/** The eighteen host parameters in host order: Bypass, Sync, DriveOn, Drive, RepeatsOn, Repeats,
    PingPongWidth, TimeOn, Time, SyncTime, LowPassOn, LowPassFreq, HighPassOn, HighPassFreq,
    RandomOn, RandomSpeed (neither automatable), BlendAmount, OutGain. Time, Repeats, LowPassFreq
    and HighPassFreq are skewed so that the middle of the knob sits at 400 ms, -3 dB, 600 Hz and
    600 Hz. Message thread. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The titles of the sixteen factory presets, in list order, "Default" first. */
const juce::StringArray& factoryPresetTitles();

/** The ids a saved preset stores, in document order. */
const juce::StringArray& presetParameterIds();

/** Value texts of the host parameters (x is the plain value). */
juce::String generalNumber (double value);
juce::String switchText (bool on, int maximumLength = 0);
juce::String percentText (float x, int maximumLength = 0);
juce::String repeatsText (float x, int maximumLength = 0);
juce::String widthText (float x, int maximumLength = 0);
juce::String timeText (float x, int maximumLength = 0);
juce::String frequencyText (float x, int maximumLength = 0);
juce::String randomSpeedText (float x, int maximumLength = 0);
juce::String gainText (float x, int maximumLength = 0);
} // namespace dunsk
