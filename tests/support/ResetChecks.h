#pragma once

#include "tests/support/InstanceChecks.h"

namespace orvane::test
{
/** Expects a host's reset to forget the audio before it. A new instance (real time, then
    offline: setNonRealtime before prepare, as a host sets it) takes a second of loud uniform noise
    (+-0.5) and then one of the resets a host does:
      - releaseResources, then prepareToPlay at the same rate and block size (a host that stops
        and starts again, or starts an export);
      - releaseResources at 44.1 kHz, then prepareToPlay at 48 kHz (a rate change);
      - reset() alone (what JUCE's VST3 wrapper calls when the host stops processing);
    then three seconds of silence, which must be no louder, in peak and in RMS, than a new
    instance's three seconds of silence at 48 kHz in the same mode (its own noise, if its defaults
    make any, is the floor), within a margin of a quarter in RMS, a half in peak and 1e-5
    (-100 dBFS) over the floor. */
void expectAHostsResetForgetsPastAudio (const ProcessorFactory& create);
} // namespace orvane::test
