#include "framework/effects/convolution/PartitionedConvolver.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace orvane
{
namespace
{
/** FFTW's planner and plan destruction are not thread-safe: every plan of the module is made and
    destroyed under this lock (never on the audio thread). The planner's tables, which FFTW makes with
    the first plan and keeps for the whole process, are released when the module's last plan goes
    (the next plan makes them again), so that nothing of FFTW's is left behind when a host unloads the
    module. Constant-initialised, so that it exists before any plan and outlives every one. */
struct FftwPlanner
{
    std::mutex lock;
    int owners = 0; // live TransformPairs; guarded by lock
};
constinit FftwPlanner fftwPlanner;

/** A forward (real to complex) and an inverse (complex to real) plan of one transform size on given
    arrays, made and destroyed under the planner's lock. */
class TransformPair
{
public:
    TransformPair (int fftSize, float* time, float* spectrum, float* product)
    {
        const std::lock_guard<std::mutex> guard (fftwPlanner.lock);
        ++fftwPlanner.owners;
        forward = fftwf_plan_dft_r2c_1d (fftSize, time, reinterpret_cast<fftwf_complex*> (spectrum),
                                         FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
        inverse = fftwf_plan_dft_c2r_1d (fftSize, reinterpret_cast<fftwf_complex*> (product), time,
                                         FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
        if (forward == nullptr || inverse == nullptr)
        {
            release();
            throw std::runtime_error ("FFTW could not plan a transform");
        }
    }

    ~TransformPair()
    {
        const std::lock_guard<std::mutex> guard (fftwPlanner.lock);
        release();
    }

    TransformPair (const TransformPair&) = delete;
    TransformPair& operator= (const TransformPair&) = delete;

    fftwf_plan forward = nullptr, inverse = nullptr;

private:
    void release() noexcept // under the lock
    {
        if (forward != nullptr)
            fftwf_destroy_plan (forward);
        if (inverse != nullptr)
            fftwf_destroy_plan (inverse);
        if (--fftwPlanner.owners == 0)
            fftwf_cleanup();
    }
};

struct FftwFree
{
    void operator() (void* p) const noexcept { fftwf_free (p); }
};

/** A zeroed array from FFTW's allocator, aligned for its SIMD code. */
template <typename T>
std::unique_ptr<T[], FftwFree> alignedArray (size_t count)
{
    auto* p = static_cast<T*> (fftwf_malloc (sizeof (T) * count));
    if (p == nullptr)
        throw std::bad_alloc();
    std::memset (p, 0, sizeof (T) * count);
    return std::unique_ptr<T[], FftwFree> (p);
}

using FloatArray = std::unique_ptr<float[], FftwFree>;

#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_SPECTRUM_LOOP_CLONES __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
 #define ORVANE_SPECTRUM_LOOP_CLONES
#endif

typedef float Lanes __attribute__ ((vector_size (8 * sizeof (float))));

// Returning a group by value from the helpers below changes no ABI: they are inlined, never exported.
#pragma GCC diagnostic ignored "-Wpsabi"

inline Lanes loadLanes (const float* source) noexcept
{
    Lanes lanes;
    std::memcpy (&lanes, source, sizeof (Lanes));
    return lanes;
}

inline void storeLanes (float* destination, Lanes lanes) noexcept
{
    std::memcpy (destination, &lanes, sizeof (Lanes));
}

/** acc += the sum over k < count of a[k] * b[k], over numBins complex values in split form (numBins
    real parts, then numBins imaginary parts). Four groups of eight bins keep their sums in registers
    while every pair adds to them; on processors with AVX2 and FMA a copy chosen at load time runs
    eight lanes wide and fuses the multiply-adds. */
ORVANE_SPECTRUM_LOOP_CLONES void multiplyAddSum (float* __restrict acc, const float* const* a, const float* const* b,
                                                 int count, int numBins) noexcept
{
    auto* accReal = acc;
    auto* accImaginary = acc + numBins;
    int i = 0;

    for (; i + 32 <= numBins; i += 32)
    {
        Lanes sumReal[4], sumImaginary[4];
        for (int g = 0; g < 4; ++g)
        {
            sumReal[g] = loadLanes (accReal + i + 8 * g);
            sumImaginary[g] = loadLanes (accImaginary + i + 8 * g);
        }
        for (int k = 0; k < count; ++k)
        {
            const auto* xr = a[k] + i;
            const auto* xi = a[k] + numBins + i;
            const auto* yr = b[k] + i;
            const auto* yi = b[k] + numBins + i;
            for (int g = 0; g < 4; ++g)
            {
                const auto xReal = loadLanes (xr + 8 * g), xImaginary = loadLanes (xi + 8 * g);
                const auto yReal = loadLanes (yr + 8 * g), yImaginary = loadLanes (yi + 8 * g);
                sumReal[g] += xReal * yReal - xImaginary * yImaginary;
                sumImaginary[g] += xReal * yImaginary + xImaginary * yReal;
            }
        }
        for (int g = 0; g < 4; ++g)
        {
            storeLanes (accReal + i + 8 * g, sumReal[g]);
            storeLanes (accImaginary + i + 8 * g, sumImaginary[g]);
        }
    }

    for (; i < numBins; ++i)
        for (int k = 0; k < count; ++k)
        {
            const auto xr = a[k][i], xi = a[k][numBins + i], yr = b[k][i], yi = b[k][numBins + i];
            accReal[i] += xr * yr - xi * yi;
            accImaginary[i] += xr * yi + xi * yr;
        }
}

/** A set of spectra (numPartitions of them, numBins complex values each) laid out for the sums of
    products: bin by bin in groups of 32, and within a group partition by partition (the group's 32
    real parts, then its 32 imaginary parts); the bins past the last whole group follow in the same
    order, in split form. A sum over consecutive partitions then reads each set as one forward run
    of memory instead of two runs per partition. */
struct GroupedLayout
{
    static constexpr int groupSize = 32;

    GroupedLayout (int numPartitionsIn, int numBinsIn) noexcept
        : numPartitions (numPartitionsIn), numBins (numBinsIn), numGroups (numBinsIn / groupSize),
          rest (numBinsIn - groupSize * (numBinsIn / groupSize))
    {
    }

    size_t size() const noexcept { return static_cast<size_t> (2 * numPartitions * numBins); }

    /** Where a group of a partition starts (its real parts; the imaginary parts follow). */
    size_t group (int g, int partition) const noexcept
    {
        return static_cast<size_t> ((g * numPartitions + partition) * 2 * groupSize);
    }

    /** Where a partition's remaining bins start (real parts, then as many imaginary parts). */
    size_t remainder (int partition) const noexcept
    {
        return static_cast<size_t> (numGroups * numPartitions * 2 * groupSize + partition * 2 * rest);
    }

    /** Stores numBins interleaved complex values (FFTW's layout) as the given partition. */
    void store (const float* __restrict interleaved, float* __restrict set, int partition) const noexcept
    {
        for (int g = 0; g < numGroups; ++g)
        {
            auto* destination = set + group (g, partition);
            const auto* source = interleaved + 2 * groupSize * g;
            for (int j = 0; j < groupSize; ++j)
            {
                destination[j] = source[2 * j];
                destination[groupSize + j] = source[2 * j + 1];
            }
        }
        auto* destination = set + remainder (partition);
        const auto* source = interleaved + 2 * groupSize * numGroups;
        for (int j = 0; j < rest; ++j)
        {
            destination[j] = source[2 * j];
            destination[rest + j] = source[2 * j + 1];
        }
    }

    const int numPartitions, numBins, numGroups, rest;
};

/** acc (numBins complex values in split form) += the sum over k < count of frame slots[k] of frames
    times partition firstPartition + k of responses, both sets in the layout given. The same sums in
    the same order as multiplyAddSum, so the results are bit-identical to it. */
ORVANE_SPECTRUM_LOOP_CLONES void multiplyAddGrouped (float* __restrict acc, const float* frames, const float* responses,
                                                     const int* slots, int firstPartition, int count,
                                                     const GroupedLayout& layout) noexcept
{
    constexpr int groupSize = GroupedLayout::groupSize;
    static_assert (groupSize == 4 * 8, "four groups of lanes per group of bins");
    auto* accReal = acc;
    auto* accImaginary = acc + layout.numBins;

    for (int g = 0; g < layout.numGroups; ++g)
    {
        const auto i = groupSize * g;
        Lanes sumReal[4], sumImaginary[4];
        for (int q = 0; q < 4; ++q)
        {
            sumReal[q] = loadLanes (accReal + i + 8 * q);
            sumImaginary[q] = loadLanes (accImaginary + i + 8 * q);
        }
        for (int k = 0; k < count; ++k)
        {
            const auto* x = frames + layout.group (g, slots[k]);
            const auto* y = responses + layout.group (g, firstPartition + k);
            for (int q = 0; q < 4; ++q)
            {
                const auto xReal = loadLanes (x + 8 * q), xImaginary = loadLanes (x + groupSize + 8 * q);
                const auto yReal = loadLanes (y + 8 * q), yImaginary = loadLanes (y + groupSize + 8 * q);
                sumReal[q] += xReal * yReal - xImaginary * yImaginary;
                sumImaginary[q] += xReal * yImaginary + xImaginary * yReal;
            }
        }
        for (int q = 0; q < 4; ++q)
        {
            storeLanes (accReal + i + 8 * q, sumReal[q]);
            storeLanes (accImaginary + i + 8 * q, sumImaginary[q]);
        }
    }

    const auto rest = layout.rest;
    for (int j = 0; j < rest; ++j)
    {
        const auto i = groupSize * layout.numGroups + j;
        for (int k = 0; k < count; ++k)
        {
            const auto* x = frames + layout.remainder (slots[k]);
            const auto* y = responses + layout.remainder (firstPartition + k);
            const auto xr = x[j], xi = x[rest + j], yr = y[j], yi = y[rest + j];
            accReal[i] += xr * yr - xi * yi;
            accImaginary[i] += xr * yi + xi * yr;
        }
    }
}

/** numBins interleaved complex values (FFTW's layout) to split form, and back. */
void toSplit (const float* __restrict interleaved, float* __restrict split, int numBins) noexcept
{
    for (int i = 0; i < numBins; ++i)
    {
        split[i] = interleaved[2 * i];
        split[numBins + i] = interleaved[2 * i + 1];
    }
}

void toInterleaved (const float* __restrict split, float* __restrict interleaved, int numBins) noexcept
{
    for (int i = 0; i < numBins; ++i)
    {
        interleaved[2 * i] = split[i];
        interleaved[2 * i + 1] = split[numBins + i];
    }
}

/** The head partition size for a block size, and the largest partition size. */
int headPartitionSize (int maximumBlockSize) noexcept
{
    return juce::jmax (64, juce::nextPowerOfTwo (juce::jmax (1, maximumBlockSize)));
}

// Each stage's partitions are eight times the previous stage's, up to 4096 samples: for 512-sample
// blocks a head of eight partitions, then 4096-sample partitions. The head's sums run at every block,
// so with several convolutions running its spectra must stay in cache; the grouped sums stream the
// later stages' spectra, so (for responses of a few seconds) more of their partitions cost less than
// a longer head or the transforms of larger partitions would, and a block that finishes a stage's
// partition has less to do.
constexpr int largestPartitionSize = 4096;
constexpr int stageGrowth = 8;
} // namespace

//==============================================================================
/** One uniformly partitioned section of the response: samples [offset, offset + length) in
    partitions of `size`, overlap-save with FFTs of twice that.

    The head (offset 0) transforms its partly filled block at every call and adds nothing to the
    latency; every other stage (whose offset equals its partition size) transforms whole blocks only,
    and its result is heard during the following block, exactly when the response asks for it. */
class PartitionedConvolver::Stage
{
public:
    Stage (const juce::AudioBuffer<float>& response, int offsetIn, int lengthIn, int sizeIn, int numChannelsIn)
        : size (sizeIn), numBins (sizeIn + 1), zeroDelay (offsetIn == 0),
          numPartitions ((lengthIn + sizeIn - 1) / sizeIn), layout (numPartitions, numBins),
          spectrum (alignedArray<float> (static_cast<size_t> (2 * numBins))),
          product (alignedArray<float> (static_cast<size_t> (2 * numBins))),
          timeOut (alignedArray<float> (static_cast<size_t> (2 * sizeIn))),
          plans (2 * sizeIn, timeOut.get(), spectrum.get(), product.get())
    {
        const auto fftSize = 2 * size;

        // The response's partitions, as spectra scaled by the inverse transform's 1 / fftSize.
        const auto scale = 1.0f / static_cast<float> (fftSize);
        const auto responseChannels = juce::jmin (numChannelsIn, response.getNumChannels());
        responseSpectra.resize (static_cast<size_t> (responseChannels));
        firstPartitions.resize (static_cast<size_t> (responseChannels));

        for (int ch = 0; ch < responseChannels; ++ch)
        {
            auto& spectra = responseSpectra[static_cast<size_t> (ch)];
            spectra.assign (layout.size(), 0.0f);
            firstPartitions[static_cast<size_t> (ch)].assign (static_cast<size_t> (2 * numBins), 0.0f);

            for (int p = 0; p < numPartitions; ++p)
            {
                std::fill (timeOut.get(), timeOut.get() + fftSize, 0.0f);
                const auto start = offsetIn + p * size;
                const auto count = juce::jmin (size, offsetIn + lengthIn - start);
                for (int i = 0; i < count; ++i)
                    timeOut[static_cast<size_t> (i)] = response.getSample (ch, start + i) * scale;

                fftwf_execute_dft_r2c (plans.forward, timeOut.get(), reinterpret_cast<fftwf_complex*> (spectrum.get()));
                layout.store (spectrum.get(), spectra.data(), p);
                if (p == 0)
                    toSplit (spectrum.get(), firstPartitions[static_cast<size_t> (ch)].data(), numBins);
            }
        }

        splitSpectrum.assign (static_cast<size_t> (2 * numBins), 0.0f);
        splitProduct.assign (static_cast<size_t> (2 * numBins), 0.0f);
        slots.assign (static_cast<size_t> (numPartitions), 0);

        for (int ch = 0; ch < numChannelsIn; ++ch)
        {
            auto& state = channels.emplace_back();
            state.frame = alignedArray<float> (static_cast<size_t> (fftSize));
            state.history.assign (layout.size(), 0.0f);
            state.accumulated.assign (static_cast<size_t> (2 * numBins), 0.0f);
            state.output.assign (static_cast<size_t> (size), 0.0f);
            state.responseChannel = juce::jmin (ch, responseChannels - 1);
        }
    }

    void reset() noexcept
    {
        for (auto& state : channels)
        {
            std::fill (state.frame.get(), state.frame.get() + 2 * size, 0.0f);
            std::fill (state.history.begin(), state.history.end(), 0.0f);
            std::fill (state.accumulated.begin(), state.accumulated.end(), 0.0f);
            std::fill (state.output.begin(), state.output.end(), 0.0f);
            state.newest = 0;
            state.position = 0;
        }
    }

    /** Adds this stage's part of the convolution of input to output. */
    void process (const float* input, float* output, int channel, int numSamples) noexcept
    {
        auto& state = channels[static_cast<size_t> (channel)];

        while (numSamples > 0)
        {
            const auto count = juce::jmin (numSamples, size - state.position);
            auto* current = state.frame.get() + size + state.position;
            std::copy (input, input + count, current);

            if (zeroDelay)
                processHeadPart (state, output, count);
            else
            {
                const auto* ready = state.output.data() + state.position;
                for (int i = 0; i < count; ++i)
                    output[i] += ready[i];
            }

            state.position += count;

            if (state.position == size)
                finishBlock (state);

            input += count;
            output += count;
            numSamples -= count;
        }
    }

    int getSize() const noexcept { return size; }

private:
    struct ChannelState
    {
        FloatArray frame;               // the previous block, then the current one (zero beyond position)
        std::vector<float> history;     // the spectra of the last numPartitions whole frames (grouped), a ring
        std::vector<float> accumulated; // head: the older partitions' sum for the current block (split)
        std::vector<float> output;      // other stages: the result heard during the current block
        int newest = 0, position = 0, responseChannel = 0;
    };

    const float* responses (const ChannelState& state) const noexcept
    {
        return responseSpectra[static_cast<size_t> (state.responseChannel)].data();
    }

    /** The ring runs backwards, so that older frames sit in later slots and a sum over partitions
        reads the history forwards, as it reads the response. */
    int historySlot (const ChannelState& state, int age) const noexcept
    {
        return (state.newest + age) % numPartitions;
    }

    /** accumulated += the sum over partitions [first, numPartitions) of each with the frame
        (partition - first) blocks older than the newest held. */
    void sumPartitions (ChannelState& state, float* accumulated, int first) noexcept
    {
        const auto count = numPartitions - first;
        for (int k = 0; k < count; ++k)
            slots[static_cast<size_t> (k)] = historySlot (state, k);
        multiplyAddGrouped (accumulated, state.history.data(), responses (state), slots.data(), first, count, layout);
    }

    /** Takes the frame just transformed as the newest in the history. */
    void storeNewestFrame (ChannelState& state) noexcept
    {
        state.newest = (state.newest + numPartitions - 1) % numPartitions;
        layout.store (spectrum.get(), state.history.data(), state.newest);
    }

    void transformFrame (ChannelState& state) noexcept
    {
        fftwf_execute_dft_r2c (plans.forward, state.frame.get(), reinterpret_cast<fftwf_complex*> (spectrum.get()));
    }

    /** Output the part of the current block just received: its frame through the first partition,
        plus what the older frames contribute. */
    void processHeadPart (ChannelState& state, float* output, int count) noexcept
    {
        transformFrame (state);
        toSplit (spectrum.get(), splitSpectrum.data(), numBins);
        std::copy (state.accumulated.begin(), state.accumulated.end(), splitProduct.data());
        const float* frameSpectrum = splitSpectrum.data();
        const float* firstPartition = firstPartitions[static_cast<size_t> (state.responseChannel)].data();
        multiplyAddSum (splitProduct.data(), &frameSpectrum, &firstPartition, 1, numBins);
        toInterleaved (splitProduct.data(), product.get(), numBins);
        fftwf_execute_dft_c2r (plans.inverse, reinterpret_cast<fftwf_complex*> (product.get()), timeOut.get());

        const auto* result = timeOut.get() + size + state.position;
        for (int i = 0; i < count; ++i)
            output[i] += result[i];
    }

    void finishBlock (ChannelState& state) noexcept
    {
        if (! zeroDelay)
            transformFrame (state); // the head's last call has just transformed the whole frame

        storeNewestFrame (state);

        if (zeroDelay)
        {
            // For the next block, partition k meets the frame k blocks older than it: the frame
            // just finished and those before it, through partitions 1 and up.
            std::fill (state.accumulated.begin(), state.accumulated.end(), 0.0f);
            sumPartitions (state, state.accumulated.data(), 1);
        }
        else
        {
            std::fill (splitProduct.begin(), splitProduct.end(), 0.0f);
            sumPartitions (state, splitProduct.data(), 0);
            toInterleaved (splitProduct.data(), product.get(), numBins);
            fftwf_execute_dft_c2r (plans.inverse, reinterpret_cast<fftwf_complex*> (product.get()), timeOut.get());
            std::copy (timeOut.get() + size, timeOut.get() + 2 * size, state.output.data());
        }

        auto* frame = state.frame.get();
        std::copy (frame + size, frame + 2 * size, frame);
        std::fill (frame + size, frame + 2 * size, 0.0f);
        state.position = 0;
    }

    const int size, numBins;
    const bool zeroDelay;
    const int numPartitions;
    const GroupedLayout layout; // of the response's partitions and of every channel's history
    FloatArray spectrum, product, timeOut; // scratch shared by the channels
    TransformPair plans;                   // on the scratch arrays
    std::vector<std::vector<float>> responseSpectra; // the partitions, grouped
    std::vector<std::vector<float>> firstPartitions; // partition 0 in split form, for the head's every call
    std::vector<ChannelState> channels;
    std::vector<int> slots; // the history slots one sum of products takes
    std::vector<float> splitSpectrum, splitProduct; // scratch in split form
};

//==============================================================================
PartitionedConvolver::PartitionedConvolver (const juce::AudioBuffer<float>& response, int maximumBlockSizeIn,
                                            int numChannelsIn)
    : responseSize (juce::jmax (1, response.getNumSamples())),
      maximumBlockSize (juce::jmax (1, maximumBlockSizeIn)),
      numChannels (juce::jlimit (1, 2, numChannelsIn))
{
    jassert (response.getNumChannels() > 0 && response.getNumSamples() > 0);

    juce::AudioBuffer<float> padded;
    const auto* source = &response;
    if (response.getNumSamples() == 0 || response.getNumChannels() == 0)
    {
        padded.setSize (1, 1);
        padded.clear();
        source = &padded;
    }

    const auto head = headPartitionSize (maximumBlockSize);
    const auto largest = juce::jmax (head, largestPartitionSize);

    // Stage k > 0 starts at its own partition size, so its one block of latency is covered by the
    // stages before it; the last stage takes the rest of the response.
    int offset = 0, size = head;
    while (offset < responseSize)
    {
        const auto nextSize = juce::jmin (largest, size * stageGrowth);
        const auto isLast = size == largest;
        const auto end = isLast ? responseSize : juce::jmin (responseSize, nextSize);
        stages.push_back (std::make_unique<Stage> (*source, offset, end - offset, size, numChannels));
        offset = end;
        size = nextSize;
    }

    inputCopy.assign (static_cast<size_t> (maximumBlockSize), 0.0f);
}

PartitionedConvolver::~PartitionedConvolver() = default;

int PartitionedConvolver::getPartitionSize (int stage) const noexcept
{
    return juce::isPositiveAndBelow (stage, getNumStages()) ? stages[static_cast<size_t> (stage)]->getSize() : 0;
}

void PartitionedConvolver::reset() noexcept
{
    for (auto& stage : stages)
        stage->reset();
}

void PartitionedConvolver::process (juce::dsp::AudioBlock<float> block) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const auto used = juce::jmin (static_cast<size_t> (numChannels), block.getNumChannels());
    const auto total = static_cast<int> (block.getNumSamples());

    for (size_t ch = 0; ch < used; ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        for (int start = 0; start < total; start += maximumBlockSize)
            processPart (data + start, data + start, static_cast<int> (ch), juce::jmin (maximumBlockSize, total - start));
    }
}

void PartitionedConvolver::processPart (const float* input, float* output, int channel, int numSamples) noexcept
{
    std::copy (input, input + numSamples, inputCopy.data());
    std::fill (output, output + numSamples, 0.0f);

    for (auto& stage : stages)
        stage->process (inputCopy.data(), output, channel, numSamples);
}
} // namespace orvane
