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
/** FFTW's planner and plan destruction are not thread-safe: every plan of the process is made and
    destroyed under this lock (never on the audio thread). */
std::mutex& fftwPlanLock()
{
    static std::mutex lock;
    return lock;
}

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

// Each stage's partitions are sixteen times the previous stage's, up to 8192 samples and 256 times the
// head's: for 512-sample blocks a head of sixteen partitions, then 8192-sample partitions. With the
// vectorised sums of products, a longer head costs less than the transforms of more stages would.
constexpr int largestPartitionSize = 8192;
constexpr int stageGrowth = 16;
constexpr int largestGrowth = 256;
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
          numPartitions ((lengthIn + sizeIn - 1) / sizeIn)
    {
        const auto fftSize = 2 * size;
        spectrum = alignedArray<float> (static_cast<size_t> (2 * numBins));
        product = alignedArray<float> (static_cast<size_t> (2 * numBins));
        timeOut = alignedArray<float> (static_cast<size_t> (fftSize));

        {
            const std::lock_guard<std::mutex> lock (fftwPlanLock());
            forward = fftwf_plan_dft_r2c_1d (fftSize, timeOut.get(), reinterpret_cast<fftwf_complex*> (spectrum.get()),
                                             FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
            inverse = fftwf_plan_dft_c2r_1d (fftSize, reinterpret_cast<fftwf_complex*> (product.get()), timeOut.get(),
                                             FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
        }
        if (forward == nullptr || inverse == nullptr)
            throw std::runtime_error ("FFTW could not plan a transform");

        // The response's partitions, as spectra scaled by the inverse transform's 1 / fftSize.
        const auto scale = 1.0f / static_cast<float> (fftSize);
        const auto responseChannels = juce::jmin (numChannelsIn, response.getNumChannels());
        responseSpectra.resize (static_cast<size_t> (responseChannels));

        for (int ch = 0; ch < responseChannels; ++ch)
        {
            auto& spectra = responseSpectra[static_cast<size_t> (ch)];
            spectra.assign (static_cast<size_t> (numPartitions * 2 * numBins), 0.0f);

            for (int p = 0; p < numPartitions; ++p)
            {
                std::fill (timeOut.get(), timeOut.get() + fftSize, 0.0f);
                const auto start = offsetIn + p * size;
                const auto count = juce::jmin (size, offsetIn + lengthIn - start);
                for (int i = 0; i < count; ++i)
                    timeOut[static_cast<size_t> (i)] = response.getSample (ch, start + i) * scale;

                fftwf_execute_dft_r2c (forward, timeOut.get(), reinterpret_cast<fftwf_complex*> (spectrum.get()));
                toSplit (spectrum.get(), spectra.data() + p * 2 * numBins, numBins);
            }
        }

        splitSpectrum.assign (static_cast<size_t> (2 * numBins), 0.0f);
        splitProduct.assign (static_cast<size_t> (2 * numBins), 0.0f);
        frames.assign (static_cast<size_t> (numPartitions), nullptr);
        partitions.assign (static_cast<size_t> (numPartitions), nullptr);

        for (int ch = 0; ch < numChannelsIn; ++ch)
        {
            auto& state = channels.emplace_back();
            state.frame = alignedArray<float> (static_cast<size_t> (fftSize));
            state.history.assign (static_cast<size_t> (numPartitions * 2 * numBins), 0.0f);
            state.accumulated.assign (static_cast<size_t> (2 * numBins), 0.0f);
            state.output.assign (static_cast<size_t> (size), 0.0f);
            state.responseChannel = juce::jmin (ch, responseChannels - 1);
        }
    }

    ~Stage()
    {
        const std::lock_guard<std::mutex> lock (fftwPlanLock());
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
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
        std::vector<float> history;     // the spectra of the last numPartitions whole frames (split), a ring
        std::vector<float> accumulated; // head: the older partitions' sum for the current block (split)
        std::vector<float> output;      // other stages: the result heard during the current block
        int newest = 0, position = 0, responseChannel = 0;
    };

    const float* responsePartition (const ChannelState& state, int partition) const noexcept
    {
        return responseSpectra[static_cast<size_t> (state.responseChannel)].data() + partition * 2 * numBins;
    }

    float* historySlot (ChannelState& state, int age) noexcept
    {
        const auto index = (state.newest - age + numPartitions) % numPartitions;
        return state.history.data() + index * 2 * numBins;
    }

    void transformFrame (ChannelState& state) noexcept
    {
        fftwf_execute_dft_r2c (forward, state.frame.get(), reinterpret_cast<fftwf_complex*> (spectrum.get()));
    }

    /** Output the part of the current block just received: its frame through the first partition,
        plus what the older frames contribute. */
    void processHeadPart (ChannelState& state, float* output, int count) noexcept
    {
        transformFrame (state);
        toSplit (spectrum.get(), splitSpectrum.data(), numBins);
        std::copy (state.accumulated.begin(), state.accumulated.end(), splitProduct.data());
        const float* frameSpectrum = splitSpectrum.data();
        const float* firstPartition = responsePartition (state, 0);
        multiplyAddSum (splitProduct.data(), &frameSpectrum, &firstPartition, 1, numBins);
        toInterleaved (splitProduct.data(), product.get(), numBins);
        fftwf_execute_dft_c2r (inverse, reinterpret_cast<fftwf_complex*> (product.get()), timeOut.get());

        const auto* result = timeOut.get() + size + state.position;
        for (int i = 0; i < count; ++i)
            output[i] += result[i];
    }

    void finishBlock (ChannelState& state) noexcept
    {
        if (! zeroDelay)
            transformFrame (state); // the head's last call has just transformed the whole frame

        state.newest = (state.newest + 1) % numPartitions;
        toSplit (spectrum.get(), historySlot (state, 0), numBins);

        if (zeroDelay)
        {
            // For the next block, partition k meets the frame k blocks older than it: the frame
            // just finished and those before it, through partitions 1 and up.
            std::fill (state.accumulated.begin(), state.accumulated.end(), 0.0f);
            for (int k = 1; k < numPartitions; ++k)
            {
                frames[static_cast<size_t> (k - 1)] = historySlot (state, k - 1);
                partitions[static_cast<size_t> (k - 1)] = responsePartition (state, k);
            }
            multiplyAddSum (state.accumulated.data(), frames.data(), partitions.data(), numPartitions - 1, numBins);
        }
        else
        {
            std::fill (splitProduct.begin(), splitProduct.end(), 0.0f);
            for (int k = 0; k < numPartitions; ++k)
            {
                frames[static_cast<size_t> (k)] = historySlot (state, k);
                partitions[static_cast<size_t> (k)] = responsePartition (state, k);
            }
            multiplyAddSum (splitProduct.data(), frames.data(), partitions.data(), numPartitions, numBins);
            toInterleaved (splitProduct.data(), product.get(), numBins);
            fftwf_execute_dft_c2r (inverse, reinterpret_cast<fftwf_complex*> (product.get()), timeOut.get());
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
    fftwf_plan forward = nullptr, inverse = nullptr;
    FloatArray spectrum, product, timeOut; // scratch shared by the channels
    std::vector<std::vector<float>> responseSpectra; // partitions in split form, as are the histories
    std::vector<ChannelState> channels;
    std::vector<const float*> frames, partitions; // the pairs one sum of products takes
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
    const auto largest = juce::jmax (head, juce::jmin (largestPartitionSize, head * largestGrowth));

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
