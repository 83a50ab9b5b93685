#include "RendavoProcessor.h"

#include "RendavoBinaryData.h"
#include "RendavoEditor.h"

#include "framework/core/AppSettings.h"
#include "framework/core/AutoGain.h"
#include "framework/core/OfflineWait.h"
#include "framework/core/Parameters.h"
#include "framework/core/ResourceIndex.h"

#include <cmath>

namespace rendavo
{
namespace
{
/** Registers the embedded files on every construction: the index takes them once, and again when
    a host let go of every instance and JUCE deleted the index with them. */
void registerResources()
{
    if (auto* index = orvane::BinaryDataWrapper::getInstance())
        index->addBinaryData (RendavoBinaryData::namedResourceList, RendavoBinaryData::originalFilenames,
                              RendavoBinaryData::namedResourceListSize, RendavoBinaryData::getNamedResource);
}

/** The RMS of a channel over the block, in double. */
float rmsOf (const float* samples, size_t numSamples) noexcept
{
    if (numSamples == 0)
        return 0.0f;
    double sum = 0.0;
    for (size_t i = 0; i < numSamples; ++i)
        sum += static_cast<double> (samples[i]) * static_cast<double> (samples[i]);
    return static_cast<float> (std::sqrt (sum / static_cast<double> (numSamples)));
}

/** Non-finite samples (NaN, infinities) enter as silence, so no filter or envelope is poisoned. */
void silenceNonFinite (juce::dsp::AudioBlock<float>& block) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            if (!std::isfinite (samples[i]))
                samples[i] = 0.0f;
    }
}

const juce::StringArray& listenedParameters()
{
    static const juce::StringArray ids{ParameterIds::AutoGain,    ParameterIds::InGain,
                                       ParameterIds::OutGain,     ParameterIds::DecadeSelection,
                                       ParameterIds::BlendAmount, ParameterIds::NoiseAmount};
    return ids;
}
} // namespace

/** Runs the decade switches the parameter listener asks for (on any thread), and writes a restore's
    name and size into the state tree, on the message thread. */
class RendavoAudioProcessor::SwitchPoll final : public juce::Timer
{
public:
    explicit SwitchPoll (RendavoAudioProcessor& processorToUse) : processor (processorToUse)
    {
        startTimer (switchPollMilliseconds);
    }
    ~SwitchPoll() override { stopTimer(); }

    void timerCallback() override
    {
        processor.writeOwedTree();
        if (processor.switchRequested.exchange (false))
            processor.triggerAsyncUpdate();
    }

private:
    RendavoAudioProcessor& processor;
};

