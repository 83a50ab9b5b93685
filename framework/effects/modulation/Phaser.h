#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace orvane
{
/** Six-stage all-pass phaser with feedback, on the structure, defaults and constants of JUCE's
    juce::dsp::Phaser, with a selectable LFO waveform.

    The common cutoff of the six first-order TPT all-pass stages is swept in normalised log frequency
    around the centre frequency by an LFO running at a quarter of the sample rate; cutoffs are updated
    every fourth sample. The stage coefficient is computed once per update point and shared by every
    stage and channel (all stages have the same cutoff), which gives the same output as six separately
    tuned filters at a sixth of the cost.

    Setters and process are for the audio thread once prepared; prepare allocates. */
template <typename SampleType>
class Phaser
{
public:
    /** LFO waveforms by index; 5 is the same square as 4. */
    enum LfoType
    {
        sine = 0,
        triangle,
        risingSaw,
        fallingSaw,
        square,
        squareAlias
    };

    Phaser();

    /** LFO frequency in Hz (below 0 is used as 0). */
    void setRate (SampleType newRateHz);
    /** LFO depth; the sweep's amplitude in normalised log frequency is depth * 0.5. */
    void setDepth (SampleType newDepth);
    /** Centre frequency in Hz; a frequency below the bottom of the sweep range (20 Hz) is used as 20 Hz. */
    void setCentreFrequency (SampleType newCentreHz);
    /** Feedback gain, ramped over 50 ms. */
    void setFeedback (SampleType newFeedback);
    /** Wet proportion, clamped to 0..1. */
    void setMix (SampleType newMix);
    /** Selects the LFO waveform (LfoType); any other value leaves the waveform unchanged. */
    void setLfoType (int newType) noexcept;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    /** Processes the context's block (in place or not); a bypassed context copies input to output. */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    int getLfoType() const noexcept { return lfoType; }
    SampleType getNormalisedCentreFrequency() const noexcept { return normCentreFrequency; }
    int getUpdateCounter() const noexcept { return updateCounter; }
    /** The cutoff of the stages as last set, in Hz. */
    SampleType getCurrentCutoff() const noexcept { return currentCutoff; }

    /** The LFO waveform of the given type at oscillator input x (phase - pi). */
    static SampleType waveform (int type, SampleType x) noexcept;

private:
    static constexpr size_t numStages = 6; // run in pairs
    static constexpr int maxUpdateCounter = 4;
    static constexpr SampleType pi = static_cast<SampleType> (3.14159274);

    void update();
    template <size_t numChannels>
    void processChannels (const juce::dsp::AudioBlock<const SampleType>& input, const juce::dsp::AudioBlock<SampleType>& output,
                          size_t firstChannel, int numUpdates) noexcept;
    SampleType stageCoefficient (SampleType cutoffHz) const noexcept;
    SampleType highestCutoff() const noexcept;

    juce::dsp::Oscillator<SampleType> osc;
    juce::SmoothedValue<SampleType, juce::ValueSmoothingTypes::Linear> oscVolume;
    std::vector<juce::SmoothedValue<SampleType, juce::ValueSmoothingTypes::Linear>> feedbackVolume;
    juce::dsp::DryWetMixer<SampleType> dryWet;
    // The all-pass chain runs in double precision (two channels side by side in vector registers).
    std::vector<double> lastOutput;
    std::vector<std::array<double, numStages>> stageStates;
    juce::AudioBuffer<SampleType> bufferFrequency;
    juce::AudioBuffer<SampleType> feedbackGains; // per sample, for the channel pair in progress
    std::vector<SampleType> updateCoefficients;

    SampleType normCentreFrequency = static_cast<SampleType> (0.5);
    double sampleRate = 44100.0;
    int updateCounter = 0;
    SampleType rate = 1, depth = static_cast<SampleType> (0.5), feedback = 0, mix = static_cast<SampleType> (0.5);
    SampleType centreFrequency = 1300;
    SampleType currentCutoff = 1000;
    SampleType currentCoefficient = 0;
    int lfoType = sine;
};

extern template class Phaser<float>;
} // namespace orvane
