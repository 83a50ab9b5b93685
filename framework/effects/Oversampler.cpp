#include "framework/effects/Oversampler.h"
#include "framework/effects/PolyphaseSections.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

// The FIR loops run over many output samples at a time: on processors with AVX2 a second copy,
// chosen once at load time, runs eight at a time instead of four. The copy has no FMA, so it does
// the same operations in the same order.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_FIR_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_FIR_LOOP_CLONES
#endif

namespace orvane
{
namespace polyphase
{
std::pair<UpPair, DownPair> choosePairFunctions (int common, bool extra) noexcept
{
    return instantiatedPairFunctions (common, extra);
}
} // namespace polyphase

namespace
{
using polyphase::Lanes;
using polyphase::maximumSections;
using polyphase::UpPair;
using polyphase::DownPair;

/** The allpass sections for this processor: the fused form where it has FMA. */
std::pair<UpPair, DownPair> choosePairFunctions (int common, bool extra) noexcept
{
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return polyphase::chooseFusedPairFunctions (common, extra);
#endif
    return polyphase::choosePairFunctions (common, extra);
}

/** The state of a filter is set to zero below this magnitude after each block (JUCE's snap). */
inline void snapToZero (float& x) noexcept
{
    if (! (x < -1.0e-8f || x > 1.0e-8f))
        x = 0.0f;
}

/** Outputs of a half-band FIR computed at once (the accumulators stay in L1). */
constexpr size_t firRun = 64;

/** out[i * stride] = sum over j < taps of (h[i + j] + h[i + span - j]) c[j], for i < n, the sum
    taken in order of j from zero as JUCE's convolution does. */
ORVANE_FIR_LOOP_CLONES void symmetricConvolution (const float* h, size_t span, const float* c, size_t taps, float* out,
                                                  size_t stride, size_t n) noexcept
{
    float accumulator[firRun];
    for (size_t start = 0; start < n; start += firRun)
    {
        const auto count = std::min (firRun, n - start);
        const auto* base = h + start;
        for (size_t i = 0; i < count; ++i)
            accumulator[i] = 0.0f;
        for (size_t j = 0; j < taps; ++j)
        {
            const auto* early = base + j;
            const auto* late = base + span - j;
            const auto cj = c[j];
            for (size_t i = 0; i < count; ++i)
                accumulator[i] += (early[i] + late[i]) * cj;
        }
        for (size_t i = 0; i < count; ++i)
            out[(start + i) * stride] = accumulator[i];
    }
}
} // namespace

//==============================================================================
struct Oversampler::Stage
{
    Stage (int channels, Filter type, float widthUp, float dbUp, float widthDown, float dbDown)
        : filter (type), numChannels (channels)
    {
        // JUCE's own oversampler with this one stage reports its latency, so ours is the same
        // number to the last bit (its uncompensated latency is the stage's over its factor 2).
        juce::dsp::Oversampling<float> same (1);
        same.clearOversamplingStages();
        same.addOversamplingStage (type == Filter::halfBandPolyphaseIIR
                                       ? juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR
                                       : juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                   widthUp, dbUp, widthDown, dbDown);
        latency = same.getLatencyInSamples() * 2.0f;

        if (filter == Filter::halfBandPolyphaseIIR)
        {
            prepareIir (juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (widthUp, dbUp), up);
            prepareIir (juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (widthDown, dbDown), down);
            downDelay.assign (static_cast<size_t> (numChannels), 0.0f);
        }
        else
        {
            prepareFir (*juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (widthUp, dbUp), firUp);
            prepareFir (*juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (widthDown, dbDown), firDown);
        }
    }

    /** The allpass coefficients of one polyphase design as lanes, and its state. */
    struct Polyphase
    {
        std::vector<float> direct, delayed;
        std::vector<Lanes> lanes;
        std::vector<float> channelState; ///< direct then delayed sections, per channel
        int common = 0;
        bool extra = false;
        UpPair upPair = nullptr;
        DownPair downPair = nullptr;
    };

    /** One half-band FIR design: the non-zero taps of its first half, the centre tap, and where
        the second (odd) output of each up-sampled pair comes from. */
    struct HalfBand
    {
        std::vector<float> taps;
        float centre = 0.0f;
        size_t length = 0;    ///< N, the filter order plus one (odd)
        size_t history = 0;   ///< even-position samples the filter holds, (N + 1) / 2
        bool oddFromHistory = false;
        size_t oddOffset = 0;
        size_t oddDelay = 0;  ///< the down-sampler's delay of odd input samples
        std::vector<float> even, odd; ///< per channel: history then the block
        size_t evenStride = 0, oddStride = 0;
    };

