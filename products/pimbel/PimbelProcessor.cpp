/*
 * Runs the effect chain and ties parameters, presets, DSP objects and host state together.
 * processBlock() cuts the buffer into chunks of at most the prepared size, and processChunk()
 * takes each through input gain, the effects and the blend, then width, output gain and noise.
 * prepareToPlay() has to come first, since it sizes the buffers and prepares the DSP objects. The
 * audio thread shares the echo heads with a DSP thread under dspLock and publishes the levels that
 * the editor's meters read.
 */
#include "PimbelProcessor.h"

#include "PimbelBinaryData.h"
#include "PimbelEditor.h"
#include "PimbelParameters.h"

#include "framework/core/AppSettings.h"
#include "framework/core/ResourceIndex.h"
#include "framework/core/SampleGuards.h"
#include "framework/core/StateIds.h"

#include <cmath>

namespace pimbel
{
namespace
{
/** The RMS level of one channel of the buffer's samples [start, start + n), 0 for a missing channel. */
float rmsOf (const juce::AudioBuffer<float>& buffer, int channel, int start, int n) noexcept
{
    // A chunk without samples also reads as silence.
    if (!juce::isPositiveAndBelow (channel, buffer.getNumChannels()) || n <= 0)
        return 0.0f;
    return buffer.getRMSLevel (channel, start, n);
}
} // namespace

// Construction follows the dependencies: embedded resources first, then the preset manager, then
// the DSP that refers to it, and then the gain link, which needs the manager and the parameters.
PimbelAudioProcessor::PimbelAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Properties", Parameters::createParameterLayout())
{
    const auto& ids = parameterIds();
    orvane::BinaryDataWrapper::getInstance()->addBinaryData (PimbelBinaryData::namedResourceList,
                                                            PimbelBinaryData::originalFilenames,
                                                            PimbelBinaryData::namedResourceListSize,
                                                            &PimbelBinaryData::getNamedResource);

    // The user presets live in <Documents>/Orvane Tulpex/Pimbel, one folder for every instance.
    orvane::ApplicationSettings::getInstance()->initialise ("Pimbel", orvane::companyName);
    orvane::PresetManager::Options presetOptions;
    presetOptions.titleProperty = "Name";
    presetOptions.factoryFileNameIgnoresCase = true;
    presetManager = std::make_unique<orvane::PresetManager> (apvts, presetOptions);
    presetManager->setFactoryPresetNames (factoryPresetNames());
    apvts.state.addListener (presetManager.get());
    // Loaded before the parameter listeners are added below, so these first changes do not reach
    // the preset manager through them. The gain smoothers further down start from the values of
    // this preset.
    presetManager->loadPreset ("Default");
    for (const auto& id : presetParameterIds())
        apvts.addParameterListener (id, presetManager.get());

    dsp = std::make_unique<PimbelDSP> (apvts, *presetManager);

    // The casts depend on createParameterLayout() giving the gains a float parameter type and the
    // two switches a bool one. The rest of the class uses the results directly.
    inGainParameter = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (ids.inGain));
    outGainParameter = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (ids.outGain));
    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (ids.bypass));
    autoGainParameter = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (ids.autoGain));

    // Current and target values are set together, so processing starts at the preset's gain
    // instead of ramping up to it.
    inGainSmoother.setCurrentAndTargetValue (gainOfDecibels (inGainParameter->get()));
    outGainSmoother.setCurrentAndTargetValue (gainOfDecibels (outGainParameter->get()));

    // Linked while AutoGain is off: InGain below 11 dB moves OutGain, OutGain above -11 dB moves InGain.
    orvane::AutoGain::Options linkOptions;
    linkOptions.linkWhileSwitchOn = false;
    // On the -18 to 18 dB range, 11 dB normalises to 29/36, about 0.806, and -11 dB to 7/36, about
    // 0.194.
    linkOptions.inputLimit = inGainParameter->convertTo0to1 (11.0f);
    linkOptions.outputLimit = outGainParameter->convertTo0to1 (-11.0f);
    gainLink = std::make_unique<orvane::AutoGain> (inGainParameter, outGainParameter, autoGainParameter,
                                                   &presetManager->loading, linkOptions);
    gainLink->followLoadsCountedBy (presetManager->appliedCount);
    for (const auto* id : {&ids.autoGain, &ids.inGain, &ids.outGain})
        apvts.addParameterListener (*id, gainLink.get());

    setupNoiseLoop();

    // These point to atomics owned by apvts, so the audio thread can read the values without
    // looking them up by ID.
    noiseAmount = apvts.getRawParameterValue (ids.noiseAmount);
    blendAmount = apvts.getRawParameterValue (ids.blendAmount);
    width = apvts.getRawParameterValue (ids.width);
    widthOn = apvts.getRawParameterValue (ids.widthOn);

    // Filled last, when its pointers are set; the editor's panel reaches the state, the presets
    // and the levels through this bundle.
    parts = {&apvts, presetManager.get(), this};
}

