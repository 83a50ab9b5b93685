#pragma once

#include "framework/core/CommonOrvanePlugin.h"

#include <array>
#include <atomic>

namespace zintor
{
/** The channel strip on the chain engine.

    Chain effects by index: 0 input drive; 1-4, 5-8 and 9-12 the "1A", "73" and "4K" equalisers
    (low, drive, mid, high); 13-15 "Fair", 16-17 "2A" and 18-20 "76" compressors; 21 soft gate,
    22 hard gate; 23 hall reverb, 24 spring convolution and 25 its compressor; 26 width; 27
    output gain. Switches 1 to 12 are "Bypass", "EQ1A", "EQ73", "EQ4A", "CompFair", "Comp2A",
    "Comp76", "Spring", "Hall", "SoftGate", "HardGate", "Oversampling"; macros 1 to 10 are
    "Blend", "Input", "EQHigh", "EQMid", "EQLow", "Comp", "FX", "Width", "Gate", "Output". The
    section switches "EQOn", "GateOn", "CompOn", "FxOn" gate their effects (linked through the
    chain definition's view tree). Effect switches: 0 equaliser types, 1 compressor types, 2 gate
    types, each chosen by its type choice while its section is on and cross-faded over 0.2 s.

    The latency is the oversampling latency of the input drive plus that of the first equaliser
    drive that is on and of the first compressor drive that is on (0 without "Oversampling"). */
class OrvanePlugin final : public orvane::CommonOrvanePlugin
{
public:
    static constexpr const char* chainName = "ZintorStrip";
    static constexpr int numEffects = 28;
    static constexpr double switchFadeSeconds = 0.2;

    enum EffectIndex
    {
        inputDrive = 0,
        hall = 23,
        springConvolution = 24,
        springCompressor = 25,
        stereoWidth = 26,
        outputGain = 27
    };

    enum SwitchIndex
    {
        equaliserSwitch = 0,
        compressorSwitch = 1,
        gateSwitch = 2
    };

    /** The drives whose oversampling adds latency, in the order they count. */
    static constexpr std::array<int, 3> equaliserDrives{2, 6, 10};
    static constexpr std::array<int, 3> compressorDrives{13, 16, 19};

    /** Runs the whole construction protocol; the instance ends in the "Default" preset with each
        section's switch in the state it gives. Message thread. */
    explicit OrvanePlugin (juce::AudioProcessor& processor);
    ~OrvanePlugin() override;

    /** Section switches, type choices, "FxType" and "Oversampling"; all but "Oversampling" are
        ignored while rendering offline. Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void bindParameters() override;
    /** Also sizes the gain-reduction reference buffer. Not on the audio thread. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    /** The hall's reverb time and pre-delay while it is on, plus the spring's response length
        while it is on (0 with "FxOn" off). Any thread. */
    double getTailLengthSeconds() const override;
    /** The three oversampling terms above. Any thread. */
    int computeLatencySamples() override;
    /** The strip in its fixed order inside the dry/wet mix with the RMS taps and the gain
        reduction; offline, every effect in list order. A block arriving while the chain is being
        built passes through. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    /** Creates the three effect switches and sets them to the sections' current state. */
    void connectParameters() override;

    /** The RMS of a channel (double-precision sum); 0 without samples, channels or for a cleared buffer. */
    static float channelRms (const juce::AudioBuffer<float>& buffer, int channel) noexcept;
    /** 20 log10 (level), not below -100; -100 for a level not above 0. */
    static float levelToDb (float level) noexcept;
    /** The normalised "GrValue" for a gain change in dB: gr / -60 x 10, clamped to 0..1 (0 for NaN). */
    static float grValueFor (float gainReductionDb) noexcept;

    /** True while effect `index` is switched on: its switch on (or "Bypass"-switched), inverted by
        its InverseOn, and its section switch on. Any thread. */
    bool isEffectSwitchedOn (int index) const noexcept;

    /** Gain change across the compressor section in dB (0 or negative while compressing). */
    std::atomic<float> gainReductionDb{0.0f};

    juce::AudioParameterBool *eqOn = nullptr, *compOn = nullptr, *gateOn = nullptr;
    juce::AudioParameterChoice *eqType = nullptr, *compType = nullptr, *gateType = nullptr;
    juce::AudioParameterBool *hallSwitch = nullptr, *springSwitch = nullptr;
    juce::RangedAudioParameter* grValue = nullptr;

private:
    void selectSection (int switchIndex, juce::AudioParameterBool* sectionOn, juce::AudioParameterChoice* type);
    void selectType (int switchIndex, juce::AudioParameterBool* sectionOn, float newValue);
    void processSwitch (int switchIndex, juce::AudioBuffer<float>& buffer);
    void processRealtime (juce::AudioBuffer<float>& buffer);
    void processOffline (juce::AudioBuffer<float>& buffer);
    int drivingLatency (int index) const noexcept;

    juce::AudioBuffer<float> referenceBuffer;
    juce::StringArray extraListenedIds;
    bool wasOffline = false;

    JUCE_DECLARE_NON_COPYABLE (OrvanePlugin)
};
} // namespace zintor