RendavoAudioProcessor::RendavoAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters ((registerResources(), *this), nullptr, "Properties", createParameterLayout())
{
    // The 50s column in every record, except the second peak's quality and the makeup; both
    // compressors with automatic gain.
    for (auto& record : compressorSettings)
    {
        decades::store (decades::column (0), record, distortionSettings, eqSettings);
        record.stereoCompMakeup.store (1.16f);
        record.stereoCompAutoGain.store (true);
    }
    eqSettings.peakQuality2.store (0.94f);

    bypassValue = parameters.getRawParameterValue (ParameterIds::Bypass);
    autoGainValue = parameters.getRawParameterValue (ParameterIds::AutoGain);
    inGainValue = parameters.getRawParameterValue (ParameterIds::InGain);
    outGainValue = parameters.getRawParameterValue (ParameterIds::OutGain);
    compressorMixValue = parameters.getRawParameterValue (ParameterIds::CompressorMix);
    decadeValue = parameters.getRawParameterValue (ParameterIds::DecadeSelection);
    blendValue = parameters.getRawParameterValue (ParameterIds::BlendAmount);
    noiseValue = parameters.getRawParameterValue (ParameterIds::NoiseAmount);
    inGainParameter = parameters.getParameter (ParameterIds::InGain);
    outGainParameter = parameters.getParameter (ParameterIds::OutGain);

    presetManager = std::make_unique<PresetManager> (parameters);
    parameters.state.addListener (&stateName);
    orvane::ApplicationSettings::getInstance()->initialise (getName(), orvane::companyName);

    for (auto& record : compressorSettings)
        record.compressorMix = compressorMixValue;

    chainA.reserve (maximumChainLength);
    chainB.reserve (maximumChainLength);
    chainOrderClient = std::make_unique<orvane::Parameters::PropertyClient> (
        parameters, chainOrderKey,
        [this] (juce::Value&)
        {
            parameterChanged (ParameterIds::DecadeSelection, std::round (decadeValue->load()));
            triggerAsyncUpdate();
        });

    eq = std::make_unique<ParametericEQ> (presetManager.get(), eqSettings, &dataWord, &bypassFlag);
    distortion =
        std::make_unique<orvane::DisotrtionEffect> (presetManager.get(), &distortionSettings, &dataWord, &bypassFlag);
    firstCompressor =
        std::make_unique<CompressorEffect> (presetManager.get(), compressorSettings[0], &dataWord, &bypassFlag);
    secondCompressor =
        std::make_unique<CompressorEffect> (presetManager.get(), compressorSettings[1], &dataWord, &bypassFlag);

    inputGain.setCurrentAndTargetValue (decibelsToLinear (inGainValue->load()));
    outputGain.setCurrentAndTargetValue (decibelsToLinear (outGainValue->load()));

    for (int decade = 0; decade < decades::count; ++decade)
        noiseNames[static_cast<size_t> (decade)] = decades::noiseFileName (decade);

    for (const auto& id : listenedParameters())
        parameters.addParameterListener (id, this);

    // InGain below 11 dB mirrors into OutGain, OutGain above -11 dB into InGain, and switching
    // AutoGain either way sets OutGain to -InGain; never while a preset or a state is applied.
    orvane::AutoGain::Options coupling;
    coupling.inputLimit = inGainParameter->convertTo0to1 (couplingLimitDb);
    coupling.outputLimit = outGainParameter->convertTo0to1 (-couplingLimitDb);
    coupling.mirrorWhenSwitchedOff = true;
    autoGainLink = std::make_unique<orvane::AutoGain> (
        dynamic_cast<juce::AudioParameterFloat*> (inGainParameter),
        dynamic_cast<juce::AudioParameterFloat*> (outGainParameter),
        dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (ParameterIds::AutoGain)),
        &presetManager->loading, coupling);
    autoGainLink->followLoadsCountedBy (presetManager->appliedCount);
    for (const auto* id : {&ParameterIds::AutoGain, &ParameterIds::InGain, &ParameterIds::OutGain})
        parameters.addParameterListener (*id, autoGainLink.get());

    switchPoll = std::make_unique<SwitchPoll> (*this);
    parameterChanged (ParameterIds::DecadeSelection, 0.0f);

    mixer.setWetLatency (static_cast<float> (dryDelaySamples));
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, blendValue->load()));
    // The output is the dry sound that much later at any blend (and bypassed): the host is told.
    setLatencySamples (dryDelaySamples);
}

RendavoAudioProcessor::~RendavoAudioProcessor()
{
    parameters.state.removeListener (&stateName);
    for (const auto& id : listenedParameters())
        parameters.removeParameterListener (id, this);
    for (const auto* id : {&ParameterIds::AutoGain, &ParameterIds::InGain, &ParameterIds::OutGain})
        parameters.removeParameterListener (*id, autoGainLink.get());
    autoGainLink.reset();
    switchPoll.reset();
    cancelPendingUpdate();
    chainOrderClient.reset();

    chainA.clear();
    chainB.clear();
    secondCompressor.reset();
    firstCompressor.reset();
    distortion.reset();
    eq.reset();
}

//==============================================================================
bool RendavoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

const juce::String RendavoAudioProcessor::getProgramName (int)
{
    const auto name = stateName.get();
    return name.isNotEmpty() ? name : juce::String ("Default");
}

void RendavoAudioProcessor::setEditorSize (int width, int height)
{
    editorWidth.store (width);
    editorHeight.store (height);
    editorSizeStored.store (true);
    parameters.state.setProperty ("Width", width, nullptr);
    parameters.state.setProperty ("Height", height, nullptr);
}

void RendavoAudioProcessor::StateName::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == juce::Identifier ("Name") && ! tree.getParent().isValid())
        set (tree.getProperty (property).toString());
}

void RendavoAudioProcessor::StateName::set (const juce::String& newName)
{
    const std::lock_guard<std::mutex> hold (lock);
    name = newName;
}

juce::String RendavoAudioProcessor::StateName::get() const
{
    const std::lock_guard<std::mutex> hold (lock);
    return name;
}

