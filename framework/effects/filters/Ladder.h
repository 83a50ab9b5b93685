#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace orvane::filters
{
/** A four-stage ladder filter with the law of juce::dsp::LadderFilter<float>: the same coefficients,
    the same tanh table (128 points over -5..5, linearly interpolated), the same 50 ms linear glides of
    the cutoff and resonance, the same single-precision operations in the same order, so its output
    is bit-identical to JUCE's on the same calls. It runs a block in pieces, two channels side by side
    in one vector register with their states held in registers; the per-sample glide is taken only while
    a glide runs.

    The states are sized by prepare (message thread); process never allocates and filters at most the
    prepared number of channels. Samples must be finite (a NaN would index the table with an undefined
    value): callers silence non-finite samples first. */
class Ladder
{
public:
    using Mode = juce::dsp::LadderFilterMode;

    Ladder();

    /** Sets the rate, sizes the states and resets. Message thread. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Zeroes the states and ends any glide at its target. Audio thread. */
    void reset() noexcept;

    /** A new mode resets the filter (as JUCE's does); the same mode changes nothing. */
    void setMode (Mode newMode) noexcept;
    /** Cutoff in Hz (above 0); glides there. */
    void setCutoffFrequencyHz (float newCutoff) noexcept;
    /** Resonance 0..1; glides there. */
    void setResonance (float newResonance) noexcept;
    /** Saturation amount, 1 or more. */
    void setDrive (float newDrive) noexcept;

    /** Filters the block in place, channels beyond the prepared count left unchanged. Audio thread. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    size_t getNumChannels() const noexcept { return state.size(); }

    static constexpr size_t numStates = 5;
    /** Samples worked through at a time (the glide values are computed for a piece at once). */
    static constexpr size_t pieceLength = 64;

    /** One interpolation step of the saturation table: the value at the point and the rise to the next. */
    struct TablePoint
    {
        float value, rise;
    };
    static constexpr size_t tablePoints = 128;

private:
    void setSampleRate (float newRate) noexcept;
    void updateCutoff() noexcept;
    void updateResonance() noexcept;

    /** Runs one or two channels (right may be null) through a piece of n samples. cutoff and
        resonance hold the piece's per-sample glide values, or are null when neither glides. */
    void processPair (size_t channel, float* left, float* right, size_t n, const float* cutoff,
                      const float* resonance) noexcept;

    float drive = 1.0f, drive2 = 1.0f, gain = 1.0f, gain2 = 1.0f, comp = 0.0f;
    std::vector<std::array<float, numStates>> state;
    std::array<float, numStates> A{};
    juce::SmoothedValue<float> cutoffTransformSmoother, scaledResonanceSmoother;
    float cutoffFreqHz = 200.0f;
    float resonance = 0.0f;
    float cutoffFreqScaler = 0.0f;
    Mode mode = Mode::LPF24;

    std::array<TablePoint, tablePoints + 1> table{};
    float tableScaler = 0.0f, tableOffset = 0.0f;
};
} // namespace orvane::filters
