#pragma once

#include "tests/support/InstanceChecks.h"

#include <string>
#include <utility>
#include <vector>

namespace orvane::test
{
/** A named set of plain parameter values (by id). */
struct PlainValues
{
    std::string name;
    std::vector<std::pair<juce::String, float>> values;
};

/** Expects the delay a product's setting adds to be the latency it reports, and its blend with the
    dry input to be in time with its wet sound.

    The settings: the defaults (or the base values), and the same with every on/off switch on
    (isOnOffSwitch, as the reset check enumerates them; a switch the base names stays as it sets
    it). In each, a new instance at 48 kHz, offline (setNonRealtime before prepare: the responses
    are waited for), in 512-sample blocks, takes a second and a half of white noise (the same in
    every channel); the first quarter second is left to settle, and channel 0 is measured. The
    delay of a sound against another is the lag of their largest cross-correlation; it counts
    wherever the sound follows the other (that correlation at least 0.5 of the two stretches'
    energies: a reverb's diffuse sound doesn't follow its input and has no delay to measure).
      - The sound lags the input by the latency the product reports, within a sample. For a
        product with a blend ("Blend" or "BlendAmount") the wet sound (blend 1) and the dry one
        (blend 0) are each measured so.
      - The sound with every switch on lags the first setting's by the latency it reports more,
        within a sample (the delay the switches add, even under a reverb's diffuse sound).
      - The blend at 0.5 shows no comb against 0 and 1: in every third-octave band from 500 Hz to
        10 kHz its power is at least half (-3 dB) of the two ends' powers halved and summed (what
        two unrelated sounds at half level give; two sounds in time give more, a delay between
        them notches some bands far below).
      - The latency reported right after prepareToPlay (what a host reads as it activates the
        product), after the first block and after the settling quarter second is the one reported
        at the end (a steady setting has one delay, from its activation on).
    wetDelayIsTheEffect: the wet sound's delay is the effect itself (a modulated delay's base
    delay), so it doesn't lag the input by the latency and combs with the dry sound by design:
    the first and the third part are left out for the wet sound. */
void expectTheDelayAddedIsTheLatencyReported (const ProcessorFactory& create, bool wetDelayIsTheEffect = false,
                                              const PlainValues& base = {});
} // namespace orvane::test
