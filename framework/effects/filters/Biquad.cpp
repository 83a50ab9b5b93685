#include "framework/effects/filters/Biquad.h"
#include "framework/effects/filters/BiquadStereo.h"

#include <complex>

namespace orvane::filters
{
BiquadCoefficients BiquadCoefficients::fromRaw (const std::array<double, 6>& raw) noexcept
{
    const auto a0 = raw[3];
    const auto a0Inverse = a0 != 0.0 ? 1.0 / a0 : 0.0;
    BiquadCoefficients c;
    c.b0 = raw[0] * a0Inverse;
    c.b1 = raw[1] * a0Inverse;
    c.b2 = raw[2] * a0Inverse;
    c.a1 = raw[4] * a0Inverse;
    c.a2 = raw[5] * a0Inverse;
    return c;
}

double BiquadCoefficients::magnitudeAt (double frequencyHz, double sampleRate) const noexcept
{
    const auto w = juce::MathConstants<double>::twoPi * frequencyHz / sampleRate;
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    const auto numerator = b0 + b1 * z1 + b2 * z2;
    const auto denominator = 1.0 + a1 * z1 + a2 * z2;
    return std::abs (numerator / denominator);
}

//==============================================================================
void BiquadFilter::prepare (int numChannels)
{
    states.assign ((size_t)juce::jmax (0, numChannels), {});
}

void BiquadFilter::reset() noexcept
{
    for (auto& s : states)
        s.clear();
}

void BiquadFilter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Channels in pairs, side by side (the arithmetic per channel is that of processChannel).
    const auto channels = juce::jmin ((int)block.getNumChannels(), (int)states.size());
    const auto n = (int)block.getNumSamples();
    int ch = 0;
    for (; ch + 1 < channels; ch += 2)
    {
        const BiquadStage stage{&coefficients, &states[(size_t)ch], &states[(size_t)ch + 1]};
        processCascade (&stage, 1, block.getChannelPointer ((size_t)ch), block.getChannelPointer ((size_t)ch + 1), n);
    }
    if (ch < channels)
        processChannel (ch, block.getChannelPointer ((size_t)ch), n);
}

void BiquadFilter::processChannel (int channel, float* samples, int numSamples) noexcept
{
    if (!juce::isPositiveAndBelow (channel, (int)states.size()))
        return;

    auto s = states[(size_t)channel];
    const auto c = coefficients;
    for (int i = 0; i < numSamples; ++i)
        samples[i] = (float)processBiquad (c, s, samples[i]);
    s.sanitise();
    states[(size_t)channel] = s;
}

namespace
{
// Per channel the arithmetic of the plain stereo pass is exactly that of processBiquad.
using stereo::StereoSection;

} // namespace

namespace
{
bool detectFusedCascade() noexcept
{
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

// Decided once at load time, so that the audio thread never runs a guarded first-use initialisation.
const bool fusedCascadeSupported = detectFusedCascade();
} // namespace

bool stereo::fusedCascadeAvailable() noexcept
{
    return fusedCascadeSupported;
}

namespace
{

/** Runs numSections (a compile-time count, so that every state stays in a register) sections over
    interleaved left/right pairs in place, every section for one sample before the next sample. Kept out of
    line: the same instructions inlined into the dispatch below ran about 14 % slower here. */
template <size_t numSections>
[[gnu::noinline]] void runStereoGroup (StereoSection* sections, double* pairs, int numSamples) noexcept
{
    alignas (16) double s1[numSections][2], s2[numSections][2];
    for (size_t k = 0; k < numSections; ++k)
        for (int ch = 0; ch < 2; ++ch)
        {
            s1[k][ch] = sections[k].s1[ch];
            s2[k][ch] = sections[k].s2[ch];
        }

    for (int i = 0; i < numSamples; ++i)
    {
        alignas (16) double x[2] = {pairs[2 * i], pairs[2 * i + 1]};
        for (size_t k = 0; k < numSections; ++k)
        {
            const auto& p = sections[k];
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto in = x[ch];
                const auto y = p.b0[ch] * in + s1[k][ch];
                s1[k][ch] = p.b1[ch] * in - p.a1[ch] * y + s2[k][ch];
                s2[k][ch] = p.b2[ch] * in - p.a2[ch] * y;
                x[ch] = y;
            }
        }
        pairs[2 * i] = x[0];
        pairs[2 * i + 1] = x[1];
    }

