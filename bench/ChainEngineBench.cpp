// The chain engine's own cost: a ten-effect chain of gains and hard clippers run through the chain
// (effect list, on-state and parameter hand-over, the chain's dry/wet mixer) against the same
// gains and clippers called directly. The ratio of the two is the engine's overhead.

#include "BenchSupport.h"

#include "framework/core/MacroChain.h"
#include "framework/effects/dynamics/MorphHardClipper.h"

#include <memory>

namespace
{
using namespace orvane;

// Must stay even: the direct version makes numEffects / 2 gain-and-clipper pairs (5 for 10), and
// only then does it do the same number of stages as the chain.
constexpr int numEffects = 10;

// Even indices give a gain, odd ones a clipper, so the chain alternates gain, clipper, gain and so
// on, starting with a gain. Each gain is tied to a macro with morph values from -1 to 1.
juce::String tenEffects()
{
    juce::String effects;
    for (int i = 0; i < numEffects; ++i)
    {
        if (i % 2 == 0)
            effects << "<Effect Type=\"Gain\" OnMacro=\"1\" gain=\"0\"><gain Macro=\"1\" Analoger=\"0\">"
                       "<Morph Val=\"-1\"/><Morph Val=\"1\"/></gain></Effect>";
        else
            effects << "<Effect Type=\"HardClipper\" OnMacro=\"1\" Hard=\"1\"/>";
    }
    return "<Effects>" + effects + "</Effects>";
}

void ChainEngine_TenGainsAndClippersThroughTheChain (benchmark::State& state)
{
    // Declared first so that JUCE's message system outlives the parameters and the chain. The
    // parameters and both arrays also precede the chain, so they are destroyed after it.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Array<juce::AudioParameterFloat*> macros;
    juce::Array<juce::AudioParameterBool*> switches;
    auto macro = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("M0", 1), "M0", 0.0f, 1.0f, 0.5f);
    auto bypass = std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("Bypass", 1), "Bypass", false);
    macros.add (macro.get());
    switches.add (bypass.get());

    MacroChain chain (macros, switches);
    chain.effectsTree = juce::ValueTree::fromXml (tenEffects());
    chain.buildChain (false);
    chain.setDeferredUpdates (false);
    chain.prepare ({bench::sampleRate, static_cast<juce::uint32> (bench::blockSize), 2});
    // Fully wet, so the output is the effects' result alone, while the mixer's push and mix calls
    // are still made and timed.
    chain.dryWet.setWetMixProportion (1.0f);

    int blocks = 0;
    bench::runBlocks (state,
                      [&] (juce::dsp::AudioBlock<float> block)
                      {
                          // blocks % 160 steps through 16, 32 up to 144 and then 0, so the macro
                          // goes 0.1, 0.2 up to 0.9, back to 0, and repeats every 160 blocks.
                          if (++blocks % 16 == 0) // a macro move now and then: every effect rewrites its values
                              macro->setValueNotifyingHost (static_cast<float> (blocks % 160) / 160.0f);

                          juce::dsp::ProcessContextReplacing<float> context (block);
                          // The dry copy has to be taken before the loop, because the effects
                          // overwrite the block in place.
                          chain.dryWet.pushDrySamples (block);
                          for (auto* effect : chain.effects)
                              effect->process (context);
                          chain.dryWet.mixWetSamples (block);
                      });
}

void ChainEngine_TenGainsAndClippersCalledDirectly (benchmark::State& state)
{
    const juce::dsp::ProcessSpec spec{bench::sampleRate, static_cast<juce::uint32> (bench::blockSize), 2};
    std::vector<juce::dsp::Gain<float>> gains (numEffects / 2);
    for (auto& gain : gains)
    {
        gain.prepare (spec);
        gain.setRampDurationSeconds (0.05);
        gain.setGainLinear (1.0f);
        // Coming after setGainLinear, reset() makes unity the current value as well as the target,
        // so the first block does not ramp.
        gain.reset();
    }

    int blocks = 0;
    bench::runBlocks (state,
                      [&] (juce::dsp::AudioBlock<float> block)
                      {
                          // Moves at the same blocks as the macro in the chain version: block 16
                          // gives -0.8 dB, block 144 gives 0.8 dB, block 160 is back at -1 dB. A
                          // 0.05 s ramp is 2400 samples, so it ends within five of the sixteen
                          // blocks between moves.
                          if (++blocks % 16 == 0)
                              for (auto& gain : gains)
                                  gain.setGainDecibels (-1.0f + 2.0f * static_cast<float> (blocks % 160) / 160.0f);

                          juce::dsp::ProcessContextReplacing<float> context (block);
                          for (auto& gain : gains)
                          {
                              // Each gain is followed at once by a clipping pass over every
                              // channel, which keeps the alternating order of the chain.
                              gain.process (context);
                              for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
                              {
                                  auto* samples = block.getChannelPointer (ch);
                                  for (size_t i = 0; i < block.getNumSamples(); ++i)
                                      samples[i] = MorphHardClipper::hardClipSample (samples[i]);
                              }
                          }
                      });
}
} // namespace

BENCHMARK (ChainEngine_TenGainsAndClippersThroughTheChain);
BENCHMARK (ChainEngine_TenGainsAndClippersCalledDirectly);