void RendavoAudioProcessor::writeOwedTree()
{
    std::optional<OwedTreeWrite> owed;
    {
        const std::lock_guard<std::mutex> hold (treeWriteLock);
        owed.swap (owedTreeWrite);
    }
    if (! owed.has_value())
        return;
    if (owed->size.has_value())
        setEditorSize (owed->size->width, owed->size->height);
    parameters.state.setProperty ("Name", owed->name, nullptr);
    presetManager->currentPresetName = owed->name;
}

juce::AudioProcessorEditor* RendavoAudioProcessor::createEditor()
{
    return new RendavoAudioProcessorEditor (*this);
}

//==============================================================================
void RendavoAudioProcessor::reset()
{
    eq->reset();
    distortion->reset();
    firstCompressor->reset();
    secondCompressor->reset();
    mixer.reset();
}

void RendavoAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    preparedBlockSize = juce::jmax (1, maximumBlockSize);
    const auto channels = static_cast<juce::uint32> (juce::jlimit (1, 2, getTotalNumInputChannels()));
    const juce::dsp::ProcessSpec spec{rate, static_cast<juce::uint32> (preparedBlockSize), channels};

    eq->prepare (spec);
    distortion->prepare (spec);
    firstCompressor->prepare (spec);
    secondCompressor->prepare (spec);

    inputGain.reset (rate, gainRampSeconds);
    outputGain.reset (rate, gainRampSeconds);
    inputGain.setCurrentAndTargetValue (decibelsToLinear (inGainValue->load()));
    outputGain.setCurrentAndTargetValue (decibelsToLinear (outGainValue->load()));

    // The audio thread is stopped: the decade's layers and its recording are made ready now, so
    // the first block plays them.
    // One longest wait for the switch and the recording together; an export's prepare and its
    // blocks wait for the recording once.
    auto wait = orvane::WaitBudget::forPrepare (isNonRealtime());
    finishPendingDecadeSwitch (wait);
    selectNoiseRecording();
    noise.setMix (isOn (bypassValue) ? 0.0f : noiseGainNow());
    noise.prepare (spec, &wait);

    mixer.prepare ({rate, static_cast<juce::uint32> (preparedBlockSize), 2});
    mixer.setWetLatency (static_cast<float> (dryDelaySamples));
    mixer.setWetMixProportion (isOn (bypassValue) ? 0.0f : juce::jlimit (0.0f, 1.0f, blendValue->load()));
    mixer.reset();
    if (getLatencySamples() != dryDelaySamples)
        setLatencySamples (dryDelaySamples);
}

void RendavoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto inputs = getTotalNumInputChannels();
    for (auto ch = inputs; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    const auto channels = static_cast<size_t> (juce::jlimit (0, 2, juce::jmin (inputs, buffer.getNumChannels())));
    if (channels == 0 || buffer.getNumSamples() == 0 || preparedBlockSize == 0)
        return;

    // Offline, the decade's layers are in place before the block is played.
    blockWait.startRound();
    if (isNonRealtime())
        finishPendingDecadeSwitch (blockWait);

    juce::dsp::AudioBlock<float> whole (buffer.getArrayOfWritePointers(), channels,
                                        static_cast<size_t> (buffer.getNumSamples()));
    const auto piece = static_cast<size_t> (preparedBlockSize);
    for (size_t start = 0; start < whole.getNumSamples(); start += piece)
        processChunk (whole.getSubBlock (start, juce::jmin (piece, whole.getNumSamples() - start)));
}

void RendavoAudioProcessor::processChunk (juce::dsp::AudioBlock<float> block) noexcept
{
    silenceNonFinite (block);
    const auto numSamples = block.getNumSamples();
    const auto stereo = block.getNumChannels() == 2;
    const auto bypassed = isOn (bypassValue);

    mixer.pushDrySamples (block);

    inputGain.setTargetValue (decibelsToLinear (inGainValue->load()));
    if (const auto gain = inputGain.getNextValue(); gain != 1.0f)
        block.multiplyBy (gain);

    const auto inLeft = rmsOf (block.getChannelPointer (0), numSamples);
    levels[0].exchange (inLeft);
    levels[1].exchange (stereo ? rmsOf (block.getChannelPointer (1), numSamples) : inLeft);

    // Take a waiting chain: the swap-pending flag is cleared and the A-in-use flag flipped as one step.
    auto state = chainState.load();
    if ((state & swapPendingBit) != 0)
        chainState.compare_exchange_strong (state, (state ^ aInUseBit) & ~swapPendingBit);

    const auto& chain = (chainState.load() & aInUseBit) != 0 ? chainA : chainB;
    const juce::dsp::ProcessContextReplacing<float> context (block);
    for (auto* layer : chain)
        layer->process (context);

    outputGain.setTargetValue (decibelsToLinear (outGainValue->load()));
    if (const auto gain = outputGain.getNextValue(); gain != 1.0f)
        block.multiplyBy (gain);

    mixer.setWetMixProportion (bypassed ? 0.0f : juce::jlimit (0.0f, 1.0f, blendValue->load()));
    mixer.mixWetSamples (block);

    const auto outLeft = rmsOf (block.getChannelPointer (0), numSamples);
    levels[2].exchange (outLeft);
    levels[3].exchange (stereo ? rmsOf (block.getChannelPointer (1), numSamples) : outLeft);

    // The decade recording: asked for here, decoded by the loop's loader, taken when ready (offline,
    // waited for).
    selectNoiseRecording();
    noise.serviceLoads (isNonRealtime() ? &blockWait : nullptr);

    // Bypass fades the noise out (and back in) with the loop's own mix ramp.
    noise.setMix (bypassed ? 0.0f : noiseGainNow());
    noise.process (block);
}

