#pragma once

#include "PimbelDSP.h"

#include "framework/core/AutoGain.h"
#include "framework/core/EditorSize.h"
#include "framework/core/PresetManager.h"
#include "framework/core/ResetLocks.h"
#include "framework/effects/stereo/SideWidener.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

namespace pimbel
{
class PimbelAudioProcessor;

/** What the editor frame and the shared product checks reach of the processor. */
struct ProcessorParts
{
    juce::AudioProcessorValueTreeState* state = nullptr;
    orvane::PresetManager* presetManager = nullptr;
    PimbelAudioProcessor* processor = nullptr;
};

/** The echo-and-chorus unit: input gain, fixed distortion, parallel compression, chorus, echo heads
    by "EchoMode", the SonS head, reverb, Bass and Treble morphing equalisers, blend, width, output
    gain and a background noise loop (processBlock tells the order).

    While "AutoGain" is off, "InGain" and "OutGain" are linked (an InGain below 11 dB sets OutGain to
    its negative, an OutGain above -11 dB sets InGain to its negative, switching AutoGain off sets
    OutGain to minus InGain); nothing links while a preset loads or a state restores, and a change
    made by host automation is linked on the message thread. "Bypass" skips everything but the
    width stage. */
class PimbelAudioProcessor final : public juce::AudioProcessor, public orvane::ResetLocks
{
public:
    static constexpr int designWidth = 1039, designHeight = 489;
    static constexpr int smootherSteps = 25;

    /** Message thread. Ends in the factory preset "Default" with the DSP thread running. */
    PimbelAudioProcessor();
    ~PimbelAudioProcessor() override;

    const juce::String getName() const override { return "Pimbel"; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    /** The reverb's impulse response plus the time the echoes take to fall by 60 dB. Any thread. */
    double getTailLengthSeconds() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    /** Mono in and out, or stereo in and out. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    /** The host's reset: the echoes, chorus, reverb, equalisers, distortion, compressor and width
        forget the audio before it (the settings stay). Every head (of every mode, and the SonS
        head) is cleared under a try of the DSP lock; while the DSP thread holds it, the next
        block clears them before it runs. Lock- and allocation-free; never beside a block. */
    void reset() override;
    /** The DSP lock, which the reset tries for the heads. */
    std::vector<juce::CriticalSection*> getResetLocks() override { return {&dsp->dspLock}; }
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;

    /** The parameter tree with "Name" and "Dirty", as JUCE's binary XML ("VC2!"). */
    void getStateInformation (juce::MemoryBlock& destination) override;
    /** Restores a blob written by getStateInformation; anything else changes nothing. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The editor size: the next editor opens at it. */
    orvane::EditorSize getEditorSize() const noexcept { return {editorWidth.load(), editorHeight.load()}; }
    orvane::EditorSize getDesignEditorSize() const noexcept { return {designWidth, designHeight}; }
    /** Records the editor's size here and in the state ("Width", "Height"). Message thread. */
    void setEditorSize (int width, int height);
    ProcessorParts& getPlugin() noexcept { return parts; }

    /** Linear RMS levels of the last block: input left, input right, output left, output right. */
    std::array<std::atomic<float>, 4> levels{};

    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<orvane::PresetManager> presetManager;
    std::atomic<int> editorWidth{designWidth}, editorHeight{designHeight};

    std::unique_ptr<PimbelDSP> dsp;

private:
    void setupNoiseLoop();
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    void processWidth (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;
    void readNoise (int numSamples, int channels) noexcept;
    void setMeters (const juce::AudioBuffer<float>& buffer, int start, int numSamples, int first) noexcept;

    ProcessorParts parts;
    juce::AudioParameterFloat* inGainParameter = nullptr;
    juce::AudioParameterFloat* outGainParameter = nullptr;
    juce::AudioParameterBool* bypassParameter = nullptr;
    juce::AudioParameterBool* autoGainParameter = nullptr;
    std::atomic<float>* noiseAmount = nullptr;
    std::atomic<float>* blendAmount = nullptr;
    std::atomic<float>* width = nullptr;
    std::atomic<float>* widthOn = nullptr;

    juce::SmoothedValue<float> outGainSmoother, inGainSmoother;
    /** Raised by setStateInformation: the audio thread puts the output gain at its new value. */
    std::atomic<bool> outGainRestored{false};
    std::unique_ptr<orvane::AutoGain> gainLink;

    // The noise loop, decoded once and played looping at the processing rate.
    juce::AudioBuffer<float> noiseLoop;
    double noiseLoopRate = 0.0;
    double noisePosition = 0.0, noiseStep = 1.0;
    juce::AudioBuffer<float> noiseBuffer;

    orvane::SideWidener widener;
    double sampleRate = 44100.0;
    int maximumBlock = 0;
    int preparedChannels = 0;
    /** The deadline of an offline block's wait for the reverb's response. */
    orvane::WaitBudget blockWait;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PimbelAudioProcessor)
};
} // namespace pimbel
