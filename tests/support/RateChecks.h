#pragma once

#include "tests/support/InstanceChecks.h"

namespace orvane::test
{
/** Expects a product to sound the same at every host sample rate. A new instance at its "Default"
    program (when it has programs), offline (setNonRealtime before prepare, as an export does: the
    responses are waited for), in 512-sample blocks, takes four seconds of a 1 kHz sine at -18 dBFS
    (peak) over pink noise (20 Hz to 20 kHz) at -24 dBFS RMS, the same in every channel, at 44.1,
    48, 88.2, 96 and 192 kHz. Against 48 kHz's render:
      - the level after the first half second (the RMS of all channels) is within 0.5 dB;
      - for a product that convolves impulse responses (highestOctaveHz above 0), the gain (output
        over input power) in each octave band from 125 Hz up to the one centred on highestOctaveHz
        (8 kHz at most), over the same stretch, is within 1 dB;
      - the reported latency, in time, is within 2 ms;
      - where the output's lag against the input holds steady at 48 kHz (in every 50 ms window over the
        four seconds the peak of their whitened cross-correlation stands out, and the lags lie within
        0.25 ms of one another), every window's lag at the other rate lies in the span 48 kHz held,
        counted in samples or in time (8 samples and 0.1 ms either side). A product whose lag moves at
        48 kHz (a chorus, a modulated delay) or whose output doesn't follow its input closely is left
        out of this part by that test. */
void expectTheSameSoundAtEveryRate (const ProcessorFactory& create, double highestOctaveHz = 0.0);
} // namespace orvane::test
