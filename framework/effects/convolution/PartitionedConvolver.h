#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace orvane
{
/** A zero-latency convolution of one or two channels with one impulse response, non-uniformly
    partitioned on FFTW's single-precision real transforms.

    The response's head runs in partitions of the block size (at least 64, rounded up to a power of
    two), transformed at every call so that nothing is delayed; each further stage runs in partitions
    eight times the previous one's (at most 4096 samples), starting where its own latency is hidden by
    the stages before it. Every channel keeps its own history; a mono response
    serves both channels.

    Construction (which allocates every buffer and makes the FFT plans, one at a time in the module) and
    destruction belong off the audio thread; reset and process are allocation-free and lock-free. */
class PartitionedConvolver
{
public:
    /** response: at least one sample, one or two channels (channel 1 uses channel 0 when mono).
        maximumBlockSize: the most samples process is given at once. numChannels: 1 or 2. */
    PartitionedConvolver (const juce::AudioBuffer<float>& response, int maximumBlockSize, int numChannels);
    ~PartitionedConvolver();

    PartitionedConvolver (const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator= (const PartitionedConvolver&) = delete;

    /** Clears every channel's history. */
    void reset() noexcept;

    /** Replaces the block's first channels (at most the prepared ones) with their convolution, in
        parts of at most the maximum block size. Further channels are left alone. */
    void process (juce::dsp::AudioBlock<float> block) noexcept;

    int getResponseSize() const noexcept { return responseSize; }
    int getNumStages() const noexcept { return static_cast<int> (stages.size()); }
    /** The partition size of a stage (0 is the head). */
    int getPartitionSize (int stage) const noexcept;

    /** For owners that hand retired convolvers to another thread in a lock-free list. */
    PartitionedConvolver* nextRetired = nullptr;

private:
    class Stage;

    void processPart (const float* input, float* output, int channel, int numSamples) noexcept;

    const int responseSize, maximumBlockSize, numChannels;
    std::vector<std::unique_ptr<Stage>> stages;
    std::vector<float> inputCopy;
};
} // namespace orvane
