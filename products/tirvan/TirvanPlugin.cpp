/*
 * Runs the audio path of the equaliser: input meter, oversampling up, the effect chain,
 * oversampling down, output gain, output meter. prepareToPlay() sizes everything and picks the
 * active oversampler; processBlock() then follows the oversampling switch before it touches audio.
 * The index of the active oversampler is the shared state that chain rate, latency and buffer
 * sizes depend on, so it changes only together with the chain's preparation. Stereo input is split
 * into mid and side around the chain, and mono goes straight through it.
 */
#include "TirvanPlugin.h"

#include "TirvanBinaryData.h"
#include "TirvanLogFile.h"
#include "TirvanParameters.h"

#include "framework/core/SampleGuards.h"
#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace tirvan
{
namespace
{
using orvane::Oversampler;

/** Two half-band equiripple FIR stages (4x), the fractional latency kept as it is. */
std::unique_ptr<Oversampler> makeFourTimesOversampler()
{
    auto oversampler = std::make_unique<Oversampler> (2);
    // The stages a new oversampler starts with are removed, so that the two added here alone make
    // 2 x 2 = 4. That product must stay equal to oversamplingFactor.
    oversampler->clearOversamplingStages();
    oversampler->addOversamplingStage (Oversampler::Filter::halfBandFIREquiripple, 0.05f, -90.0f, 0.06f, -75.0f);
    // The second stage works at twice the rate, where the audio fills a smaller part of the band,
    // so a wider transition and less attenuation are enough and keep the filter short.
    oversampler->addOversamplingStage (Oversampler::Filter::halfBandFIREquiripple, 0.10f, -80.0f, 0.12f, -65.0f);
    oversampler->setUsingIntegerLatency (false);
    return oversampler;
}
} // namespace

const std::vector<juce::Identifier>& OrvanePlugin::factoryTypes()
{
    namespace ids = ChainIds;
    static const std::vector<juce::Identifier> types{
        ids::Compressor,  ids::Bitcrusher, ids::Distortion, ids::Eq,          ids::Gain,   ids::BrumoLimiter,
        ids::Width,       ids::DunskDelay, ids::Convolution, ids::JuceLimiter, ids::Chorus, ids::Phaser,
        ids::LadderFilter, ids::DiodeClipper, ids::Rederidor, ids::SallenKey};
    return types;
}

OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    oversamplers[0] = std::make_unique<Oversampler> (2);
    oversamplers[1] = makeFourTimesOversampler();
    outputGain.setRampDurationSeconds (0.05);

    // The result is ignored on purpose: false may just mean that another instance already holds
    // the log.
    LogFile::open();

    // The options and the start preset are set before the construction protocol below, which works
    // from them.
    chainOptions.timerPeriodMs = 50;
    chainOptions.factoryTypes = factoryTypes();
    chainOptions.buildOnLoad = false;
    startPresetName = factoryPresetTitles()[0];

    orvane::PresetManager::Options presetOptions;
    presetOptions.titleProperty = ChainIds::Name;
    runConstructionProtocol ({TirvanBinaryData::namedResourceList, TirvanBinaryData::originalFilenames,
                              TirvanBinaryData::namedResourceListSize, &TirvanBinaryData::getNamedResource},
                             Parameters::createParameterLayout, chainName, factoryPresetTitles(), presetOptions);
}

OrvanePlugin::~OrvanePlugin() = default;

void OrvanePlugin::bindParameters()
{
    // The arrays are filled by position, so a failed lookup or cast adds a null entry instead of
    // moving the later ones to other numbers.
    for (const auto& id : switchParameterOrder())
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id)));
    for (const auto& id : macroParameterOrder())
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id)));

    const auto& ids = parameterIds();
    midSideParameter = dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (ids.MidSide));
    outGainParameter = dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (ids.OutGain));
}

juce::dsp::ProcessSpec OrvanePlugin::chainSpecFor (int oversamplerIndex) const noexcept
{
    // At 48000 Hz and 512 samples, index 0 gives 48000 Hz and index 1 gives 192000 Hz, both with
    // room for 2048 samples.
    const auto factor = oversamplerIndex == 1 ? oversamplingFactor : 1;
    // Room for 4x whatever the state, so that a switch prepares the effects without new memory.
    return {hostSpec.sampleRate * factor, hostSpec.maximumBlockSize * static_cast<juce::uint32> (oversamplingFactor), 2};
}

