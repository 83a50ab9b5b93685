#pragma once

#include "CompressorEffect.h"
#include "ParametericEQ.h"
#include "RendavoDecades.h"
#include "RendavoParameters.h"

#include "framework/core/EditorSize.h"
#include "framework/core/Parameters.h"
#include "framework/effects/layer/DisotrtionEffect.h"
#include "framework/effects/lofi/NoisePlayerLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace orvane
{
class AutoGain;
}

namespace rendavo
{
/** Rendavo's plug-in processor: input gain, the decade's layer chain (equaliser, distortion and
    compressor layers in the decade's order), output gain, a blend with the dry signal delayed by 2
    samples (reported to the host as the product's latency, so that a blend, a bypass and the host's
    timing all see the same delay), and the decade's noise recording looped under the result.

    A DecadeSelection change asks for the decade's recording at once (the audio thread hands the
    name to the noise loop, whose loader decodes it on its own thread), marks the decade pending
    and has the decade switch run on the message thread: directly posted from the message thread,
    or picked up by a 20 ms poll when the change came from another thread (automation), so the
    audio thread never builds, swaps or frees anything. The switch stores the decade's layer
    settings and drift values and rebuilds the chain from "LayerChainOrder_1"; the chain reaches the
    audio thread through two layer vectors and one atomic word holding the A-in-use and
    swap-pending flags, so a refill never touches the vector in use or one being taken.

    The state blob is a "Parameters" document written with copyXmlToBinary. AutoGain couples the
    gains (InGain below 11 dB sets OutGain to -InGain, OutGain above -11 dB sets InGain to
    -OutGain, switching AutoGain either way sets OutGain to -InGain), never while a preset or a
    state is being applied. */
class RendavoAudioProcessor final : public juce::AudioProcessor,
                                    public juce::AsyncUpdater,
                                    public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int designWidth = 500, designHeight = 625;
    /** Wet-path latency the dry signal is delayed by, in samples; the latency reported. */
    static constexpr int dryDelaySamples = 2;
    static constexpr int maximumWetLatency = 1001;
    static constexpr double gainRampSeconds = 0.0002;
    /** The 1950s recording is played 24 dB louder (10^1.2). */
    static constexpr float fiftiesNoiseGain = 15.848932f;
    /** The AutoGain coupling's limits, dB. */
    static constexpr float couplingLimitDb = 11.0f;
    static constexpr int switchPollMilliseconds = 20;
    static constexpr int maximumChainLength = 8;

    RendavoAudioProcessor();
    ~RendavoAudioProcessor() override;

    const juce::String getName() const override { return "Rendavo"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    /** The host's reset: the layers and the mixer forget the audio before it (the settings, the
        gains and the noise loop stay). Never beside a block. */
    void reset() override;
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** The current preset's name, "Default" while there is none. */
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** DecadeSelection: the noise and the decade switch (the gain link couples the gains). Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** The decade switch and chain rebuild. Message thread. */
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    PresetManager& getPresetManager() noexcept { return *presetManager; }
    /** Input left, input right, output left, output right: linear block RMS values. */
    std::array<std::atomic<float>, 4>& getLevels() noexcept { return levels; }
    orvane::EditorSize getEditorSize() const noexcept { return {editorWidth.load(), editorHeight.load()}; }
    /** Records the editor's size, also in the state ("Width", "Height"). Message thread. */
    void setEditorSize (int width, int height);
    static orvane::EditorSize getDesignEditorSize() noexcept { return {designWidth, designHeight}; }
    juce::Colour getEditorColour() const noexcept { return editorColour; }

    ParametericEQ& getEq() noexcept { return *eq; }
    orvane::DisotrtionEffect& getDistortion() noexcept { return *distortion; }
    CompressorEffect& getCompressor (int index) noexcept { return index == 0 ? *firstCompressor : *secondCompressor; }
    EqSettings& getEqSettings() noexcept { return eqSettings; }
    DistortionSettings& getDistortionSettings() noexcept { return distortionSettings; }
    CompressorSettings& getCompressorSettings (int index) noexcept { return compressorSettings[index == 0 ? 0 : 1]; }
    orvane::NoisePlayerLoop& getNoisePlayer() noexcept { return noise; }

    /** The names ("EQ1", "DIST1", "COMP1", "COMP2") of the chain the audio thread will run at its
        next block. Message thread. */
    juce::StringArray getChainNames() const;
    bool isChainAInUse() const noexcept { return (chainState.load() & aInUseBit) != 0; }
    bool isChainSwapPending() const noexcept { return (chainState.load() & swapPendingBit) != 0; }
    int getPendingDecade() const noexcept { return pendingDecade.load(); }
    /** The decade whose recording the noise loop was last asked for (-1 before the first prepare). */
    int getNoiseDecade() const noexcept { return noiseDecadeInUse; }

private:
    class SwitchPoll;

    void processChunk (juce::dsp::AudioBlock<float> block) noexcept;
    void rebuildChain();
    void requestDecadeSwitch();
    /** A decade switch asked for and not yet run is run now on the message thread, or waited for
        on any other, until the budget's deadline and once per switch (a switch given up on is
        logged and not waited for again); for prepare and offline blocks, so that no block plays the
        layers of a decade that was left. */
    void finishPendingDecadeSwitch (orvane::WaitBudget& wait);
    /** Hands the decade's recording to the noise loop when it changed (audio thread, or prepare). */
    void selectNoiseRecording() noexcept;
    /** The noise level: NoiseAmount as a factor, 24 dB more in the 50s. */
    float noiseGainNow() const noexcept;
    float value (const std::atomic<float>* parameter) const noexcept { return parameter->load(); }
    bool isOn (const std::atomic<float>* parameter) const noexcept { return parameter->load() >= 0.5f; }

    static constexpr int aInUseBit = 1, swapPendingBit = 2;

    juce::AudioProcessorValueTreeState parameters;
    const juce::String chainOrderKey{PresetManager::chainOrderProperty};
    const juce::Colour editorColour{juce::Colours::royalblue};

    EqSettings eqSettings;
    DistortionSettings distortionSettings;
    std::array<CompressorSettings, 2> compressorSettings;

    std::unique_ptr<PresetManager> presetManager;
    std::array<std::atomic<float>, 4> levels{};
    std::atomic<int> editorWidth{designWidth}, editorHeight{designHeight};
    /** Whether the state holds an editor size ("Width" and "Height"). */
    std::atomic<bool> editorSizeStored{false};

    /** The state's "Name" for the host's threads: the state tree belongs to the message thread
        (JUCE's parameter-state timer and the chain rebuild use it there), so the name is also kept
        here, set at once by a restore on any thread and by every write of the tree's name. */
    struct StateName final : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
        void set (const juce::String& name);
        juce::String get() const;

        mutable std::mutex lock;
        juce::String name;
    } stateName;