    for (size_t k = 0; k < numSections; ++k)
        for (int ch = 0; ch < 2; ++ch)
        {
            sections[k].s1[ch] = s1[k][ch];
            sections[k].s2[ch] = s2[k][ch];
        }
}

void runStereoGroup (StereoSection* sections, int numSections, double* pairs, int numSamples) noexcept
{
    switch (numSections)
    {
    case 1:
        runStereoGroup<1> (sections, pairs, numSamples);
        break;
    case 2:
        runStereoGroup<2> (sections, pairs, numSamples);
        break;
    case 3:
        runStereoGroup<3> (sections, pairs, numSamples);
        break;
    case 4:
        runStereoGroup<4> (sections, pairs, numSamples);
        break;
    case 5:
        runStereoGroup<5> (sections, pairs, numSamples);
        break;
    default:
        break;
    }
}

void processStereoCascade (StereoSection* sections, int numStages, float* left, float* right, int numSamples) noexcept
{
    // Up to five sections keep their states in registers (more would spill); a longer cascade is split
    // into groups of about equal length (a short group would wait on its own recursion), each run over a
    // piece of the block held in double precision, so the result is that of one pass over all sections.
    constexpr int largestGroup = 5, pieceLength = 128;
    const auto numGroups = (numStages + largestGroup - 1) / largestGroup;
    alignas (16) double pairs[2 * pieceLength];

    for (int start = 0; start < numSamples; start += pieceLength)
    {
        const auto n = juce::jmin (pieceLength, numSamples - start);
        for (int i = 0; i < n; ++i)
        {
            pairs[2 * i] = left[start + i];
            pairs[2 * i + 1] = right[start + i];
        }

        for (int g = 0, first = 0; g < numGroups; ++g)
        {
            const auto last = (numStages * (g + 1)) / numGroups;
            runStereoGroup (sections + first, last - first, pairs, n);
            first = last;
        }

        for (int i = 0; i < n; ++i)
        {
            left[start + i] = (float)pairs[2 * i];
            right[start + i] = (float)pairs[2 * i + 1];
        }
    }
}
} // namespace

void processCascade (const BiquadStage* stages, int numStages, float* left, float* right, int numSamples,
                     CascadeArithmetic arithmetic) noexcept
{
    // The sections are copied next to one another for the pass (no pointer chasing, no aliasing with the
    // audio), then their states are written back.
    constexpr int maxStages = 64;
    numStages = juce::jmin (numStages, maxStages);
    if (numStages <= 0)
        return;

    if (right == nullptr)
    {
        struct Packed
        {
            BiquadCoefficients c;
            BiquadState s;
        };
        Packed packed[maxStages];
        for (int k = 0; k < numStages; ++k)
            packed[k] = {*stages[k].coefficients, *stages[k].left};

        for (int i = 0; i < numSamples; ++i)
        {
            double x = left[i];
            for (int k = 0; k < numStages; ++k)
                x = processBiquad (packed[k].c, packed[k].s, x);
            left[i] = (float)x;
        }

        for (int k = 0; k < numStages; ++k)
        {
            packed[k].s.sanitise();
            *stages[k].left = packed[k].s;
        }
        return;
    }

    StereoSection packed[maxStages];
    for (int k = 0; k < numStages; ++k)
    {
        const auto& c = *stages[k].coefficients;
        const auto& l = *stages[k].left;
        const auto& r = *stages[k].right;
        packed[k] = {{c.b0, c.b0}, {c.b1, c.b1}, {c.b2, c.b2}, {c.a1, c.a1}, {c.a2, c.a2}, {l.s1, r.s1}, {l.s2, r.s2}};
    }

    if (arithmetic == CascadeArithmetic::fused && stereo::fusedCascadeAvailable())
        stereo::processStereoCascadeFused (packed, numStages, left, right, numSamples);
    else
        processStereoCascade (packed, numStages, left, right, numSamples);

    for (int k = 0; k < numStages; ++k)
    {
        BiquadState l{packed[k].s1[0], packed[k].s2[0]}, r{packed[k].s1[1], packed[k].s2[1]};
        l.sanitise();
        r.sanitise();
        *stages[k].left = l;
        *stages[k].right = r;
    }
}

