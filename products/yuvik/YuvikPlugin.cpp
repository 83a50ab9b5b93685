/*
 * Runs the compressor's audio path, its meters and a bypass that keeps the latency. The
 * constructor describes the product to the frame; bindParameters then has to precede
 * connectParameters, which uses the bound pointers to build the compressor and equaliser.
 * prepareToPlay sizes the buffers and must come before processBlock, which otherwise returns at
 * once. Each block is measured, copied dry, raised to the higher rate, processed in place and
 * brought back down; applyBypass then chooses between that result and the delayed dry copy.
 */
#include "YuvikPlugin.h"

#include "YuvikBinaryData.h"

#include "framework/core/SampleGuards.h"
#include "framework/effects/filters/EqPresetDocument.h"

#include <cmath>

namespace yuvik
{
namespace
{
// The argument 2 and oversamplingFactor (4) describe the same four-times path. Change them
// together, because sideBuffer is sized from the constant.
std::unique_ptr<orvane::Oversampler> makeOversampler (int channels)
{
    return std::make_unique<orvane::Oversampler> (juce::jmax (1, channels), 2,
                                                  orvane::Oversampler::Filter::halfBandFIREquiripple, true, false);
}

// Uses 10^(dB/20), so -5 dB gives about 0.562. At -100 dB and below the gain is exactly 0, which
// also catches a NaN because the comparison fails.
float decibelsToGain (float db) noexcept
{
    return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

// The floor of -100 dB keeps the logarithm away from 0. Two silent levels therefore differ by 0
// dB, where minus infinity less itself would give NaN.
float levelDb (float level) noexcept
{
    return level > 0.0f ? juce::jmax (20.0f * std::log10 (level), -100.0f) : -100.0f;
}

float plainValue (const juce::RangedAudioParameter* parameter) noexcept
{
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

/** The equaliser documents by mode. */
const char* const equaliserDocuments[] = {"smoothInput.preset", "pumpInput.preset", "lofiInput.preset",
                                          "mixbusInput.preset"};
} // namespace

float blockRms (const float* samples, int numSamples) noexcept
{
    if (samples == nullptr || numSamples <= 0)
        return 0.0f;
    // Double precision keeps quiet samples from vanishing against a large running sum.
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * (double) samples[i];
    return static_cast<float> (std::sqrt (sum / numSamples));
}

// The index moves before the write, so the first call fills slot 1 and the tenth wraps to slot 0.
// By that first publication the ring is full, and dividing by the length gives a true mean. The
// sides are averaged separately and the larger mean wins.
void MeterWindow::push (float inLeft, float inRight, float outLeft, float outRight, VUMeterState& state) noexcept
{
    if (++index >= length)
        index = 0;
    inputLeft.push (index, inLeft);
    inputRight.push (index, inRight);
    outputLeft.push (index, outLeft);
    outputRight.push (index, outRight);
    if (index == 0)
    {
        state.inputShown.exchange (juce::jmax (inputLeft.sum / length, inputRight.sum / length));
        state.outputShown.exchange (juce::jmax (outputLeft.sum / length, outputRight.sum / length));
    }
}

//==============================================================================
YuvikPlugin::YuvikPlugin (juce::AudioProcessor& owner) : FramePlugin (owner), oversampler (makeOversampler (2))
{
    // The ramp is counted in samples at the prepared rate of 16 x, but the gains run at 4 x, so
    // 0.05 s set here lasts about 0.2 s in the audio.
    inputGain.setRampDurationSeconds (0.05);
    outputGain.setRampDurationSeconds (0.05);
    mainMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);

    const auto& ids = parameterIds();
    autoGainSetup.inputId = ids.inGain.toString();
    autoGainSetup.outputId = ids.outGain.toString();
    autoGainSetup.switchId = ids.autoGain.toString();
    autoGainSetup.options = orvane::AutoGain::Options::mirroringPlainValues();

    orvane::FrameDefinition definition;
    definition.files = {YuvikBinaryData::namedResourceList, YuvikBinaryData::originalFilenames,
                        YuvikBinaryData::namedResourceListSize, &YuvikBinaryData::getNamedResource};
    definition.layout = Parameters::createParameterLayout;
    definition.factoryPresetNames = factoryPresetNames();
    definition.readOutParameterIds = {ids.grValue.toString()};
    // Called from this constructor body because virtual calls made in the base constructor would
    // not reach this class's overrides, and the members they fill would not exist yet.
    runFrameConstruction (definition);
    // inGain is null until bindParameters has assigned it, so the pointer is copied after the
    // frame construction.
    driveStage.morphParameter = inGain;
    setInitialLatency();
}

YuvikPlugin::~YuvikPlugin()
{
    // The compressor listens to parameters of the state: it goes first.
    morphCompressor.reset();
}

void YuvikPlugin::bindParameters()
{
    const auto& ids = parameterIds();
    const auto find = [this] (const juce::Identifier& id) { return state->getParameter (id.toString()); };
    blendAmount = find (ids.blendAmount);
    width = find (ids.width);
    inGain = find (ids.inGain);
    outGain = find (ids.outGain);
    bypass = find (ids.bypass);
    autoGainSwitch = find (ids.autoGain);
    mode = find (ids.mode);
    grValue = find (ids.grValue);
}

void YuvikPlugin::connectParameters()
{
    const auto& ids = parameterIds();
    auto* speed = state->getParameter (ids.speed.toString());
    auto* ratio = state->getParameter (ids.ratio.toString());
    // If one of the three parameters is missing, the compressor stays null and the other methods
    // skip it.
    if (speed != nullptr && ratio != nullptr && mode != nullptr)
        morphCompressor = std::make_unique<MorphCompressor> (*speed, *ratio, *mode, morphedValues);

    setupAutoGain();

    orvane::filters::BleedBandOptions options;
    options.law = orvane::filters::MorphLaw::fourPoint;
    options.normalisedMorph = true;
    options.modeParameter = mode;
    // One band list per mode, so list 0 belongs to SMOOTH and list 3 to MIXBUS. This count, the
    // loop bound and the length of equaliserDocuments must agree.
    options.numBandLists = 4;
    inputEqualiser = std::make_unique<orvane::filters::BleedBand> (inGain, options);
    for (int list = 0; list < 4; ++list)
        orvane::filters::loadEqPreset (*inputEqualiser, equaliserDocuments[list], list);
}

void YuvikPlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    FramePlugin::prepareToPlay (sampleRate, maximumBlockSize);