    void prepareIir (const juce::dsp::FilterDesign<float>::IIRPolyphaseAllpassStructure& structure, Polyphase& p)
    {
        for (int i = 0; i < structure.directPath.size(); ++i)
            p.direct.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
        for (int i = 1; i < structure.delayedPath.size(); ++i)
            p.delayed.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

        // JUCE splits the sections it gathers so: the first ceil(n / 2) form the direct path.
        const auto all = p.direct.size() + p.delayed.size();
        std::vector<float> gathered (p.direct);
        gathered.insert (gathered.end(), p.delayed.begin(), p.delayed.end());
        const auto delayedCount = all / 2;
        const auto directCount = all - delayedCount;
        p.direct.assign (gathered.begin(), gathered.begin() + static_cast<long> (directCount));
        p.delayed.assign (gathered.begin() + static_cast<long> (directCount), gathered.end());

        p.common = static_cast<int> (delayedCount);
        p.extra = directCount > delayedCount;
        // The sections' a, then their b = 1 - a^2 (rounded once, from double precision).
        const auto b = [] (float a) { return static_cast<float> (1.0 - static_cast<double> (a) * static_cast<double> (a)); };
        for (int j = 0; j < p.common; ++j)
            p.lanes.push_back (Lanes{p.direct[(size_t) j], p.delayed[(size_t) j], p.direct[(size_t) j], p.delayed[(size_t) j]});
        if (p.extra)
            p.lanes.push_back (Lanes{p.direct.back(), 0.0f, p.direct.back(), 0.0f});
        for (int j = 0; j < p.common; ++j)
            p.lanes.push_back (Lanes{b (p.direct[(size_t) j]), b (p.delayed[(size_t) j]), b (p.direct[(size_t) j]),
                                     b (p.delayed[(size_t) j])});
        if (p.extra)
            p.lanes.push_back (Lanes{b (p.direct.back()), 1.0f, b (p.direct.back()), 1.0f});

        jassert (p.common <= maximumSections);
        std::tie (p.upPair, p.downPair) = choosePairFunctions (p.common, p.extra);
        p.channelState.assign (all * static_cast<size_t> (numChannels), 0.0f);
    }

    void prepareFir (const juce::dsp::FIR::Coefficients<float>& design, HalfBand& h)
    {
        const auto* fir = design.getRawCoefficients();
        h.length = design.getFilterOrder() + 1;
        jassert (h.length % 2 == 1);
        const auto half = h.length / 2;
        for (size_t k = 0; k < half; k += 2)
            h.taps.push_back (fir[k]);
        h.centre = fir[half];
        h.history = (h.length + 1) / 2;
        // The up-sampler's odd output is the centre tap times the state at position half + 1,
        // which holds a sample only when that position is even.
        h.oddFromHistory = (half + 1) % 2 == 0;
        h.oddOffset = (half + 1) / 2;
        h.oddDelay = half / 2 + 1;
    }

    void initProcessing (size_t maximumInput)
    {
        maximumIn = maximumInput;
        buffer.setSize (numChannels, static_cast<int> (maximumIn * 2), false, false, true);
        if (filter == Filter::halfBandFIREquiripple)
        {
            for (auto* h : {&firUp, &firDown})
            {
                h->evenStride = h->history - 1 + maximumIn;
                h->even.assign (h->evenStride * static_cast<size_t> (numChannels), 0.0f);
            }
            firDown.oddStride = firDown.oddDelay + maximumIn;
            firDown.odd.assign (firDown.oddStride * static_cast<size_t> (numChannels), 0.0f);
        }
        reset();
    }

    void reset() noexcept
    {
        buffer.clear();
        for (auto* p : {&up, &down})
        {
            std::fill (p->channelState.begin(), p->channelState.end(), 0.0f);
        }
        std::fill (downDelay.begin(), downDelay.end(), 0.0f);
        for (auto* h : {&firUp, &firDown})
        {
            std::fill (h->even.begin(), h->even.end(), 0.0f);
            std::fill (h->odd.begin(), h->odd.end(), 0.0f);
        }
    }