float OrvanePlugin::getOversamplerLatency (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, 2) ? oversamplers[(size_t) index]->getLatencyInSamples() : 0.0f;
}

int OrvanePlugin::computeLatencySamples()
{
    if (bypassParameter != nullptr && bypassParameter->get())
        return 0;
    // The cast drops the fraction, since hosts take whole samples only.
    return static_cast<int> (getOversamplerLatency (activeOversampler));
}

float OrvanePlugin::targetOutputGain() const noexcept
{
    const auto decibels = outGainParameter != nullptr ? outGainParameter->get() : 0.0f;
    // Decibels to linear gain as 10^(dB / 20): 0 gives 1, -6 about 0.5 and 24 about 15.8. At -100
    // or below the gain is exactly 0, though the parameter's own range ends at -24.
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

void OrvanePlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // A host may announce a block size of 0; one sample is the least the buffers are sized for.
    const auto blockSize = juce::jmax (1, maximumBlockSize);
    processSpec = {sampleRate, static_cast<juce::uint32> (blockSize),
                   static_cast<juce::uint32> (juce::jmax (1, processor.getTotalNumOutputChannels()))};
    // Always two channels, unlike processSpec, which follows the processor's output count.
    hostSpec = {sampleRate, static_cast<juce::uint32> (blockSize), 2};
    monoInput.store (processor.getTotalNumInputChannels() == 1);

    for (auto& oversampler : oversamplers)
    {
        oversampler->initProcessing (static_cast<size_t> (blockSize));
        oversampler->reset();
    }
    // Chosen before the chain, the work buffers and the latency below, which all depend on it.
    activeOversampler = oversamplingParameter != nullptr && oversamplingParameter->get() ? 1 : 0;

    if (chain != nullptr)
    {
        // The spec goes in before the build, so that the effects come up at the active rate.
        chain->processSpec = chainSpecFor (activeOversampler);
        chain->prepared.store (true);
        chain->buildChain (true);
    }

    // Contains the factor 4 even at 1x, so a later switch fits without allocating on the audio
    // thread. A block of 480 at 1x gives 1920, rounded up to 2048; at 4x it gives 7680, rounded up
    // to 8192.
    const auto workLength = juce::nextPowerOfTwo (blockSize * getActiveFactor() * oversamplingFactor);
    midSideBuffer.setSize (2, workLength);
    blendRemainder.setSize (2, workLength);

    outputGain.prepare (hostSpec);
    outputGain.setRampDurationSeconds (0.05);
    // The target is set before the reset, because the reset jumps to the target; the other way
    // round the first block would ramp from an old gain.
    outputGain.setGainLinear (targetOutputGain());
    outputGain.reset();

    updateLatency();
}

void OrvanePlugin::forgetPastAudio() noexcept
{
    CommonOrvanePlugin::forgetPastAudio();
    for (auto& oversampler : oversamplers)
        if (oversampler != nullptr)
            oversampler->reset();
    outputGain.reset();
}

void OrvanePlugin::followOversampling() noexcept
{
    const auto wanted = oversamplingParameter != nullptr && oversamplingParameter->get() ? 1 : 0;
    if (wanted == activeOversampler || chain == nullptr)
        return;

    // A build holding the chain keeps the old rate for this block; the next block tries again.
    if (!chain->tryPrepareForRate (chainSpecFor (wanted)))
        return;

    // This oversampler may still hold filter history from when it last ran. The index moves only
    // after the chain has accepted the new rate, so the two never disagree.
    oversamplers[(size_t) wanted]->reset();
    activeOversampler = wanted;
    ++ratePreparations;
}

