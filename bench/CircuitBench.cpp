/*
 * Builds one registered circuit effect at a time from a list of attributes and times it through
 * runEffect. Each benchmark function only picks the type, the values and, where wanted, a control
 * to move or silent input; runCircuit does the rest. A moving control is written into the effect's
 * element just before each timed block, so its cost is part of the figure. Comparing rows of the
 * same type therefore shows what movement, silence or a different setting costs.
 */
#include "bench/BenchSupport.h"

#include "framework/core/EffectFactory.h"
#include "framework/identifiers/ChainIds.h"

namespace
{
using namespace orvane;

/** Cost of one circuit-model effect on 48 kHz stereo noise in 512-sample blocks, with steady
    controls (the usual case: impedances are recomputed only when a control moves) or with a
    control moved every block (the tone stack's and the low-pass's glides then run per sample);
    silent input as well, which must cost no more than signal. */
void runCircuit (benchmark::State& state, const juce::Identifier& type, const bench::Values& values,
                 const juce::Identifier* movingControl = nullptr, double low = 0.0, double high = 0.0,
                 bool silent = false)
{
    // Owns the switch, essentials and element the effect is built on; declared before the effect,
    // so it is destroyed after it.
    bench::EffectSetup setup (type.toString(), values);
    auto& element = setup.element;

    // The build context wants a list of effects; an empty one stands for an effect with no others
    // around it.
    juce::OwnedArray<MorphableEffect> none;
    auto effect = findEffectRegistration (type)->create ({setup.essentials, element, none});
    effect->prepare ({bench::sampleRate, static_cast<juce::uint32> (bench::blockSize), 2});

    bool up = false;
    bench::runEffect (state, *effect, silent,
                      [&]
                      {
                          // Steady rows stop here, so neither the lock nor the property write is
                          // in their figure.
                          if (movingControl == nullptr)
                              return;
                          // The element is changed and the pending flag raised under the effect's
                          // own lock, as one step.
                          const EngineLock::ScopedLockType sl (effect->effectLock);
                          // The toggle starts at false, so the first timed block gets high and the
                          // next low: 0.7, 0.3, 0.7 for the bass row. Every write thus changes the
                          // value. The warm-up blocks before it run on the value from the
                          // attribute list.
                          element.setProperty (*movingControl, (up = !up) ? high : low, nullptr);
                          MorphableEffect::raiseFlag (effect->parametersPending);
                      });
}

using namespace ChainIds;

void Circuit_DiodeClipper (benchmark::State& s)
{
    runCircuit (s, DiodeClipper, {{frequency, 720.0}, {inGain, 12.0}, {outGain, 0.0}, {mix, 1.0}});
}
void Circuit_VoltageDivider (benchmark::State& s)
{
    runCircuit (s, VoltageDivider, {{R1, 10000.0}, {R2, 22000.0}, {mix, 1.0}});
}
void Circuit_CurrentDivider (benchmark::State& s)
{
    runCircuit (s, CurrentDivider, {{R1, 10000.0}, {R2, 22000.0}, {mix, 1.0}});
}
void Circuit_RederidorRoot (benchmark::State& s)
{
    runCircuit (s, Rederidor, {{bass, 0.5}, {treble, 0.5}, {wdfType, 0.0}, {mix, 1.0}});
}
void Circuit_RederidorAdapted (benchmark::State& s)
{
    // Differs from the row above only in wdfType, so the gap between the two figures is the cost
    // of that choice.
    runCircuit (s, Rederidor, {{bass, 0.5}, {treble, 0.5}, {wdfType, 1.0}, {mix, 1.0}});
}
void Circuit_RederidorBassMoving (benchmark::State& s)
{
    runCircuit (s, Rederidor, {{bass, 0.5}, {treble, 0.5}, {wdfType, 0.0}, {mix, 1.0}}, &bass, 0.3, 0.7);
}
void Circuit_HatResonator (benchmark::State& s)
{
    runCircuit (s, HatResonator, {{frequency, 1000.0}, {resonance, 0.5}, {mix, 1.0}});
}
void Circuit_SnareResonator (benchmark::State& s)
{
    runCircuit (s, SnareResonator, {{frequency, 200.0}, {resonance, 0.5}, {mix, 1.0}});
}
void Circuit_OutputFilter (benchmark::State& s)
{
    runCircuit (s, OutputFilter, {{volume, 0.5}, {tone, 0.5}, {mix, 1.0}});
}
void Circuit_SallenKey (benchmark::State& s)
{
    runCircuit (s, SallenKey, {{frequency, 1000.0}, {mix, 1.0}});
}
void Circuit_SallenKeyFrequencyMoving (benchmark::State& s)
{
    // Jumps between 800 and 1200 Hz, either side of the 1000 Hz that the steady row holds.
    runCircuit (s, SallenKey, {{frequency, 1000.0}, {mix, 1.0}}, &frequency, 800.0, 1200.0);
}
void Circuit_DiodeClipperSilence (benchmark::State& s)
{
    // The null control makes the two zeros after it unused; they are passed only to reach the
    // silent argument.
    runCircuit (s, DiodeClipper, {{frequency, 720.0}, {inGain, 12.0}, {outGain, 0.0}, {mix, 1.0}}, nullptr, 0.0, 0.0,
                true);
}
void Circuit_HatResonatorSilence (benchmark::State& s)
{
    runCircuit (s, HatResonator, {{frequency, 1000.0}, {resonance, 0.5}, {mix, 1.0}}, nullptr, 0.0, 0.0, true);
}
void Circuit_OutputFilterSilence (benchmark::State& s)
{
    runCircuit (s, OutputFilter, {{volume, 0.5}, {tone, 0.5}, {mix, 1.0}}, nullptr, 0.0, 0.0, true);
}
} // namespace

BENCHMARK (Circuit_DiodeClipper);
BENCHMARK (Circuit_DiodeClipperSilence);
BENCHMARK (Circuit_VoltageDivider);
BENCHMARK (Circuit_CurrentDivider);
BENCHMARK (Circuit_RederidorRoot);
BENCHMARK (Circuit_RederidorAdapted);
BENCHMARK (Circuit_RederidorBassMoving);
BENCHMARK (Circuit_HatResonator);
BENCHMARK (Circuit_HatResonatorSilence);
BENCHMARK (Circuit_SnareResonator);
BENCHMARK (Circuit_OutputFilter);
BENCHMARK (Circuit_OutputFilterSilence);
BENCHMARK (Circuit_SallenKey);
BENCHMARK (Circuit_SallenKeyFrequencyMoving);