    //==============================================================================
    /** Loads channel a and b's states of p into lanes (a == b for a lone channel). */
    static void loadPair (const Polyphase& p, int a, int b, Lanes* lanes) noexcept
    {
        const auto all = p.direct.size() + p.delayed.size();
        const auto* sa = p.channelState.data() + static_cast<size_t> (a) * all;
        const auto* sb = p.channelState.data() + static_cast<size_t> (b) * all;
        const auto directCount = p.direct.size();
        for (int j = 0; j < p.common; ++j)
            lanes[j] = Lanes{sa[j], sa[directCount + (size_t) j], sb[j], sb[directCount + (size_t) j]};
        if (p.extra)
            lanes[p.common] = Lanes{sa[p.common], 0.0f, sb[p.common], 0.0f};
    }

    static void storePair (Polyphase& p, int a, int b, const Lanes* lanes) noexcept
    {
        const auto all = p.direct.size() + p.delayed.size();
        auto* sa = p.channelState.data() + static_cast<size_t> (a) * all;
        auto* sb = p.channelState.data() + static_cast<size_t> (b) * all;
        const auto directCount = p.direct.size();
        for (int j = 0; j < p.common; ++j)
        {
            sa[j] = lanes[j][0];
            sa[directCount + (size_t) j] = lanes[j][1];
            sb[j] = lanes[j][2];
            sb[directCount + (size_t) j] = lanes[j][3];
        }
        if (p.extra)
        {
            sa[p.common] = lanes[p.common][0];
            sb[p.common] = lanes[p.common][2];
        }
    }

    static void snapStates (Polyphase& p) noexcept
    {
        for (auto& x : p.channelState)
            snapToZero (x);
    }

    /** input: the channels' pointers, n samples each (n <= maximumIn). Fills buffer with 2n. */
    void processUp (const float* const* input, size_t channels, size_t n) noexcept
    {
        if (filter == Filter::halfBandPolyphaseIIR)
        {
            Lanes lanes[maximumSections + 1];
            for (size_t a = 0; a < channels; a += 2)
            {
                const auto b = std::min (a + 1, channels - 1);
                loadPair (up, (int) a, (int) b, lanes);
                up.upPair (input[a], input[b], buffer.getWritePointer ((int) a), buffer.getWritePointer ((int) b), n,
                           up.lanes.data(), lanes);
                storePair (up, (int) a, (int) b, lanes);
            }
            snapStates (up);
            return;
        }

        auto& h = firUp;
        const auto past = h.history - 1;
        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* even = h.even.data() + ch * h.evenStride;
            const auto* x = input[ch];
            for (size_t i = 0; i < n; ++i)
                even[past + i] = 2.0f * x[i];

            auto* out = buffer.getWritePointer ((int) ch);
            symmetricConvolution (even, past, h.taps.data(), h.taps.size(), out, 2, n);
            if (h.oddFromHistory)
                for (size_t i = 0; i < n; ++i)
                    out[2 * i + 1] = even[i + h.oddOffset] * h.centre;
            else
                for (size_t i = 0; i < n; ++i)
                    out[2 * i + 1] = 0.0f;

            std::memmove (even, even + n, past * sizeof (float));
        }
    }

    /** Filters 2n samples of buffer down into output (n <= maximumIn). */
    void processDown (float* const* output, size_t channels, size_t n) noexcept
    {
        if (filter == Filter::halfBandPolyphaseIIR)
        {
            Lanes lanes[maximumSections + 1];
            for (size_t a = 0; a < channels; a += 2)
            {
                const auto b = std::min (a + 1, channels - 1);
                loadPair (down, (int) a, (int) b, lanes);
                if (a == b)
                {
                    // A lone channel runs in both halves of the lanes with the same state, so
                    // both write the same values.
                    down.downPair (buffer.getReadPointer ((int) a), buffer.getReadPointer ((int) a), output[a], output[a], n,
                                   down.lanes.data(), lanes, downDelay[a], downDelay[a]);
                }
                else
                {
                    down.downPair (buffer.getReadPointer ((int) a), buffer.getReadPointer ((int) b), output[a], output[b], n,
                                   down.lanes.data(), lanes, downDelay[a], downDelay[b]);
                }
                storePair (down, (int) a, (int) b, lanes);
            }
            snapStates (down);
            return;
        }

        auto& h = firDown;
        const auto past = h.history - 1;
        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* even = h.even.data() + ch * h.evenStride;
            auto* odd = h.odd.data() + ch * h.oddStride;
            const auto* u = buffer.getReadPointer ((int) ch);
            for (size_t i = 0; i < n; ++i)
            {
                even[past + i] = u[2 * i];
                odd[h.oddDelay + i] = u[2 * i + 1];
            }

            auto* out = output[ch];
            symmetricConvolution (even, past, h.taps.data(), h.taps.size(), out, 1, n);
            for (size_t i = 0; i < n; ++i)
                out[i] += odd[i] * h.centre;

            std::memmove (even, even + n, past * sizeof (float));
            std::memmove (odd, odd + n, h.oddDelay * sizeof (float));
        }
    }

    const Filter filter;
    const int numChannels;
    float latency = 0.0f; ///< at this stage's input rate
    size_t maximumIn = 0;
    juce::AudioBuffer<float> buffer; ///< the up-sampled output, 2 maximumIn per channel
    Polyphase up, down;
    std::vector<float> downDelay;
    HalfBand firUp, firDown;
};