PimbelAudioProcessor::~PimbelAudioProcessor()
{
    const auto& ids = parameterIds();
    // Listeners are detached before their objects are destroyed, so a late parameter change cannot
    // call an object that is gone.
    for (const auto* id : {&ids.autoGain, &ids.inGain, &ids.outGain})
        apvts.removeParameterListener (*id, gainLink.get());
    // The link and the DSP were both built on the preset manager, so they go while it still
    // exists.
    gainLink.reset();
    dsp.reset();
    for (const auto& id : presetParameterIds())
        apvts.removeParameterListener (id, presetManager.get());
    apvts.state.removeListener (presetManager.get());
}

// If the embedded file cannot be read, this returns with the loop buffer untouched, and
// readNoise() gives silence for an empty loop.
void PimbelAudioProcessor::setupNoiseLoop()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The last argument makes the stream read the embedded bytes in place instead of copying them,
    // which works because they last as long as the program.
    auto stream = std::make_unique<juce::MemoryInputStream> (PimbelBinaryData::pimbel_chorus_background_noise_loop_wav,
                                                             (size_t)PimbelBinaryData::pimbel_chorus_background_noise_loop_wavSize,
                                                             false);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->sampleRate <= 0.0)
        return;

    // At most 2,880,000 samples are kept, one minute at 48 kHz. Taking the minimum in 64 bits
    // before the cast keeps a very long file from overflowing the int.
    const auto length = (int)std::min<juce::int64> (reader->lengthInSamples, (juce::int64)48000 * 60);
    noiseLoop.setSize (2, length);
    // JUCE copies the left channel to the right one when the right is not requested, so a mono
    // file fills both and readNoise() can read channel 1 in either case.
    reader->read (&noiseLoop, 0, length, 0, true, reader->numChannels > 1);
    noiseLoopRate = reader->sampleRate;
}

// Input and output have to match, both mono or both stereo, because the chain works in place on
// one buffer.
bool PimbelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo())
           && layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorEditor* PimbelAudioProcessor::createEditor()
{
    return new PimbelAudioProcessorEditor (*this);
}

double PimbelAudioProcessor::getTailLengthSeconds() const
{
    const auto& ids = parameterIds();
    const auto plain = [this] (const juce::String& id) { return apvts.getRawParameterValue (id)->load(); };

    double tail = plain (ids.reverbOn) >= 0.5f ? 2.5 : 0.0; // the impulse response's length
    if (dsp != nullptr)
    {
        // Each round through a head loses 20 log10 (0.8 x intensity gain) dB; count rounds to -60 dB.
        const auto echo = dsp->getLongestEchoSeconds();
        // "Single" removes the feedback, so the loop gain is 0 and one round is counted. Otherwise
        // the gain is at most 0.8, as the intensity range ends at 0 dB, which keeps the logarithm
        // below negative.
        const auto loopGain = plain (ids.single) != 0.0f ? 0.0f : 0.8f * gainOfDecibels (plain (ids.delayIntensity));
        // At 0 dB intensity a round loses about 1.94 dB, and 60 / 1.94 rounds up to 31. An echo of
        // 0.5 s then adds 0.5 x 32 = 16 s to the tail.
        const auto rounds = loopGain > 0.0f ? std::ceil (-60.0 / (20.0 * std::log10 ((double)loopGain))) : 1.0;
        tail += echo * (1.0 + rounds);
    }
    return juce::jmin (tail, 300.0);
}

