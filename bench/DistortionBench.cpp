#include "bench/BenchSupport.h"

#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "framework/identifiers/ChainIds.h"

namespace
{
using namespace orvane;

/** Cost of the distortion on 48 kHz stereo in 512-sample blocks: "TANH" after "FEXP2" at the host
    rate, and with its oversampled stage at 2x and 8x; silent input as well. */
void runDistortion (benchmark::State& state, int oversamplingFactor, bool oversampled, bool silent)
{
    bench::EffectSetup setup ("Distortion", { { ChainIds::inGain, 6.0f },
                                              { ChainIds::clip, 0.6f },
                                              { ChainIds::mix, 0.8f },
                                              { ChainIds::outGain, -3.0f },
                                              { ChainIds::lowpass, 18000 },
                                              { ChainIds::highpass, 30 },
                                              { ChainIds::shapers, 0 },
                                              { ChainIds::clippers, 0 },
                                              { ChainIds::oversamplingFactor, oversamplingFactor } });

    MorphDistortionWithOS effect (setup.essentials, setup.element);
    effect.prepare ({ bench::sampleRate, static_cast<juce::uint32> (bench::blockSize), 2 });
    effect.oversamplingRequested = oversampled;

    bench::runEffect (state, effect, silent); // past the start-up fade first, so only the chosen stage runs
}

void Distortion_HostRate (benchmark::State& state) { runDistortion (state, 1, false, false); }
void Distortion_Oversampled2x (benchmark::State& state) { runDistortion (state, 1, true, false); }
void Distortion_Oversampled8x (benchmark::State& state) { runDistortion (state, 3, true, false); }
void Distortion_Oversampled8xSilence (benchmark::State& state) { runDistortion (state, 3, true, true); }
} // namespace

BENCHMARK (Distortion_HostRate);
BENCHMARK (Distortion_Oversampled2x);
BENCHMARK (Distortion_Oversampled8x);
BENCHMARK (Distortion_Oversampled8xSilence);