    /** A restore's name and size, owed to the state tree: written by the switch poll on the
        message thread (or at once by a restore made there). */
    struct OwedTreeWrite
    {
        juce::String name;
        std::optional<orvane::EditorSize> size;
    };
    std::mutex treeWriteLock;
    std::optional<OwedTreeWrite> owedTreeWrite;
    /** Writes a restore's owed name and size into the state tree. Message thread. */
    void writeOwedTree();

    /** The decade recordings, played in a loop (decoded off the audio thread). */
    orvane::NoisePlayerLoop noise{orvane::AudioSource::embedded};
    std::array<juce::String, decades::count> noiseNames;
    std::atomic<int> requestedNoiseDecade{-1};
    int noiseDecadeInUse = -1;

    std::unique_ptr<ParametericEQ> eq;
    std::unique_ptr<orvane::DisotrtionEffect> distortion;
    std::unique_ptr<CompressorEffect> firstCompressor, secondCompressor;

    /** Bit 0: the audio thread runs chain A; bit 1: a new chain waits to be taken. */
    std::atomic<int> chainState{swapPendingBit};
    std::vector<orvane::VantrelEffectBase*> chainA, chainB;

    std::unique_ptr<orvane::Parameters::PropertyClient> chainOrderClient;

    juce::int64 dataWord = 0;
    std::atomic<bool> bypassFlag{false};

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain, outputGain;

    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* autoGainValue = nullptr;
    std::atomic<float>* inGainValue = nullptr;
    std::atomic<float>* outGainValue = nullptr;
    std::atomic<float>* compressorMixValue = nullptr;
    std::atomic<float>* decadeValue = nullptr;
    std::atomic<float>* blendValue = nullptr;
    std::atomic<float>* noiseValue = nullptr;
    juce::RangedAudioParameter* inGainParameter = nullptr;
    juce::RangedAudioParameter* outGainParameter = nullptr;

    juce::dsp::DryWetMixer<float> mixer{maximumWetLatency};
    int preparedBlockSize = 0;

    std::atomic<int> pendingDecade{0};
    std::atomic<bool> switchRequested{false};
    /** Decade switches asked for and run (handleAsyncUpdate), counted; unequal while one is due. */
    std::atomic<juce::uint32> switchesAsked{0}, switchesRun{0};
    juce::uint32 switchGivenUp = 0; // the switch an offline block stopped waiting for
    /** One deadline per block for the decade switch and the noise recording it waits for offline. */
    orvane::WaitBudget blockWait;
    std::unique_ptr<SwitchPoll> switchPoll;

    /** The AutoGain coupling of InGain and OutGain. */
    std::unique_ptr<orvane::AutoGain> autoGainLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RendavoAudioProcessor)
};
} // namespace rendavo