    // An unusable rate falls back to 44.1 kHz, and the block and channel counts are held to at
    // least 1, so the sizes below cannot become zero or negative.
    hostRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const auto block = juce::jmax (1, maximumBlockSize);
    preparedChannels = juce::jlimit (1, 2, processor.getTotalNumOutputChannels());

    if (oversampler->getNumChannels() != preparedChannels)
        oversampler = makeOversampler (preparedChannels);
    oversampler->initProcessing ((size_t) block);

    // A host at 48 kHz with 512 samples gives 768 kHz and 8192 samples. A block really holds 2048
    // samples at the 4 x rate, so it fits the prepared size.
    preparedSpec = {hostRate * preparedRateFactor, (juce::uint32) (block * preparedRateFactor),
                    (juce::uint32) preparedChannels};
    driveStage.modeTable = &driveTables()[(size_t) modeIndexOf (mode)];
    driveStage.prepare (preparedSpec);
    if (inputEqualiser != nullptr)
        inputEqualiser->prepare (preparedSpec);
    // Gains and blend start at their targets (a prepare snaps every ramp to its target).
    mainMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, plainValue (blendAmount)));
    inputGain.setGainLinear (decibelsToGain (plainValue (inGain)));
    outputGain.setGainLinear (decibelsToGain (plainValue (outGain)));
    mainMixer.prepare (preparedSpec);
    inputGain.prepare (preparedSpec);
    outputGain.prepare (preparedSpec);
    if (morphCompressor != nullptr)
        morphCompressor->prepare (preparedSpec);
    // The shelf's coefficients are set once here so that its state is sized for them; every
    // block sets them again in place.
    *sideShelf.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (
        hostRate, juce::jmin (0.5 * hostRate, 6874.0), 0.71f, std::pow (10.0f, plainValue (width) * 0.9f / 20.0f));
    sideShelf.reset();

    // The length of dryCopy is also the cap on how many samples processBlock handles per call.
    dryCopy.setSize (preparedChannels, block);
    sideBuffer.setSize (1, block * oversamplingFactor);
    // The ring's length is the delay: 60 slots return each sample 60 samples later, matching the
    // reported latency.
    bypassDelay.setSize (preparedChannels, latencySamples);
    bypassDelay.clear();
    bypassDelayIndex = 0;
    // Starts at the switch's present state, so the first block does not fade.
    bypassMix = plainValue (bypass) >= 0.5f ? 1.0f : 0.0f;
}

