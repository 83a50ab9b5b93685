#pragma once

#include "PimbelDelay.h"

#include "framework/core/PresetManager.h"
#include "framework/effects/convolution/ImpulseResponseEngine.h"
#include "framework/effects/filters/BleedBand.h"
#include "framework/effects/layer/DisotrtionEffect.h"
#include "framework/effects/modulation/Chorus.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

namespace pimbel
{
/** The wet signal chain of the echo-and-chorus unit: chorus, convolution reverb, eight echo heads
    chosen by "EchoMode" plus the long SonS head, the Bass and Treble morphing equalisers, the fixed
    distortion, the parallel compressor and the mixers around them. The processor prepares and runs
    its members (PimbelAudioProcessor::prepareToPlay and processBlock).

    Switching echo modes: a change of "EchoMode" sets currentEchoMode to -1 (no head runs) and raises
    resetRequest; the "DSP background Thread" wakes every 50 ms, and on a request clears the heads of
    the mode current then under dspLock and publishes it (applyPendingMode). The audio thread only
    try-locks dspLock and skips the heads for a block while it is busy; offline it locks it and
    applies a pending mode itself, so an offline render never plays a block without its heads. The
    processor's prepare applies a pending mode too. The thread exits whenever asked: it checks
    after every wait and is woken by the destructor. */
class PimbelDSP final : public juce::AudioProcessorValueTreeState::Listener, public juce::Thread
{
public:
    static constexpr int numEchoHeads = 8;
    /** The distortion's fixed settings: low-pass and high-pass cutoffs (Hz), clipper drive and its
        negative-half factor, mix, output gain (dB), shaper curve and clipper curve. */
    static constexpr std::array<float, 8> distortionValues{13899.0f, 20.0f, 8.17f, 0.99f, 0.61f, -7.47f, 4.0f, 1.0f};

    /** Builds the chain on the processor's tree and starts the thread. Message thread. */
    PimbelDSP (juce::AudioProcessorValueTreeState& state, orvane::PresetManager& presetManager);
    /** Stops the thread (waking it), then unregisters the listener. */
    ~PimbelDSP() override;

    /** "EchoMode" changed (any thread): no head runs until the thread has cleared the new mode's. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void run() override;

    /** The heads a mode runs, in order (1-based head numbers; 0 = none): 1..4 one head, 5 heads 5
        and 6, 6 heads 7 and 8, other modes none. */
    static std::array<int, 2> headsOfMode (int mode) noexcept;
    /** Clears the heads of a mode (caller holds dspLock). */
    void clearHeadsOfMode (int mode) noexcept;
    /** Clears every echo head, of every mode, and the SonS head (caller holds dspLock). */
    void clearEveryHead() noexcept;
    /** Carries out a clear of every head left in headsClearPending (a host's reset that found
        dspLock taken), under a try of dspLock (waiting for it when wait is true, offline); a
        clear that cannot take the lock stays pending. Audio thread, before the block's heads. */
    void serveHeadsClear (bool wait) noexcept;
    /** Takes a pending "EchoMode" change: clears the heads of the mode current now and publishes it
        (caller holds dspLock). Nothing when no change is pending. */
    void applyPendingMode() noexcept;
    /** The memory the echo heads' delay lines take at the last prepare, in bytes. */
    size_t getDelayLineMemoryBytes() const noexcept;
    /** The longest echo time the current settings give, in seconds. */
    double getLongestEchoSeconds() const noexcept;

    juce::AudioProcessorValueTreeState& state;

    std::atomic<float>* chorusOn = nullptr;
    std::atomic<float>* chorusIntensity = nullptr;
    orvane::Chorus chorus;
    juce::dsp::DryWetMixer<float> chorusMixer;

    std::atomic<float>* reverbOn = nullptr;
    std::atomic<float>* reverbAmount = nullptr;
    /** The embedded reverb response, "pimbel chorus reverb ir v2.aif" (found ignoring case). */
    static constexpr const char* impulseResponseFile = "pimbel chorus reverb ir v2.aif";
    orvane::ConvolutionLoaderThread convolutionQueue;
    orvane::BackgroundAudioLoader responseLoader{1, orvane::BackgroundAudioLoader::Purpose::impulseResponse};
    /** The reverb: zero latency, stereo, trimmed and normalised; decoded and built off the audio thread. */
    orvane::ImpulseResponseEngine convolution{convolutionQueue, responseLoader, 0};
    juce::dsp::DryWetMixer<float> reverbMixer;

    std::atomic<float>* echoOn = nullptr;
    std::atomic<float>* echoMode = nullptr;
    std::atomic<float>* sonsOn = nullptr;
    std::array<std::unique_ptr<EchoHead>, numEchoHeads> echoHeads;
    std::unique_ptr<EchoHead> sonsHead;
    std::atomic<int> currentEchoMode{-1};
    std::atomic<bool> resetRequest{false};
    /** A host's reset that found dspLock taken: every head is cleared at the next block. */
    std::atomic<bool> headsClearPending{false};
    juce::CriticalSection dspLock;

    std::unique_ptr<orvane::filters::BleedBand> bassEq, trebleEq;
    juce::dsp::DryWetMixer<float> blendMixer;
    std::atomic<float>* blendAmount = nullptr;

    orvane::DistortionLayerParameters distortionSettings;
    std::unique_ptr<orvane::VantrelEffectBase> distortion;

    juce::dsp::Compressor<float> compressor;
    juce::dsp::DryWetMixer<float> compressorMixer;

private:
    JUCE_DECLARE_NON_COPYABLE (PimbelDSP)
};
} // namespace pimbel