// The size is held twice: in atomics for this session and as properties in the state. The null
// argument keeps a resize out of any undo history.
void PimbelAudioProcessor::setEditorSize (int newWidth, int newHeight)
{
    editorWidth.store (newWidth);
    editorHeight.store (newHeight);
    apvts.state.setProperty ("Width", newWidth, nullptr);
    apvts.state.setProperty ("Height", newHeight, nullptr);
}

//==============================================================================
void PimbelAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    presetManager->writeHostState (destination);
}

void PimbelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    std::optional<orvane::EditorSize> size;
    const auto limits = orvane::EditorSizeLimits::halfToTwice (designWidth, designHeight);
    // A rejected state ends the call here, with the editor size and the output gain flag
    // unchanged.
    if (!presetManager->restoreHostState (data, sizeInBytes, limits, size))
        return;

    // A missing size becomes a default one, and a size counts only when both sides are positive,
    // so width and height are taken together or not at all.
    const auto restored = size.value_or (orvane::EditorSize{});
    if (restored.width > 0 && restored.height > 0)
    {
        editorWidth.store (restored.width);
        editorHeight.store (restored.height);
    }
    // The output gain takes its restored value at the next block, on the audio thread.
    outGainRestored.store (true);
}

//==============================================================================
void PimbelAudioProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    // The rate is a divisor for noiseStep below, so a rate of zero or less is replaced by 44100.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maximumBlock = juce::jmax (1, samplesPerBlock);
    // processChunk() builds its block with no more channels than this, the number the DSP objects
    // are prepared for.
    preparedChannels = juce::jlimit (1, 2, getTotalNumOutputChannels());
    const juce::dsp::ProcessSpec spec{sampleRate, (juce::uint32)maximumBlock, (juce::uint32)preparedChannels};
    auto& d = *dsp;

    d.chorus.prepare (spec);
    d.chorusMixer.prepare (spec);
    {
        // The DSP thread clears heads under the same lock; a mode change still pending is taken
        // now, so the first block runs its heads.
        const juce::ScopedLock lock (d.dspLock);
        for (auto& head : d.echoHeads)
            head->prepare (spec);
        d.sonsHead->prepare (spec);
        d.applyPendingMode();
    }
    // An export's prepare and its blocks wait for the response once.
    auto wait = orvane::WaitBudget::forPrepare (isNonRealtime());
    d.convolution.prepare (spec, &wait);
    d.reverbMixer.prepare (spec);
    d.bassEq->prepare (spec);
    d.trebleEq->prepare (spec);
    d.blendMixer.prepare (spec);
    d.distortion->prepare (spec);
    d.compressor.prepare (spec);
    d.compressor.reset();
    d.compressorMixer.prepare (spec);

    // The ramp length is a number of getNextValue() calls, and processChunk() makes one call per
    // chunk, so a gain change is spread over chunks and not over samples.
    inGainSmoother.reset (smootherSteps);
    inGainSmoother.setCurrentAndTargetValue (gainOfDecibels (inGainParameter->get()));
    outGainSmoother.reset (smootherSteps);
    outGainSmoother.setCurrentAndTargetValue (gainOfDecibels (outGainParameter->get()));
    // The smoother has just taken the current gain, so a request left by an earlier restore is
    // already met.
    outGainRestored.store (false);

    // Allocated here so the audio thread does not have to; readNoise() writes at most maximumBlock
    // samples into it.
    noiseBuffer.setSize (2, maximumBlock, false, true, false);
    // A loop recorded at 44100 Hz and played at 48000 Hz advances by 0.91875 loop samples per
    // output sample, which keeps its pitch.
    noiseStep = noiseLoopRate > 0.0 ? noiseLoopRate / sampleRate : 1.0;

    widener.prepare (sampleRate);
}

// Drops the signal held in the effects. The gain smoothers and the position in the noise loop keep
// their values.
void PimbelAudioProcessor::reset()
{
    auto& d = *dsp;
    d.chorus.reset();
    d.chorusMixer.reset();
    {
        // Every head, whatever the mode; while the DSP thread holds the lock, the next block
        // clears them before it runs any.
        const juce::ScopedTryLock lock (d.dspLock);
        if (lock.isLocked())
            d.clearEveryHead();
        else
            d.headsClearPending.store (true, std::memory_order_release);
    }
    d.convolution.reset();
    d.reverbMixer.reset();
    d.bassEq->reset();
    d.trebleEq->reset();
    d.blendMixer.reset();
    d.distortion->reset();
    d.compressor.reset();
    d.compressorMixer.reset();
    widener.reset();
}

void PimbelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Decaying tails shrink into denormal numbers, which are slow on many processors; within this
    // scope they count as zero.
    juce::ScopedNoDenormals noDenormals;
    // Output channels without a matching input may hold leftover data, so they are silenced first.
    for (auto ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // A maximumBlock of zero would also keep the chunk loop below from advancing.
    if (maximumBlock <= 0 || buffer.getNumChannels() == 0 || buffer.getNumSamples() == 0)
        return;

    // A sample that is not a finite number would ring on in the echoes and the reverb: it enters as silence.
    orvane::silenceNonFiniteSamples (juce::dsp::AudioBlock<float> (buffer));

    // exchange() reads and clears the flag in one step, so a restore is taken once, and the gain
    // jumps to its value instead of ramping.
    if (outGainRestored.exchange (false))
        outGainSmoother.setCurrentAndTargetValue (gainOfDecibels (outGainParameter->get()));

    // A host's reset that found the heads' lock taken clears them before this block's audio.
    dsp->serveHeadsClear (isNonRealtime());

    // The reverb's response arrives whether or not the reverb is on (offline, waited for).
    blockWait.startRound();
    dsp->convolution.serviceLoads (isNonRealtime() ? &blockWait : nullptr);

    // A block longer than prepared is processed in prepared-size pieces.
    for (int start = 0; start < buffer.getNumSamples(); start += maximumBlock)
        processChunk (buffer, start, juce::jmin (maximumBlock, buffer.getNumSamples() - start));
}

void PimbelAudioProcessor::setMeters (const juce::AudioBuffer<float>& buffer, int start, int n, int first) noexcept
{
    const auto left = rmsOf (buffer, 0, start, n);
    // A mono signal shows the same level on both sides. The argument first is 0 for the input pair
    // and 2 for the output pair.
    const auto right = buffer.getNumChannels() == 2 ? rmsOf (buffer, 1, start, n) : left;
    levels[(size_t)first].store (left);
    levels[(size_t)first + 1].store (right);
}

