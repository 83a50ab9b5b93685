#pragma once

#include "framework/core/AppSettings.h"
#include "framework/core/AutoGain.h"
#include "framework/core/LoudnessMeter.h"
#include "framework/core/MacroChain.h"
#include "framework/core/PresetManager.h"
#include "framework/core/StateIds.h"
#include "framework/core/ToggleChoiceHelper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace orvane
{
/** The level values of one meter, linear (1.0 = full scale): the last block's peak of channel 0
    and channel 1 (channel 0's for a buffer without exactly two channels), and the published
    average. Written by the audio thread, read by the editor without a lock. */
struct MeterValues
{
    std::atomic<float> left { 0.0f }, right { 0.0f }, level { 0.0f };
};

/** One entry of the per-block process steps: kind 1 runs bufferStep with the host's buffer,
    kind 0 runs plainStep, any other kind runs nothing. */
struct ProcessStep
{
    std::function<void (juce::AudioBuffer<float>&)> bufferStep;
    std::function<void()> plainStep;
    int kind = -1;
};

/** A block-averaging level meter: the mean of the last windowBlocks per-block peaks of each side,
    the larger side published every windowBlocks blocks. Audio thread only. */
struct LevelMeter
{
    const int* ringIndex = nullptr;
    const int* windowBlocks = nullptr;
    const std::atomic<float>* leftSource = nullptr;
    const std::atomic<float>* rightSource = nullptr;
    std::vector<float> leftHistory, rightHistory;
    float leftSum = 0.0f, rightSum = 0.0f;
    std::atomic<float>* output = nullptr;
};

/** An effect switch as a product declares it: the parameter that drives it, its branches (each a
    list of chain effect indices run in series) and how it fades and treats its branches' switches. */
struct SwitchDefinition
{
    juce::String parameterId;
    std::vector<std::vector<int>> branches;
    EffectSwitch::Options options {};
};

/** Which parameters the automatic gain links, and how (set before the construction protocol). */
struct AutoGainSetup
{
    juce::String inputId { StateIds::inputId }, outputId { StateIds::outputId }, switchId { StateIds::autoGainId };
    AutoGain::Options options {};
};

/** The framework object that turns a product into a working audio processor.

    A product's juce::AudioProcessor owns one object of a subclass (the product's OrvanePlugin),
    whose constructor runs the construction protocol in this order:
      1. registerResources (or BinaryDataWrapper::addBinaryData) with the product's embedded files;
      2. createStateAndPresets (layout);
      3. bindParameters(): fill the macro / switch / choice lists (position = 1-based index the
         chain definition uses);
      4. loadChainDefinition (chain name);
      5. bindStandardParameters(): "Bypass", "Blend", "Oversampling";
      6. setupAutoGain() (products with "Input", "Output" and "AutoGain");
      7. addMeter (input), addMeter (output), metersEnabled = true;
      8. connectParameters(): addEffectSwitch calls, then apply the switches' current values;
         then letEverySwitchHearRestores();
      9. finalizeSetup();
     10. setInitialLatency();
     11. loadInitialPresets (factory names): loads "Default" and keeps the default preset.

    The processor forwards prepareToPlay (then forgetPastAudio), the host's reset (forgetPastAudio),
    its audio callback (runProcessSteps) and the host state
    (getStateInformation / setStateInformation) to this object, and returns bypassParameter from
    getBypassParameter() so that the host uses "Bypass" rather than adding a bypass of its own.

    Products whose processor runs the chain itself (the earlier form without process steps) skip
    finalizeSetup and runProcessSteps and call prepareToPlay and the chain (MacroChain::processAll)
    from their own audio callback; everything else is the same. */
class CommonOrvanePlugin : public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Takes the owning processor and the process-wide settings. Message thread. */
    explicit CommonOrvanePlugin (juce::AudioProcessor& owner);
    ~CommonOrvanePlugin() override;

    //==============================================================================
    // Product hooks

    /** Reacts to the parameters the core registered this object for: "Oversampling" and each
        switch parameter given to addEffectSwitch. Runs on the thread that changed the parameter. */
    void parameterChanged (const juce::String& parameterID, float newValue) override = 0;

    /** Prepares every chain effect (noting each distortion's oversampling latency and index), the
        chain's dry/wet mixer, every effect switch and the loudness meter. A product extending it
        calls this first. Not on the audio thread. */
    virtual void prepareToPlay (double sampleRate, int maximumBlockSize);
    virtual void releaseResources() {}
    /** Forgets the audio the signal path holds (delay lines, look-ahead buffers, oversampler,
        filter and follower states, reverb and convolution tails), so that silence after it sounds
        as a new instance's silence; the settings stay, and what glides stands at its target. The
        product's processor runs it after every prepareToPlay and for the host's reset (which
        JUCE's VST3 wrapper calls when the host stops processing). The base resets the chain
        (MacroChain::reset: when a build holds the chain's lock, runProcessSteps carries it out
        at the start of the next block); a product with signal processing of its own extends it,
        calling the base, and resets every state it holds whatever its settings (a section
        switched off and an oversampler not in use as well). Allocation- and lock-free; never
        runs beside a block. */
    virtual void forgetPastAudio() noexcept;
    /** An untyped pointer the core never sets (null unless the product sets it). */
    virtual void* getAttachedObject() { return attachedObject; }
    /** Fills the parameter lists from the product's parameter ids (construction step 3). */
    virtual void bindParameters() = 0;
    /** Reports a changed latency to the host once per change and delays the dry path to match.
        Runs as a process step every block (audio thread). */
    virtual void updateLatency();
    /** The latency of the product's signal path in samples for its current settings. */
    virtual int computeLatencySamples() = 0;
    /** How long the output rings on after the input stops, in seconds (reverbs and echoes report
        their decay; 0 by default). Any thread. */
    virtual double getTailLengthSeconds() const { return 0.0; }
    /** The product's signal path for one block (audio thread): push the dry block (pushDry), run
        the chain's effects and switches in the product's order with the input tap, mix (mixWet),
        then the output tap. */
    virtual void processBlock (juce::AudioBuffer<float>& buffer) = 0;
    /** Creates the product's effect switches and applies their current values (construction step 8). */
    virtual void connectParameters() {}

    //==============================================================================
    // Construction protocol

    /** A product's juce_add_binary_data namespace: its resource names, original file names, count
        and lookup. */
    struct EmbeddedFiles
    {
        const char* const* resourceNames = nullptr;
        const char* const* originalFileNames = nullptr;
        int count = 0;
        const char* (*getNamedResource) (const char*, int&) = nullptr;
    };

    /** The whole construction protocol above, steps 1 to 11 in order (the meters are the input and
        output meters), for a product with the standard parts. Call it from the product's
        constructor, after any chainOptions. Message thread. */
    void runConstructionProtocol (const EmbeddedFiles& files,
                                  std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layout,
                                  const juce::String& chainName, juce::StringArray factoryPresetNames,
                                  PresetManager::Options presetOptions = {});

    /** Appends every file of the product's juce_add_binary_data namespace to the resource index. */
    static void registerResources (const char* const* resourceNames, const char* const* originalFileNames, int count,
                                   const char* (*getNamedResource) (const char*, int&));

    /** Builds the parameter tree (type "Properties", no undo) from layout, initialises the
        settings with the product's name and the maker's name (naming the user preset folder) and
        creates the preset manager (factory names {"Default"}). An empty layout function throws
        std::bad_function_call. */
    void createStateAndPresets (std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layout,
                                PresetManager::Options presetOptions = {});

    /** The one-call set-up of products that do these three steps together: createStateAndPresets,
        bindParameters(), loadChainDefinition. */
    void setupStateAndChain (std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layout,
                             const juce::String& chainName, PresetManager::Options presetOptions = {});

    /** Loads the embedded "<chainName>.mmp" into a new chain: effects built (not prepared), drift
        sources attached, group switches linked, immediate parameter updates from then on, and the
        top-level "ChainOrder" read into chainOrder. A missing or unparseable definition gives an
        empty chain (reported in setupFaults); construction goes on. */
    void loadChainDefinition (const juce::String& chainName);

    /** Holds "Bypass", "Blend" and "Oversampling" (those that exist) and listens to "Oversampling". */
    void bindStandardParameters();

    /** Links the parameters autoGainSetup names ("Input", "Output" and "AutoGain" unless the
        product names others) in the products that have all three; a product without the switch
        has none (no fault). Nothing links while the preset manager's loading flag is raised. */
    void setupAutoGain();

    /** Ties a two-entry choice to two switches (ToggleChoiceHelper): registers the helper for the
        choice, and first for the second switch when the options let it select the choice, then
        sets the choice from the second switch once. Missing parameters give no helper (a fault).
        Message thread, after the state exists. */
    void setupToggleChoice (const juce::String& firstId, const juce::String& secondId, const juce::String& choiceId,
                            ToggleChoiceHelper::Options options);

    /** Appends a level meter over two sources, publishing into level. */
    void addMeter (const std::atomic<float>* left, const std::atomic<float>* right, std::atomic<float>* level);

    /** Creates an effect switch over the given branches in the chain's switch list (its position
        there is its switch index) and registers this object for its parameter (once per id; no
        registration when the id names no parameter). Returns the switch (null without a chain). */
    EffectSwitch* addEffectSwitch (SwitchDefinition definition);

    /** Gives every effect switch of the chain (those a product made itself too) the preset
        manager's restore flag, so that a host's state restore sets no switch but the state's own.
        The construction protocol runs it after connectParameters. */
    void letEverySwitchHearRestores();

    /** True while a host's state is being restored (PresetManager::restoring): a product's own
        link between parameters then writes nothing, so every value comes back as saved. Any thread. */
    bool isRestoringState() const noexcept;

    /** Builds processSteps: prepare channels, updateLatency, processBlock, and (when metersEnabled
        is true now) the meter step. */
    void finalizeSetup();

    /** Sets the processor's latency to the product's latency rule evaluated now. */
    void setInitialLatency();

    /** Sets the factory preset names, loads startPresetName and keeps a copy of the embedded default. */
    void loadInitialPresets (juce::StringArray factoryPresetNames);

    //==============================================================================
    // Audio thread

    /** Runs every process step on the buffer inside a juce::ScopedNoDenormals, after a chain
        reset still pending (MacroChain::serveResetRequest); a buffer longer than the prepared
        maximum is run in consecutive pieces. Nothing runs before prepareToPlay. */
    void runProcessSteps (juce::AudioBuffer<float>& buffer);

    /** Stores the block's peak magnitude of channel 0 in left and of channel 1 in right (channel 0's
        for a buffer without exactly two channels); 0 for a buffer flagged clear. */
    static void tapChannelLevels (const juce::AudioBuffer<float>& buffer, std::atomic<float>* left, std::atomic<float>* right);

    /** As tapChannelLevels, with each channel's root mean square over the block (summed in double
        precision) in place of its peak. */
    static void tapChannelRms (const juce::AudioBuffer<float>& buffer, std::atomic<float>* left, std::atomic<float>* right);

    /** tapChannelLevels / tapChannelRms into meter's left and right, only while the meters are
        read (metersAreRead()); otherwise meter keeps its values and nothing is measured. */
    void tapChannelLevels (const juce::AudioBuffer<float>& buffer, MeterValues& meter) const;
    void tapChannelRms (const juce::AudioBuffer<float>& buffer, MeterValues& meter) const;

    /** True while at least one MeterReading of this plug-in lives: only then does the audio
        thread measure levels for the meters. Any thread. */
    bool metersAreRead() const noexcept { return meterReaders.load (std::memory_order_relaxed) > 0; }

    /** Pushes the unprocessed block into the chain's dry/wet mixer (prepared channels only) with the
        block's wet proportion, so that a fully wet mix keeps only the dry history it needs. */
    void pushDry (juce::AudioBuffer<float>& buffer);
    /** Mixes the processed block with the delayed dry block at getWetProportion(). */
    void mixWet (juce::AudioBuffer<float>& buffer);
    /** 0 while "Bypass" is on, else "Blend" limited to 0..1 (1 without a "Blend"). */
    float getWetProportion() const noexcept;
    /** Runs chain effect `index` on the buffer (prepared channels only; MacroChain::processEffect,
        so an effect with a switch of its own fades in and out); nothing for a bad index. */
    void processEffect (int index, juce::AudioBuffer<float>& buffer);
    /** The part of the buffer the chain was prepared for: its prepared channels and at most the
        prepared block length. */
    juce::dsp::AudioBlock<float> getPreparedBlock (juce::AudioBuffer<float>& buffer) const noexcept;
    /** The chain's effect switch at that index, or null. */
    EffectSwitch* getEffectSwitch (int index) const noexcept;
    /** Turns the on/off effect switch at that index on (its first branch, faded in) for a value
        whose integer part is not 0, otherwise off, ignoring the echo of its own switch parameter
        while guard is raised. Nothing for a missing switch. Runs on the thread that changed the parameter. */
    void applyOnOffSwitch (int switchIndex, float newValue, bool& guard);

    /** Asks every distortion of the chain for its oversampled stage (true) or its plain one. Any thread. */
    void setOversamplingRequested (bool shouldOversample) noexcept;

    //==============================================================================
    // Host state, programs and editor size

    /** The parameter tree with "Dirty", as JUCE's binary XML. */
    void getStateInformation (juce::MemoryBlock& destination);
    /** Restores a state; a bad blob changes nothing. A restored "Width" and "Height" (both
        finite and above 0, held to editorSizeLimits) become the editor size; any other stored
        size leaves the editor size as it is. */
    void setStateInformation (const void* data, int sizeInBytes);

    /** Records the editor's size (message thread): the size members and "Width"/"Height" in the state. */
    void storeEditorSize (int width, int height);
    EditorSize getEditorSize() const noexcept { return { editorWidth.load(), editorHeight.load() }; }

    /** The factory presets as host programs; every program has a non-empty name. */
    int getNumHostPrograms() const noexcept;
    juce::String getHostProgramName (int index) const;
    int getCurrentHostProgram() const;
    void selectHostProgram (int index);

    //==============================================================================
    std::unique_ptr<juce::AudioProcessorValueTreeState> state;
    std::vector<ProcessStep> processSteps;
    std::shared_ptr<ApplicationSettings> settings;
    juce::AudioProcessor& processor;
    std::unique_ptr<PresetManager> presetManager;

    // The lists outlive the chain, whose effects listen to their parameters.
    juce::Array<juce::AudioParameterFloat*> macroParameters;
    juce::Array<juce::AudioParameterFloat*> floatParameters;
    juce::Array<juce::AudioParameterBool*> switchParameters;
    juce::Array<juce::AudioParameterBool*> groupSwitchParameters;
    juce::Array<juce::AudioParameterChoice*> choiceParameters;
    MacroChain::Options chainOptions; ///< set before loadChainDefinition to change the engine's settings
    std::unique_ptr<MacroChain> chain;

    MeterValues inputMeter, outputMeter;
    LoudnessMeter loudnessMeter;
    juce::AudioParameterBool* oversamplingParameter = nullptr;
    std::vector<int> distortionIndices;
    juce::StringArray switchParameterIds; ///< the parameter driving each effect switch, by switch index
    juce::AudioParameterBool* bypassParameter = nullptr;
    juce::AudioParameterFloat* blendParameter = nullptr;
    AutoGainSetup autoGainSetup;
    std::unique_ptr<AutoGain> autoGain;
    std::unique_ptr<ToggleChoiceHelper> toggleChoiceHelper;
    juce::StringArray toggleChoiceIds; ///< the parameters the helper is registered for
    std::vector<LevelMeter> meters;
    /** How many MeterReadings live (see metersAreRead()). */
    std::atomic<int> meterReaders { 0 };
    /** Whether the last updateMeters() averaged, so a renewed reading starts from empty histories. */
    bool metersAveraged = false;
    int meterRingIndex = 0;
    int meterWindowBlocks = 10;
    bool metersEnabled = false;
    int reportedLatency = 0;
    int oversamplingLatency = 0;
    std::vector<int> chainOrder;
    juce::String chainOrderSeparators = ","; ///< separators of the top-level "ChainOrder" list
    /** The factory preset a new instance loads (set before the construction protocol runs). */
    juce::String startPresetName { "Default" };
    juce::dsp::ProcessSpec processSpec {};
    std::atomic<bool> monoInput { false };
    /** One deadline per host block for all that the block waits for offline (the chain's effects'
        responses, a product's own): runProcessSteps starts its round. Audio thread. */
    WaitBudget blockWait;

    /** The editor's size limits (restored sizes are clamped to them) and its current size. */
    EditorSizeLimits editorSizeLimits;
    std::atomic<int> editorWidth { 0 }, editorHeight { 0 };

    /** What went wrong while the chain definition loaded (message thread). */
    juce::StringArray setupFaults;

protected:
    /** Clears the output channels that have no input and copies a mono input to a stereo
        output's second channel. Audio thread. */
    void prepareChannels (juce::AudioBuffer<float>& buffer);
    /** Registers this object as listener of that parameter (once per id; removed on destruction). */
    void listenTo (const juce::String& parameterId);
    /** Notes a construction fault in setupFaults and the log. Message thread. */
    void reportFault (const juce::String& text);

    void* attachedObject = nullptr;

private:
    void updateMeters() noexcept;

    std::set<juce::String> listenedParameters;

    JUCE_DECLARE_NON_COPYABLE (CommonOrvanePlugin)
};

/** Keeps a plug-in's meters measured while it lives: held by every editor, and by anything else
    that reads inputMeter, outputMeter or a product's own level values. With no reading alive the
    audio thread measures no levels, so a plug-in whose editor is closed spends nothing on its
    meters. The first reading clears the input and output meters, so that it never shows a level
    from before it. Message thread (or a test's thread). */
class MeterReading
{
public:
    explicit MeterReading (CommonOrvanePlugin& plugin) noexcept;
    ~MeterReading();

    MeterReading (const MeterReading&) = delete;
    MeterReading& operator= (const MeterReading&) = delete;

private:
    CommonOrvanePlugin& plugin;
};
} // namespace orvane