//==============================================================================
namespace design
{
// JUCE's makers, evaluated in double precision.
using Makers = juce::dsp::IIR::ArrayCoefficients<double>;

float soundFrequency (float frequencyHz, double sampleRate) noexcept
{
    const auto highest = (float)(0.49 * sampleRate);
    if (!std::isfinite (frequencyHz))
        return juce::jmin (1000.0f, highest);
    return juce::jlimit (2.0f, juce::jmax (2.0f, highest), frequencyHz);
}

float soundQuality (float q) noexcept
{
    // Below this the sections are so damped that nothing audible changes; zero would divide by zero.
    constexpr float lowestQuality = 0.025f;
    return std::isfinite (q) ? juce::jmax (lowestQuality, q) : 0.7071f;
}

float soundGainFactor (float gainFactor) noexcept
{
    // The floor JUCE's peak maker applies (-300 dB); for a shelf a factor of exactly 0 would be the
    // degenerate limit 0/0, with both poles on the unit circle.
    constexpr float lowestGainFactor = 1.0e-15f;
    return std::isfinite (gainFactor) ? juce::jmax (lowestGainFactor, gainFactor) : 1.0f;
}

BiquadCoefficients lowPass (double sampleRate, float frequencyHz, float q) noexcept
{
    return BiquadCoefficients::fromRaw (
        Makers::makeLowPass (sampleRate, soundFrequency (frequencyHz, sampleRate), soundQuality (q)));
}

BiquadCoefficients highPass (double sampleRate, float frequencyHz, float q) noexcept
{
    return BiquadCoefficients::fromRaw (
        Makers::makeHighPass (sampleRate, soundFrequency (frequencyHz, sampleRate), soundQuality (q)));
}

BiquadCoefficients peak (double sampleRate, float frequencyHz, float q, float gainFactor) noexcept
{
    return BiquadCoefficients::fromRaw (Makers::makePeakFilter (sampleRate, soundFrequency (frequencyHz, sampleRate),
                                                                soundQuality (q), soundGainFactor (gainFactor)));
}

BiquadCoefficients lowShelf (double sampleRate, float frequencyHz, float q, float gainFactor) noexcept
{
    return BiquadCoefficients::fromRaw (Makers::makeLowShelf (sampleRate, soundFrequency (frequencyHz, sampleRate),
                                                              soundQuality (q), soundGainFactor (gainFactor)));
}

BiquadCoefficients highShelf (double sampleRate, float frequencyHz, float q, float gainFactor) noexcept
{
    return BiquadCoefficients::fromRaw (Makers::makeHighShelf (sampleRate, soundFrequency (frequencyHz, sampleRate),
                                                               soundQuality (q), soundGainFactor (gainFactor)));
}

float butterworth18SectionQ (int section) noexcept
{
    constexpr int order = 18;
    const auto i = (double)juce::jlimit (0, order / 2 - 1, section);
    return (float)(1.0 / (2.0 * std::cos ((2.0 * i + 1.0) * juce::MathConstants<double>::pi / (order * 2.0))));
}
} // namespace design
} // namespace orvane::filters
