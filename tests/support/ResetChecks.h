#pragma once

#include "tests/support/InstanceChecks.h"

namespace orvane::test
{
/** The processor's parameter with that id, or none. */
juce::AudioProcessorParameterWithID* parameterOf (juce::AudioProcessor& processor, const juce::String& id);

/** A parameter of two states that is not a bypass: an on/off switch of a section, of oversampling. */
bool isOnOffSwitch (const juce::AudioProcessor& processor, const juce::AudioProcessorParameterWithID& parameter);

/** The ids of the processor's on/off switches (isOnOffSwitch) that are off just now, in host order. */
juce::StringArray onOffSwitchesOff (juce::AudioProcessor& processor);

/** Expects a host's reset to forget the audio before it, in every setting a reset must reach.

    The settings: the defaults; for a product with a noise of its own (noiseIds, each set to its
    least, normalised 0), that noise at its least, so that old audio cannot hide under it; and
    every on/off switch on (every two-state parameter but the bypass: sections, oversampling),
    with the noise at its least too. A setting the defaults already are is not run twice.

    In each setting a new instance (real time, then offline: setNonRealtime before prepare, as a
    host sets it) takes a second of loud uniform noise (+-0.5) and then one of the resets a
    host does:
      - releaseResources, then prepareToPlay at the same rate and block size (a host that stops
        and starts again, or starts an export);
      - releaseResources at 44.1 kHz, then prepareToPlay at 48 kHz (a rate change);
      - reset() alone (what JUCE's VST3 wrapper calls when the host stops processing);
      - for a processor that names the locks its reset tries (orvane::ResetLocks), reset() while
        another thread holds them, which the next block must carry out all the same;
    then three seconds of silence, which must be no louder, in peak and in RMS, than a new
    instance's three seconds of silence at 48 kHz in the same setting and mode (its own noise, if
    it makes any, is the floor), within a margin of a quarter in RMS, a half in peak and 1e-5
    (-100 dBFS) over the floor; and the same noise again must sound at least half as loud (RMS)
    as before the reset. */
void expectAHostsResetForgetsPastAudio (const ProcessorFactory& create, const juce::StringArray& noiseIds = {});
} // namespace orvane::test