//==============================================================================
Oversampler::Oversampler (int channels) : numChannels (juce::jmax (1, channels)) {}

Oversampler::Oversampler (int channels, int stageCount, Filter filter, bool maximumQuality, bool useIntegerLatency)
    : Oversampler (channels)
{
    integerLatency = useIntegerLatency;
    // JUCE's preset: the first stage has half the transition width, each further one 10 dB
    // (8 dB below maximum quality) more stop-band attenuation.
    for (int n = 0; n < juce::jlimit (0, 4, stageCount); ++n)
    {
        const auto widthUp = (maximumQuality ? 0.10f : 0.12f) * (n == 0 ? 0.5f : 1.0f);
        const auto widthDown = (maximumQuality ? 0.12f : 0.15f) * (n == 0 ? 0.5f : 1.0f);
        const auto stepDb = maximumQuality ? 10.0f : 8.0f;
        addOversamplingStage (filter, widthUp, (maximumQuality ? -90.0f : -70.0f) + stepDb * (float) n, widthDown,
                              (maximumQuality ? -75.0f : -60.0f) + stepDb * (float) n);
    }
}

Oversampler::~Oversampler() = default;

void Oversampler::addOversamplingStage (Filter filter, float widthUp, float dbUp, float widthDown, float dbDown)
{
    stages.push_back (std::make_unique<Stage> (numChannels, filter, widthUp, dbUp, widthDown, dbDown));
    factor *= 2;
    maximumSamples = 0; // initProcessing again
}

void Oversampler::clearOversamplingStages()
{
    stages.clear();
    factor = 1;
    maximumSamples = 0;
}

float Oversampler::getUncompensatedLatency() const noexcept
{
    auto latency = 0.0f;
    auto order = 1.0f;
    for (const auto& stage : stages)
    {
        order *= 2.0f;
        latency += stage->latency / order;
    }
    return latency;
}

float Oversampler::getLatencyInSamples() const noexcept
{
    const auto latency = getUncompensatedLatency();
    return integerLatency ? latency + fractionalDelay : latency;
}

void Oversampler::updateFractionalDelay() noexcept
{
    // The delay that brings the latency up to the next whole sample, kept at or above 0.618
    // samples (a first-order Thiran allpass is poor below it).
    const auto latency = getUncompensatedLatency();
    fractionalDelay = 1.0f - (latency - std::floor (latency));
    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;

    // The allpass coefficient, derived as JUCE's Thiran delay line derives it from that delay.
    auto whole = static_cast<int> (std::floor (fractionalDelay));
    auto fraction = fractionalDelay - static_cast<float> (whole);
    if (fraction < 0.618f && whole >= 1)
    {
        fraction += 1.0f;
        --whole;
    }
    jassert (whole == 0);
    thiranAlpha = (1.0f - fraction) / (1.0f + fraction);
}

void Oversampler::initProcessing (size_t maximumInput)
{
    maximumSamples = juce::jmax<size_t> (1, maximumInput);
    auto length = maximumSamples;
    for (auto& stage : stages)
    {
        stage->initProcessing (length);
        length *= 2;
    }
    passThrough.setSize (stages.empty() ? numChannels : 0, stages.empty() ? static_cast<int> (maximumSamples) : 0);
    thiranInput.assign (static_cast<size_t> (numChannels), 0.0f);
    thiranOutput.assign (static_cast<size_t> (numChannels), 0.0f);
    updateFractionalDelay();
    reset();
}

void Oversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage->reset();
    passThrough.clear();
    std::fill (thiranInput.begin(), thiranInput.end(), 0.0f);
    std::fill (thiranOutput.begin(), thiranOutput.end(), 0.0f);
}

juce::dsp::AudioBlock<float> Oversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    if (maximumSamples == 0)
        return {};

    const auto channels = juce::jmin (input.getNumChannels(), static_cast<size_t> (numChannels));
    const auto n = juce::jmin (input.getNumSamples(), maximumSamples);

    const float* pointers[64];
    const auto usable = juce::jmin<size_t> (channels, 64);
    for (size_t ch = 0; ch < usable; ++ch)
        pointers[ch] = input.getChannelPointer (ch);

    if (stages.empty())
    {
        for (size_t ch = 0; ch < usable; ++ch)
            std::memcpy (passThrough.getWritePointer ((int) ch), pointers[ch], n * sizeof (float));
        return juce::dsp::AudioBlock<float> (passThrough.getArrayOfWritePointers(), usable, n);
    }

    juce::ScopedNoDenormals noDenormals;
    auto length = n;
    for (auto& stage : stages)
    {
        stage->processUp (pointers, usable, length);
        for (size_t ch = 0; ch < usable; ++ch)
            pointers[ch] = stage->buffer.getReadPointer ((int) ch);
        length *= 2;
    }
    return juce::dsp::AudioBlock<float> (stages.back()->buffer.getArrayOfWritePointers(), usable, length);
}

void Oversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    if (maximumSamples == 0)
        return;

    const auto channels = std::min ({output.getNumChannels(), static_cast<size_t> (numChannels), size_t{64}});
    const auto n = juce::jmin (output.getNumSamples(), maximumSamples);

    if (stages.empty())
    {
        for (size_t ch = 0; ch < channels; ++ch)
            std::memcpy (output.getChannelPointer (ch), passThrough.getReadPointer ((int) ch), n * sizeof (float));
        return;
    }

    juce::ScopedNoDenormals noDenormals;
    // Each stage filters the buffer of the stage above it down into its own buffer, the first
    // into the output.
    auto length = n << (stages.size() - 1);
    for (size_t s = stages.size() - 1; s > 0; --s)
    {
        stages[s]->processDown (stages[s - 1]->buffer.getArrayOfWritePointers(), channels, length);
        length /= 2;
    }

    float* pointers[64];
    for (size_t ch = 0; ch < channels; ++ch)
        pointers[ch] = output.getChannelPointer (ch);
    stages.front()->processDown (pointers, channels, n);

    if (integerLatency && fractionalDelay > 0.0f)
    {
        auto block = output.getSubBlock (0, n);
        applyFractionalDelay (block, channels);
    }
}

void Oversampler::applyFractionalDelay (juce::dsp::AudioBlock<float>& block, size_t channels) noexcept
{
    // First-order Thiran allpass: y[n] = x[n - 1] + alpha (x[n] - y[n - 1]).
    const auto alpha = thiranAlpha;
    const auto n = block.getNumSamples();
    size_t ch = 0;
    for (; ch + 1 < channels; ch += 2)
    {
        auto* a = block.getChannelPointer (ch);
        auto* b = block.getChannelPointer (ch + 1);
        auto xa = thiranInput[ch], ya = thiranOutput[ch], xb = thiranInput[ch + 1], yb = thiranOutput[ch + 1];
        for (size_t i = 0; i < n; ++i)
        {
            const auto inA = a[i], inB = b[i];
            ya = xa + alpha * (inA - ya);
            yb = xb + alpha * (inB - yb);
            xa = inA;
            xb = inB;
            a[i] = ya;
            b[i] = yb;
        }
        thiranInput[ch] = xa;
        thiranOutput[ch] = ya;
        thiranInput[ch + 1] = xb;
        thiranOutput[ch + 1] = yb;
    }
    for (; ch < channels; ++ch)
    {
        auto* a = block.getChannelPointer (ch);
        auto x = thiranInput[ch], y = thiranOutput[ch];
        for (size_t i = 0; i < n; ++i)
        {
            const auto in = a[i];
            y = x + alpha * (in - y);
            x = in;
            a[i] = y;
        }
        thiranInput[ch] = x;
        thiranOutput[ch] = y;
    }
}
} // namespace orvane