void RendavoAudioProcessor::selectNoiseRecording() noexcept
{
    const auto wanted = requestedNoiseDecade.load();
    if (wanted >= 0 && wanted != noiseDecadeInUse)
    {
        noiseDecadeInUse = wanted;
        noise.setFileName (noiseNames[static_cast<size_t> (wanted)]);
    }
}

void RendavoAudioProcessor::finishPendingDecadeSwitch (orvane::WaitBudget& wait)
{
    const auto asked = switchesAsked.load();
    if (switchesRun.load() == asked || asked == switchGivenUp)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        switchRequested.store (false);
        cancelPendingUpdate();
        handleAsyncUpdate();
        return;
    }

    // Another thread: the message thread runs the switch; a host that keeps that thread blocked
    // gets the block at the budget's deadline, and the next blocks don't wait for this switch again.
    if (! wait.waitWhile ([this] { return switchesRun.load() != switchesAsked.load(); }, [] {}))
    {
        switchGivenUp = switchesAsked.load();
        orvane::logGaveUpWaiting ("the decade switch"); // prepare or an offline block: not real time
    }
}

float RendavoAudioProcessor::noiseGainNow() const noexcept
{
    const auto gain = decibelsToLinear (noiseValue->load());
    return std::round (decadeValue->load()) == 0.0f ? gain * fiftiesNoiseGain : gain;
}

//==============================================================================
void RendavoAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == ParameterIds::DecadeSelection)
    {
        const auto decade = static_cast<int> (newValue); // truncated toward zero
        if (decade >= 0 && decade < decades::count)
            requestedNoiseDecade.store (decade);
        pendingDecade.store (decade + 1);
        requestDecadeSwitch();
        return;
    }

    // InGain, OutGain and AutoGain: the gain link (autoGainLink) couples them.
}

void RendavoAudioProcessor::requestDecadeSwitch()
{
    // From a parameter listener, on any thread: JUCE holds the parameter's listener lock meanwhile
    // (the audio thread takes it when the host automates the parameter), and posting could
    // allocate or block. The poll runs the switch on the message thread.
    ++switchesAsked;
    switchRequested.store (true);
}

void RendavoAudioProcessor::handleAsyncUpdate()
{
    switchRequested.store (false); // this run takes every switch asked for so far
    const auto asked = switchesAsked.load();
    const auto decade = pendingDecade.exchange (0);
    if (decade >= 1 && decade <= decades::count)
    {
        presetManager->loadLayer (decades::settingName (decade - 1));
        decades::store (decades::column (decade - 1), compressorSettings[0], distortionSettings, eqSettings);
        // The decade's mix is the distortion's starting point again: its drift restarts from there.
        distortion->getEngine().setMixOffset (0.0f);
    }
    rebuildChain();
    switchesRun.store (asked);
}

void RendavoAudioProcessor::rebuildChain()
{
    // Reclaim a chain the audio thread has not taken yet: once the pending flag is cleared here it
    // cannot take it, and the flags say which vector it runs.
    auto state = chainState.load();
    while ((state & swapPendingBit) != 0 && !chainState.compare_exchange_weak (state, state & ~swapPendingBit))
    {
    }
    state &= ~swapPendingBit;

    auto& idle = (state & aInUseBit) != 0 ? chainB : chainA;
    idle.clear();

    juce::StringArray tokens;
    tokens.addTokens (chainOrderClient->value.toString(), "|", {});
    for (const auto& token : tokens)
    {
        if (static_cast<int> (idle.size()) >= maximumChainLength)
            break;
        if (token == "EQ1")
            idle.push_back (eq.get());
        else if (token == "DIST1")
            idle.push_back (distortion.get());
        else if (token == "COMP1")
            idle.push_back (firstCompressor.get());
        else if (token == "COMP2")
            idle.push_back (secondCompressor.get());
    }

    chainState.fetch_or (swapPendingBit);
}

