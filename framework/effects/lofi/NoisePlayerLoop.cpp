/*
 * Mixes a looped audio file into the signal. setFileName asks the loader for the file, and
 * collect, which prepare and serviceLoads hand to loadWait, swaps in the decoded loop when it is
 * there. Until then process goes on with the previous loop, if there is one. addNoise reads the
 * loop from position, which carries over between blocks, either sample by sample at equal rates or
 * by interpolation.
 */
#include "framework/effects/lofi/NoisePlayerLoop.h"

#include "framework/effects/convolution/EmbeddedResources.h"

#include <cmath>

namespace orvane
{
namespace
{
/** Third-order (4-point) Lagrange interpolation between y0 and y1 at fraction t in [0, 1). */
inline float lagrange (float ym1, float y0, float y1, float y2, float t) noexcept
{
    // The four weights add up to 1. At t = 0 only y0 counts; at t = 0.5 they are -0.0625, 0.5625,
    // 0.5625 and -0.0625.
    const auto tp1 = t + 1.0f, tm1 = t - 1.0f, tm2 = t - 2.0f;
    return -t * tm1 * tm2 * (1.0f / 6.0f) * ym1 + tp1 * tm1 * tm2 * 0.5f * y0 - tp1 * t * tm2 * 0.5f * y1
           + tp1 * t * tm1 * (1.0f / 6.0f) * y2;
}
} // namespace

NoisePlayerLoop::NoisePlayerLoop() = default;

NoisePlayerLoop::NoisePlayerLoop (AudioSource sourceKind) : source (sourceKind)
{
    if (source != AudioSource::file)
        loader.setResourceLookup (productResourceLookup());
}

NoisePlayerLoop::~NoisePlayerLoop()
{
    loader.retire (loop);
}

void NoisePlayerLoop::prepare (const juce::dsp::ProcessSpec& spec, WaitBudget* wait)
{
    // The fallback keeps the divisor of the rate ratio in addNoise above zero.
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    mixerChannels = juce::jlimit<size_t> (1, 2, spec.numChannels);
    maximumBlockSize = juce::jmax<size_t> (1, spec.maximumBlockSize);
    mixer.prepare ({ sampleRate, static_cast<juce::uint32> (maximumBlockSize),
                     static_cast<juce::uint32> (mixerChannels) });

    // The audio thread is stopped: a loop decoded and not yet taken is taken now, and one still
    // being decoded is waited for, so the noise plays from the first block.
    loadWait.run (LoadWait::Where::prepare, wait, [this] { collect(); }, [this] { return isLoopPending(); }, [] {});
}

void NoisePlayerLoop::reset() noexcept
{
    mixer.reset();
}

void NoisePlayerLoop::setMix (float mix) noexcept
{
    mixer.setWetMixProportion (std::isfinite (mix) ? juce::jlimit (0.0f, 1.0f, mix) : 0.0f);
}

void NoisePlayerLoop::setFileName (const juce::String& name) noexcept
{
    // An unchanged name returns here; otherwise each parameter update would request the same file
    // again.
    if (currentName.equals (name))
        return;

    currentName.assign (name);
    // An empty name stops the noise at once, since process tests it, while the loop itself stays
    // held.
    if (currentName.isEmpty())
    {
        requestOutstanding = false;
        return;
    }
    loadWait.nameChanged();
    // A request that returns false stays outstanding, and collect repeats it until it is accepted.
    requestOutstanding = ! loader.requestLoad (0, currentName, source);
}

bool NoisePlayerLoop::isLoopPending() const noexcept
{
    // Covers both stages of waiting: a request not yet accepted, and a file still being loaded.
    return ! currentName.isEmpty() && (requestOutstanding || loader.isLoading (0));
}

void NoisePlayerLoop::collect() noexcept
{
    if (requestOutstanding)
        requestOutstanding = ! loader.requestLoad (0, currentName, source);

    if (auto* loaded = loader.takeLoaded (0))
    {
        // The old loop is given up only once its replacement is in hand. The position restarts
        // because the old one could lie past the end of a shorter loop.
        loader.retire (loop);
        loop = loaded;
        position = 0.0;
    }
}

void NoisePlayerLoop::serviceLoads (WaitBudget* offline) noexcept
{
    loadWait.run (LoadWait::Where::offlineBlock, offline, [this] { collect(); }, [this] { return isLoopPending(); },
                  [] {});
}

void NoisePlayerLoop::process (juce::dsp::AudioBlock<float> block) noexcept
{
    // Nothing to add: the block stays exactly as it is.
    if (currentName.isEmpty() || loop == nullptr)
        return;

    auto channels = block.getSubsetChannelBlock (0, juce::jmin (mixerChannels, block.getNumChannels()));

    for (size_t start = 0; start < channels.getNumSamples(); start += maximumBlockSize)
    {
        auto part = channels.getSubBlock (start, juce::jmin (maximumBlockSize, channels.getNumSamples() - start));
        mixer.pushDrySamples (part);
        // The noise is added on top of the dry signal, so under a linear mix m the output is dry *
        // (1 - m) + (dry + noise) * m = dry + m * noise: the input keeps its level.
        addNoise (part);
        mixer.mixWetSamples (part);
    }
}

void NoisePlayerLoop::addNoise (juce::dsp::AudioBlock<float> part) noexcept
{
    const auto& samples = loop->samples;
    const int length = samples.getNumSamples();
    const int numSamples = static_cast<int> (part.getNumSamples());
    const int numChannels = static_cast<int> (part.getNumChannels());
    // Loop samples to advance per output sample: a 44.1 kHz file at 48 kHz gives 0.91875.
    const double ratio = loop->sampleRate / sampleRate;

    // A mono loop supplies its one channel to both outputs.
    auto channelData = [&] (int channel) { return samples.getReadPointer (juce::jmin (channel, samples.getNumChannels() - 1)); };

    if (ratio == 1.0)
    {
        // Same rate: whole samples, copied in runs up to the loop's end and on from its start.
        auto index = static_cast<int> (position) % length;
        int done = 0;

        while (done < numSamples)
        {
            // A run stops at the block's or the loop's end, whichever is nearer. With length 1000,
            // index 900 and 256 samples to fill, the runs are 100 and 156, and the next block
            // starts at 156.
            const auto run = juce::jmin (numSamples - done, length - index);

            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::add (part.getChannelPointer (static_cast<size_t> (ch)) + done,
                                                  channelData (ch) + index, run);

            done += run;
            index = (index + run) % length;
        }

        position = index;
        return;
    }

    const float* left = channelData (0);
    const float* right = channelData (1);
    float* outLeft = part.getChannelPointer (0);
    float* outRight = numChannels > 1 ? part.getChannelPointer (1) : nullptr;
    const auto lengthAsDouble = static_cast<double> (length);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto i0 = juce::jlimit (0, length - 1, static_cast<int> (position));
        const auto t = static_cast<float> (position - i0);
        // The neighbours wrap around the ends, so interpolation runs smoothly across the loop's
        // seam.
        const auto im1 = i0 == 0 ? length - 1 : i0 - 1;
        const auto i1 = i0 + 1 == length ? 0 : i0 + 1;
        const auto i2 = i1 + 1 == length ? 0 : i1 + 1;

        outLeft[i] += lagrange (left[im1], left[i0], left[i1], left[i2], t);
        if (outRight != nullptr)
            outRight[i] += lagrange (right[im1], right[i0], right[i1], right[i2], t);

        position += ratio;
        // The floor removes several loop lengths at once, which matters when the ratio exceeds a
        // very short loop: position 7 with length 2 becomes 1.
        if (position >= lengthAsDouble)
            position -= lengthAsDouble * std::floor (position / lengthAsDouble);
    }
}
} // namespace orvane
