/*
 * Applies a keyed gain computer, an output gain and a dry/wet mix to the block in place. process
 * brings the switches and parameters up to date even while the effect is off, then, if it is on,
 * sends the block through processChunk in pieces. Listening replaces the gain stage with the key
 * filter alone, but the output gain and the mix still apply. gateMode, fixed at construction,
 * picks the key filter's shape and whether the level change is measured.
 */
#include "framework/effects/dynamics/SidechainDynamicsEffect.h"

#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/effects/dynamics/EffectSwitchBinding.h"
#include "framework/effects/filters/Biquad.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
using namespace dynamics;

namespace
{
constexpr float gateKeyResonance = 0.7f;
}

template <typename GainComputer>
SidechainDynamicsEffect<GainComputer>::SidechainDynamicsEffect (MacroChainEssentials& essentials,
                                                                juce::ValueTree& element, bool isGate)
    : MorphableEffect (essentials, element), gateMode (isGate)
{
    // Switch attributes are fixed by the chain definition; read them once here, on the message thread.
    scOnIndex = readInt (ChainIds::ScOn);
    scListenIndex = readInt (ChainIds::ScListen);

    // With no ramp, a gain change takes effect at once.
    outputGain.setRampDurationSeconds (0.0);
    // The wet signal is silent until updateParameters reads the first gain value.
    outputGain.setGainLinear (0.0f);
    mixer.setWetMixProportion (1.0f);
    keyFilter.setType (gateMode ? dynamics::KeyFilter::Type::bandpass : dynamics::KeyFilter::Type::highpass);
    if (gateMode)
        keyFilter.setResonance (gateKeyResonance);
}

template <typename GainComputer>
void SidechainDynamicsEffect<GainComputer>::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    gainComputer.prepare (spec);
    mixer.prepare (spec);
    keyFilter.prepare (spec);
    keyFilter.setType (gateMode ? dynamics::KeyFilter::Type::bandpass : dynamics::KeyFilter::Type::highpass);
    if (gateMode)
        keyFilter.setResonance (gateKeyResonance);
    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (0.0);
}

template <typename GainComputer> void SidechainDynamicsEffect<GainComputer>::reset()
{
    gainComputer.reset();
    mixer.reset();
    keyFilter.reset();
}

template <typename GainComputer> void SidechainDynamicsEffect<GainComputer>::updateParameters()
{
    if (takeFlag (onStateDirty))
    {
        if (auto* sw = bindSwitch (switches, getOnMacroIndex()))
        {
            onSwitch.store (sw);
            isOn = switchIsOn (*sw) || isHeldOn();
        }
        followSwitch (switches, scOnIndex, scOnSwitch, scOn);
        followSwitch (switches, scListenIndex, scListenSwitch, scListen);
        // Puts back the flag taken above, so the switch change is still pending for the next code
        // that tests it.
        raiseFlag (onStateDirty);
    }

    if (const auto read = readPendingValues())
    {
        gainComputer.setAttack (soundTimeMs (readFloat (ChainIds::attack)));
        gainComputer.setRelease (soundTimeMs (readFloat (ChainIds::release)));
        gainComputer.setThresholdDb (readFloat (ChainIds::thresh));
        gainComputer.setRatio (readFloat (ChainIds::ratio));
        // While the spec holds no rate, 44100 Hz stands in, so the cutoff is worked out from a
        // positive rate.
        keyFilter.setCutoffFrequency (filters::design::soundFrequency (
            readFloat (ChainIds::frequency), spec.sampleRate > 0 ? spec.sampleRate : 44100.0));
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, readFloat (ChainIds::mix)));
        outputGain.setGainLinear (gainFromDb (readFloat (ChainIds::gain)));
    }

    updateOnState();
}

template <typename GainComputer>
void SidechainDynamicsEffect<GainComputer>::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    juce::ScopedNoDenormals noDenormals;
    const auto& block = context.getOutputBlock();
    auto active = block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t)spec.numChannels));

    forEachChunk (active, spec.maximumBlockSize,
                  [&] (juce::dsp::AudioBlock<float> chunk) { processChunk (chunk, gateMode); });

    // A NaN in a filter or follower state would feed into later blocks, so a non-finite end clears
    // those states.
    if (!lastSamplesFinite (active))
        reset();
}

template <typename GainComputer>
void SidechainDynamicsEffect<GainComputer>::processChunk (juce::dsp::AudioBlock<float> chunk, bool measure)
{
    ChannelLevels before;
    if (measure)
        before = ChannelLevels::measure (chunk, true);

    // The dry copy must be taken while the chunk is still unprocessed, as the later steps
    // overwrite it.
    mixer.pushDrySamples (chunk);

    if (scListen)
    {
        // The gain computer is not run here, so its followers hold their states while listening
        // lasts.
        keyFilter.process (chunk);
    }
    else if (scOn)
    {
        // The key is the filtered input, filtered inside the detector's loop.
        gainComputer.process (chunk, chunk, &keyFilter);
    }
    else
    {
        gainComputer.process (chunk, chunk);
    }

    // Measured before the output gain and the mix, so neither counts towards the figure.
    if (measure)
        publishGainReduction (gainReductionDb,
                              gainReductionBetween (before, ChannelLevels::measure (chunk, true), true));

    outputGain.process (juce::dsp::ProcessContextReplacing<float> (chunk));
    mixer.mixWetSamples (chunk);
}

// The template's bodies live in this source file, so each gain computer in use needs a line here,
// or the effect that uses it fails to link.
template struct SidechainDynamicsEffect<SidechainCompressor>;
template struct SidechainDynamicsEffect<SidechainNoiseGate>;
} // namespace orvane