// With 512 samples prepared, a buffer of 1000 arrives here as chunks of 512 and 488. Gains and mix
// amounts are read once per chunk and stay constant within it.
void PimbelAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    auto& d = *dsp;
    const auto& ids = parameterIds();
    juce::ignoreUnused (ids);
    const auto channels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    const auto bypassed = bypassParameter->get();

    // The target follows the parameter in bypass too, but the current value moves only with
    // getNextValue() below, so a ramp pauses while bypassed.
    inGainSmoother.setTargetValue (gainOfDecibels (inGainParameter->get()));

    if (bypassed)
    {
        setMeters (buffer, start, n, 0);
    }
    else
    {
        const auto g = inGainSmoother.getNextValue();
        buffer.applyGain (start, n, g);
        setMeters (buffer, start, n, 0);

        juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t)channels, (size_t)start, (size_t)n);
        const juce::dsp::ProcessContextReplacing<float> context (block);
        // The dry copy is taken after the input gain and before the distortion, so the blend fades
        // the effects but keeps the gain.
        d.blendMixer.pushDrySamples (block);

        d.distortion->process (context);

        // The uncompressed signal is kept here, so the compressor's output can be mixed with it
        // afterwards.
        d.compressorMixer.pushDrySamples (block);
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* samples = block.getChannelPointer (ch);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                samples[i] = d.compressor.processSample ((int)ch, samples[i]);
        }
        d.compressorMixer.mixWetSamples (block);

        // A switch counts as on from 0.5. While it is off the stage is skipped, and the block
        // passes on unchanged.
        if (EchoHead::plain (d.chorusOn) >= 0.5f)
        {
            d.chorusMixer.pushDrySamples (block);
            d.chorus.process (context);
            d.chorusMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, EchoHead::plain (d.chorusIntensity)));
            d.chorusMixer.mixWetSamples (block);
        }

        if (EchoHead::plain (d.echoOn) >= 0.5f)
        {
            const auto runHeads = [&d, &block] (int mode)
            {
                // The mode's list holds head numbers counted from 1, and a 0 marks an unused
                // place. The chosen heads run one after another on the same block.
                for (const auto head : PimbelDSP::headsOfMode (mode))
                    if (head > 0)
                        d.echoHeads[(size_t)head - 1]->process (block);
            };

            if (isNonRealtime())
            {
                // Offline the block waits for the lock and takes a pending mode change itself.
                const juce::ScopedLock lock (d.dspLock);
                d.applyPendingMode();
                runHeads (d.currentEchoMode.load());
            }
            else
            {
                const auto mode = d.currentEchoMode.load();
                // The audio thread does not wait here: while the DSP thread holds the lock, this
                // chunk goes on without these heads.
                const juce::ScopedTryLock lock (d.dspLock);
                if (lock.isLocked())
                    runHeads (mode);
            }
        }

        if (EchoHead::plain (d.sonsOn) >= 0.5f)
            d.sonsHead->process (block);

        if (EchoHead::plain (d.reverbOn) >= 0.5f)
        {
            // The dry copy has to be taken before the convolution works on the block in place.
            d.reverbMixer.pushDrySamples (block);
            d.convolution.process (block);
            d.reverbMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, EchoHead::plain (d.reverbAmount)));
            d.reverbMixer.mixWetSamples (block);
        }

        // Both tone stages come before the blend is mixed, so they shape the processed signal and
        // leave the dry copy alone.
        d.bassEq->process (context);
        d.trebleEq->process (context);

        d.blendMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, EchoHead::plain (d.blendAmount)));
        d.blendMixer.mixWetSamples (block);
    }

    if (EchoHead::plain (widthOn) >= 0.5f)
        processWidth (buffer, start, n);

    outGainSmoother.setTargetValue (gainOfDecibels (outGainParameter->get()));
    // Noise is read in bypass as well, so the loop keeps moving, although it is added to the
    // output only when the effect is active.
    readNoise (n, buffer.getNumChannels() == 1 ? 1 : 2);

    if (bypassed)
    {
        setMeters (buffer, start, n, 2);
        return;
    }

    // The output meter is read between the gain and the noise, so it leaves the noise out, and
    // OutGain does not scale the noise.
    buffer.applyGain (start, n, outGainSmoother.getNextValue());
    setMeters (buffer, start, n, 2);
    for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
        buffer.addFrom (ch, start, noiseBuffer, ch, 0, n);
}

void PimbelAudioProcessor::processWidth (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    // The blend and the shelf's gain in dB are both 0.9 of "Width".
    const auto w = 0.9f * EchoHead::plain (width);
    // With "Width" at 0.5 both values are 0.45. The shelf is set before the channel check, so it
    // follows the parameter on a mono buffer too, although only a stereo one is widened.
    widener.setShelfDecibels (w);
    if (buffer.getNumChannels() != 2)
        return;

    widener.process (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start), n, w);
    widener.flushTinyStates();
}

void PimbelAudioProcessor::readNoise (int n, int channels) noexcept
{
    // Clearing first means an empty loop leaves silence for the caller to add. The caller keeps n
    // within the size allocated in prepareToPlay().
    noiseBuffer.clear (0, n);
    const auto length = noiseLoop.getNumSamples();
    if (length <= 0)
        return;

    // The blend scales the noise too, so at 0 there is none. With the noise at -36 and the blend
    // at 1, the factor is about 0.016.
    const auto scale = gainOfDecibels (EchoHead::plain (noiseAmount)) * EchoHead::plain (blendAmount);
    for (int i = 0; i < n; ++i)
    {
        // Linear interpolation through the loop at the loop's rate over the processing rate.
        const auto index = (int)noisePosition;
        // The last sample is followed by the first one, so the interpolation runs across the
        // loop's seam.
        const auto next = index + 1 < length ? index + 1 : 0;
        const auto frac = (float)(noisePosition - index);
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* loop = noiseLoop.getReadPointer (ch);
            // At position 10.25 the result is three quarters of sample 10 plus one quarter of
            // sample 11, times the scale.
            noiseBuffer.setSample (ch, i, (loop[index] + (loop[next] - loop[index]) * frac) * scale);
        }
        noisePosition += noiseStep;
        // One subtraction is enough as long as a step is shorter than the loop. It keeps the
        // fraction, so playback stays in time over many rounds.
        if (noisePosition >= length)
            noisePosition -= length;
    }
}
} // namespace pimbel