// Resetting the gains also ends running ramps at their targets. The bypass state and the meter
// window are left as they are.
void YuvikPlugin::forgetPastAudio() noexcept
{
    FramePlugin::forgetPastAudio();
    if (oversampler != nullptr)
        oversampler->reset();
    driveStage.reset();
    if (inputEqualiser != nullptr)
        inputEqualiser->reset();
    if (morphCompressor != nullptr)
        morphCompressor->reset();
    sideShelf.reset();
    mainMixer.reset();
    inputGain.reset();
    outputGain.reset();
    bypassDelay.clear();
    bypassDelayIndex = 0;
}

// Needs two channels. The shelved difference is added at full weight where plain mid/side would
// use half, then blended in by w. With left 1, right 0, w 0.45 and a flat shelf: mid 0.5, side -1,
// so l = 1.5 and r = -0.5, and the outputs are 1.225 and -0.225. The sum of the channels stays 1,
// and equal channels are left alone once the shelf has settled.
void YuvikPlugin::processWidth (const juce::dsp::AudioBlock<float>& block, int numHostSamples) noexcept
{
    juce::ignoreUnused (numHostSamples);
    // Runs from 0 to 0.9 and serves twice, as the shelf's gain in dB and as the blend weight.
    // prepareToPlay uses the same product, written as 0.9.
    const auto w = plainValue (width) * 0.2f * 4.5f;
    *sideShelf.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (
        hostRate, juce::jmin (0.5 * hostRate, 6874.0), 0.71f, std::pow (10.0f, w / 20.0f));

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    auto* side = sideBuffer.getWritePointer (0);
    const auto n = juce::jmin ((int) block.getNumSamples(), sideBuffer.getNumSamples());
    for (int i = 0; i < n; ++i)
        side[i] = sideShelf.processSample (right[i] - left[i]);
    for (int i = 0; i < n; ++i)
    {
        const auto mid = 0.5f * (left[i] + right[i]);
        const auto l = mid - side[i], r = mid + side[i];
        left[i] = (1.0f - w) * left[i] + w * l;
        right[i] = (1.0f - w) * right[i] + w * r;
    }
}

void YuvikPlugin::applyBypass (juce::AudioBuffer<float>& buffer, int channels, int numSamples) noexcept
{
    // The dry copy runs through the latency delay every block, so a bypassed output keeps the timing.
    const auto length = bypassDelay.getNumSamples();
    auto index = bypassDelayIndex;
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* ring = bypassDelay.getWritePointer (ch);
        auto* dry = dryCopy.getWritePointer (ch);
        // Each channel has its own ring but starts from the same slot, so the channels stay
        // aligned.
        index = bypassDelayIndex;
        for (int i = 0; i < numSamples; ++i)
        {
            // Reading before writing makes the delay the full ring length; the other order would
            // return the sample just stored.
            const auto delayed = ring[index];
            ring[index] = dry[i];
            dry[i] = delayed;
            if (++index >= length)
                index = 0;
        }
    }
    bypassDelayIndex = index;

    const auto target = plainValue (bypass) >= 0.5f ? 1.0f : 0.0f;
    // Leaves the processed output untouched while bypass is off and settled. The ring has already
    // advanced, so a later switch finds current audio in it.
    if (target == bypassMix && target == 0.0f)
        return;

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = buffer.getWritePointer (ch);
        const auto* dry = dryCopy.getReadPointer (ch);
        if (target == bypassMix)
        {
            juce::FloatVectorOperations::copy (out, dry, numSamples);
            continue;
        }
        // A switch fades over the block rather than clicking.
        for (int i = 0; i < numSamples; ++i)
        {
            // Counting from i + 1 lands exactly on the target at the last sample: four samples
            // from 0 to 1 give 0.25, 0.5, 0.75 and 1.
            const auto mix = bypassMix + (target - bypassMix) * (float) (i + 1) / (float) numSamples;
            out[i] = (1.0f - mix) * out[i] + mix * dry[i];
        }
    }
    bypassMix = target;
}

void YuvikPlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = juce::jmin (buffer.getNumSamples(), dryCopy.getNumSamples());
    const auto channels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    // Before the first prepareToPlay preparedChannels is 0, so this also stops a block that comes
    // too early.
    if (channels <= 0 || oversampler == nullptr)
        return;

    juce::dsp::AudioBlock<float> hostBlock (buffer.getArrayOfWritePointers(), (size_t) channels, (size_t) numSamples);
    // Comes before the dry copy and the filters, because one NaN would stay in a recursive
    // filter's state and in the bypass delay.
    orvane::silenceNonFiniteSamples (hostBlock);

    const auto twoChannels = buffer.getNumChannels() == 2 && channels == 2;
    const auto inLeft = numSamples > 0 ? blockRms (buffer.getReadPointer (0), numSamples) : 0.0f;
    const auto inRight = twoChannels && numSamples > 0 ? blockRms (buffer.getReadPointer (1), numSamples) : inLeft;
    meterState.inputLeft.exchange (inLeft);
    meterState.inputRight.exchange (inRight);

    const auto blend = plainValue (blendAmount);
    const auto bypassed = plainValue (bypass) >= 0.5f;

    for (int ch = 0; ch < channels; ++ch)
        dryCopy.copyFrom (ch, 0, buffer, ch, 0, numSamples);

    auto gr = 0.0f;
    if (numSamples > 0)
    {
        auto up = oversampler->processSamplesUp (hostBlock);
        juce::dsp::ProcessContextReplacing<float> context (up);
        // The dry signal is taken after upsampling and before the input gain, so it passes through
        // the same downsampling filter as the wet signal and stays aligned with it.
        mainMixer.pushDrySamples (up);

        inputGain.setGainLinear (decibelsToGain (plainValue (inGain)));
        inputGain.process (context);

        driveStage.modeTable = &driveTables()[(size_t) modeIndexOf (mode)];
        driveStage.configure (inGain != nullptr ? inGain->getValue() : 0.0f);
        driveStage.process (context);

        if (inputEqualiser != nullptr)
            inputEqualiser->process (context);

        // Measured ahead of the width stage, so on stereo the read-out includes the level change
        // made there as well as the compressor's.
        const auto before0 = blockRms (up.getChannelPointer (0), numSamples);
        const auto before1 = up.getNumChannels() == 2 ? blockRms (up.getChannelPointer (1), numSamples) : 0.0f;

        if (up.getNumChannels() == 2)
            processWidth (up, numSamples);

        if (morphCompressor != nullptr)
        {
            morphCompressor->applyPending();
            morphCompressor->process (context);
        }

        // Level after minus level before: -10 dB falling to -16 dB gives -6. On stereo the lower
        // figure wins, so -6 and -3 report -6.
        gr = levelDb (blockRms (up.getChannelPointer (0), numSamples)) - levelDb (before0);
        if (up.getNumChannels() == 2)
            gr = juce::jmin (gr, levelDb (blockRms (up.getChannelPointer (1), numSamples)) - levelDb (before1));

        outputGain.setGainLinear (decibelsToGain (plainValue (outGain)));
        outputGain.process (context);

        mainMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, blend));
        mainMixer.mixWetSamples (up);

        oversampler->processSamplesDown (hostBlock);
    }

    if (bypassed || ! std::isfinite (gr))
        gr = 0.0f;
    gainReduction.set (gr);
    if (grValue != nullptr)
        grValue->setValueNotifyingHost (gr / -60.0f * 10.0f);

    applyBypass (buffer, channels, numSamples);

    // Taken after the bypass, so the output meters show what leaves the plug-in.
    const auto outLeft = numSamples > 0 ? blockRms (buffer.getReadPointer (0), numSamples) : 0.0f;
    const auto outRight = twoChannels && numSamples > 0 ? blockRms (buffer.getReadPointer (1), numSamples) : outLeft;
    meterState.outputLeft.exchange (outLeft);
    meterState.outputRight.exchange (outRight);
    // An empty block counts as one of level 0 and moves the window too.
    meterWindow.push (inLeft, inRight, outLeft, outRight, meterState);
}
} // namespace yuvik