juce::StringArray RendavoAudioProcessor::getChainNames() const
{
    const auto state = chainState.load();
    const auto next = ((state & swapPendingBit) != 0) != ((state & aInUseBit) != 0);
    const auto& chain = next ? chainA : chainB;
    juce::StringArray names;
    for (const auto* layer : chain)
        names.add (layer == eq.get()                ? "EQ1"
                   : layer == distortion.get()      ? "DIST1"
                   : layer == firstCompressor.get() ? "COMP1"
                                                    : "COMP2");
    return names;
}

//==============================================================================
void RendavoAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // On the host's thread: the name and size as kept beside the tree, which is the message thread's.
    juce::XmlElement root ("Parameters");
    root.setAttribute ("Name", stateName.get());
    if (editorSizeStored.load())
    {
        root.setAttribute ("Width", juce::String (editorWidth.load()));
        root.setAttribute ("Height", juce::String (editorHeight.load()));
    }

    for (const auto& id : ParameterIds::stateOrder())
    {
        auto plain = static_cast<double> (parameters.getRawParameterValue (id)->load());
        if (id == ParameterIds::Bypass || id == ParameterIds::AutoGain)
            plain = plain >= 0.5 ? 1.0 : 0.0;
        else if (id == ParameterIds::DecadeSelection)
            plain = std::round (plain);
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", id);
        child->setAttribute ("value", plain);
        if (const auto* parameter = parameters.getParameter (id))
            if (const auto value = orvane::Parameters::hostValueToSave (*parameter, static_cast<float> (plain)))
                child->setAttribute (orvane::Parameters::hostValueAttribute, *value);
    }
    root.setAttribute ("Dirty", presetManager->dirty.load() ? 1 : 0);
    copyXmlToBinary (root, destination);
}

void RendavoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Restored as every host state is (the preset manager's loading flag raised, the restore
    // counted), in Rendavo's own form: each named parameter's value, the editor's size, the name.
    presetManager->restoreHostState (
        data, sizeInBytes,
        [this] (const juce::ValueTree& tree)
        {
            for (const auto& child : tree)
            {
                if (!child.hasType ("PARAM"))
                    continue;
                auto* parameter = parameters.getParameter (child.getProperty ("id").toString());
                const auto stored = static_cast<double> (child.getProperty ("value"));
                if (parameter == nullptr || !std::isfinite (stored))
                    continue;
                const auto hostValue = orvane::Parameters::hostValueToRestore (
                    *parameter, child.getProperty ("value"),
                    child.getProperty (orvane::Parameters::hostValueAttribute));
                parameter->setValueNotifyingHost (
                    hostValue.value_or (parameter->convertTo0to1 (static_cast<float> (stored))));
            }

            std::optional<orvane::EditorSize> size;
            if (tree.hasProperty ("Width"))
            {
                const auto limits = orvane::EditorSizeLimits::halfToTwice (designWidth, designHeight);
                size = limits.constrain (tree.getProperty ("Width"), tree.getProperty ("Height"));
            }

            // The name and size are the host's at once; the state tree, which JUCE's
            // parameter-state timer and the chain rebuild use on the message thread, takes them
            // there (as the shown preset name, a juce::Value, does).
            const auto name = tree.getProperty ("Name").toString();
            stateName.set (name);
            if (size.has_value())
            {
                editorWidth.store (size->width);
                editorHeight.store (size->height);
                editorSizeStored.store (true);
            }
            {
                const std::lock_guard<std::mutex> hold (treeWriteLock);
                owedTreeWrite = OwedTreeWrite {name, size};
            }
            if (juce::MessageManager::existsAndIsCurrentThread())
                writeOwedTree();
            presetManager->dirty.store (static_cast<bool> (tree.getProperty ("Dirty", false)));

            inputGain.setCurrentAndTargetValue (decibelsToLinear (inGainValue->load()));
            outputGain.setCurrentAndTargetValue (decibelsToLinear (outGainValue->load()));
        });
}
} // namespace rendavo