void OrvanePlugin::processMidSide (juce::dsp::AudioBlock<float> block) noexcept
{
    // 0.5 is the neutral point, where the whole mid and the whole side go through the chain.
    const auto blend = midSideParameter != nullptr ? midSideParameter->get() : 0.5f;
    const auto capacity = static_cast<size_t> (midSideBuffer.getNumSamples());
    if (capacity == 0)
        return;

    // Works in pieces no longer than the buffers, so an oversized block is still handled: 5000
    // samples with room for 2048 run as 2048, 2048 and 904.
    for (size_t start = 0; start < block.getNumSamples(); start += capacity)
    {
        const auto n = juce::jmin (capacity, block.getNumSamples() - start);
        auto* left = block.getChannelPointer (0) + start;
        auto* right = block.getChannelPointer (1) + start;
        auto* mid = midSideBuffer.getWritePointer (0);
        auto* side = midSideBuffer.getWritePointer (1);
        auto* keptMid = blendRemainder.getWritePointer (0);
        auto* keptSide = blendRemainder.getWritePointer (1);

        for (size_t i = 0; i < n; ++i)
        {
            // The halves make the decoding below exact without a further factor: left 1 and right
            // 0.5 give mid 0.75 and side 0.25, and their sum and difference are 1 and 0.5 again.
            mid[i] = (left[i] + right[i]) * 0.5f;
            side[i] = (left[i] - right[i]) * 0.5f;
            keptMid[i] = mid[i];
            keptSide[i] = side[i];
        }

        // Below 0.5 part of the side, above it part of the mid goes around the chain.
        if (blend < 0.5f)
            juce::FloatVectorOperations::multiply (side, 2.0f * blend, static_cast<int> (n));
        else if (blend > 0.5f)
            juce::FloatVectorOperations::multiply (mid, 2.0f * (1.0f - blend), static_cast<int> (n));
        // Full copy minus chain share leaves the part that goes around. At a blend of 0.25 half
        // the side enters the chain and half stays here, while the mid remainder is 0; at 0 the
        // whole side goes around.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::subtract (blendRemainder.getWritePointer (ch), midSideBuffer.getReadPointer (ch),
                                                   static_cast<int> (n));

        juce::dsp::AudioBlock<float> midSide (midSideBuffer.getArrayOfWritePointers(), 2, 0, n);
        chain->process (juce::dsp::ProcessContextReplacing<float> (midSide));

        for (size_t i = 0; i < n; ++i)
        {
            const auto m = mid[i] + keptMid[i];
            const auto s = side[i] + keptSide[i];
            left[i] = m + s;
            right[i] = m - s;
        }
    }
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    const auto inputs = processor.getTotalNumInputChannels();
    monoInput.store (inputs == 1);

    // The switch is followed before the latency is updated, so the reported value belongs to the
    // oversampler this block uses. Both come before the bypass exit, so a bypassed plug-in keeps
    // up with them too.
    followOversampling();
    updateLatency();

    tapChannelRms (buffer, inputMeter);
    const auto channels = static_cast<size_t> (juce::jmin (2, buffer.getNumChannels()));
    const auto bypassed = bypassParameter != nullptr && bypassParameter->get();
    if (bypassed || channels == 0 || buffer.getNumSamples() == 0 || chain == nullptr)
    {
        // The block leaves as it came, so the output meter shows the input level.
        tapChannelRms (buffer, outputMeter);
        return;
    }

    buffer.setNotClear();
    juce::dsp::AudioBlock<float> hostBlock (buffer.getArrayOfWritePointers(), channels, 0,
                                            static_cast<size_t> (buffer.getNumSamples()));
    // Done before any filter runs, because a recursive filter that takes in one NaN keeps it in
    // its state.
    orvane::silenceNonFiniteSamples (hostBlock);

    auto& oversampler = *oversamplers[(size_t) activeOversampler];
    // The oversampler is made for two channels; the subset keeps a mono block from running the
    // chain on an unused second one.
    auto oversampled = oversampler.processSamplesUp (hostBlock).getSubsetChannelBlock (0, channels);
    if (inputs == 1 || channels == 1)
        chain->process (juce::dsp::ProcessContextReplacing<float> (oversampled));
    else
        processMidSide (oversampled);
    oversampler.processSamplesDown (hostBlock);

    // The target is read once per block, and the gain's ramp hides the step. It runs after the way
    // down, at the host rate it was prepared for.
    outputGain.setGainLinear (targetOutputGain());
    outputGain.process (juce::dsp::ProcessContextReplacing<float> (hostBlock));

    tapChannelRms (buffer, outputMeter);
}
} // namespace tirvan
