#include "framework/effects/filters/Ladder.h"

#include <cmath>

#if defined(__SSE__)
#include <immintrin.h>
#endif

namespace orvane::filters
{
namespace
{
/** Four float lanes: the left channel in lane 0, the right in lane 1, and the two again in lanes 2
    and 3 (so that no lane ever holds garbage). Every operation on them is the single-precision
    operation of the scalar form, lane by lane. */
typedef float Lanes __attribute__ ((vector_size (16)));
typedef int IntLanes __attribute__ ((vector_size (16)));

inline Lanes splat (float x) noexcept
{
    return Lanes{x, x, x, x};
}
inline Lanes pair (float left, float right) noexcept
{
    return Lanes{left, right, left, right};
}

/** juce::jlimit (low, high, x), lane by lane (for numbers: x is never NaN here). */
inline Lanes limit (Lanes low, Lanes high, Lanes x) noexcept
{
#if defined(__SSE__)
    // minps (a, b) is a < b ? a : b, maxps (a, b) is a > b ? a : b: the same choices as jlimit's.
    return (Lanes)_mm_max_ps ((__m128)low, _mm_min_ps ((__m128)high, (__m128)x));
#else
    const Lanes belowHigh = high < x ? high : x;
    return x < low ? low : belowHigh;
#endif
}

constexpr float tableLow = -5.0f, tableHigh = 5.0f;
} // namespace

Ladder::Ladder() : state (2)
{
    // The table of JUCE's LookupTableTransform: tanh at 128 points over -5..5 and a guard point that
    // repeats the last, stored with the rise to the next point (x1 - x0, which its interpolation forms).
    constexpr auto numPoints = tablePoints;
    tableScaler = (float)(numPoints - 1) / (tableHigh - tableLow);
    tableOffset = -tableLow * tableScaler;
    std::array<float, tablePoints + 1> values{};
    for (size_t i = 0; i < numPoints; ++i)
        values[i] = std::tanh (juce::jlimit (tableLow, tableHigh,
                                             juce::jmap ((float)i, 0.0f, (float)(numPoints - 1), tableLow, tableHigh)));
    values[numPoints] = values[numPoints - 1];
    for (size_t i = 0; i < numPoints; ++i)
        table[i] = {values[i], values[i + 1] - values[i]};
    table[numPoints] = {values[numPoints], 0.0f};

    // JUCE's starting values (a deliberately unrealistic rate until prepare).
    setSampleRate (1000.0f);
    setResonance (0.0f);
    setDrive (1.2f);
    mode = Mode::LPF24;
    setMode (Mode::LPF12);
}

void Ladder::setMode (Mode newMode) noexcept
{
    if (newMode == mode)
        return;

    switch (newMode)
    {
    case Mode::LPF12:
        A = {{0.0f, 0.0f, 1.0f, 0.0f, 0.0f}};
        comp = 0.5f;
        break;
    case Mode::HPF12:
        A = {{1.0f, -2.0f, 1.0f, 0.0f, 0.0f}};
        comp = 0.0f;
        break;
    case Mode::BPF12:
        A = {{0.0f, 0.0f, -1.0f, 1.0f, 0.0f}};
        comp = 0.5f;
        break;
    case Mode::LPF24:
        A = {{0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
        comp = 0.5f;
        break;
    case Mode::HPF24:
        A = {{1.0f, -4.0f, 6.0f, -4.0f, 1.0f}};
        comp = 0.0f;
        break;
    case Mode::BPF24:
        A = {{0.0f, 0.0f, 1.0f, -2.0f, 1.0f}};
        comp = 0.5f;
        break;
    default:
        return;
    }

    constexpr auto outputGain = 1.2f;
    for (auto& a : A)
        a *= outputGain;

    mode = newMode;
    reset();
}

void Ladder::prepare (const juce::dsp::ProcessSpec& spec)
{
    setSampleRate ((float)spec.sampleRate);
    state.resize (spec.numChannels);
    reset();
}

void Ladder::reset() noexcept
{
    for (auto& s : state)
        s.fill (0.0f);

    cutoffTransformSmoother.setCurrentAndTargetValue (cutoffTransformSmoother.getTargetValue());
    scaledResonanceSmoother.setCurrentAndTargetValue (scaledResonanceSmoother.getTargetValue());
}

void Ladder::setCutoffFrequencyHz (float newCutoff) noexcept
{
    jassert (newCutoff > 0.0f);
    cutoffFreqHz = newCutoff;
    updateCutoff();
}

void Ladder::setResonance (float newResonance) noexcept
{
    jassert (newResonance >= 0.0f && newResonance <= 1.0f);
    resonance = newResonance;
    updateResonance();
}

void Ladder::setDrive (float newDrive) noexcept
{
    jassert (newDrive >= 1.0f);
    drive = newDrive;
    gain = std::pow (drive, -2.642f) * 0.6103f + 0.3903f;
    drive2 = drive * 0.04f + 0.96f;
    gain2 = std::pow (drive2, -2.642f) * 0.6103f + 0.3903f;
}

void Ladder::setSampleRate (float newRate) noexcept
{
    jassert (newRate > 0.0f);
    cutoffFreqScaler = (float)(-2.0 * juce::MathConstants<double>::pi) / newRate;

    constexpr auto rampSeconds = 0.05f;
    cutoffTransformSmoother.reset (newRate, rampSeconds);
    scaledResonanceSmoother.reset (newRate, rampSeconds);
    updateCutoff();
}

void Ladder::updateCutoff() noexcept
{
    cutoffTransformSmoother.setTargetValue (std::exp (cutoffFreqHz * cutoffFreqScaler));
}

void Ladder::updateResonance() noexcept
{
    scaledResonanceSmoother.setTargetValue (juce::jmap (resonance, 0.1f, 1.0f));
}

void Ladder::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = juce::jmin (block.getNumChannels(), state.size());
    const auto numSamples = block.getNumSamples();

    for (size_t start = 0; start < numSamples; start += pieceLength)
    {
        const auto n = juce::jmin (pieceLength, numSamples - start);

        // While a glide runs both values step once per sample, shared by every channel.
        float cutoff[pieceLength], scaledResonance[pieceLength];
        const auto gliding = cutoffTransformSmoother.isSmoothing() || scaledResonanceSmoother.isSmoothing();
        if (gliding)
            for (size_t i = 0; i < n; ++i)
            {
                cutoff[i] = cutoffTransformSmoother.getNextValue();
                scaledResonance[i] = scaledResonanceSmoother.getNextValue();
            }

        for (size_t ch = 0; ch < channels; ch += 2)
        {
            auto* left = block.getChannelPointer (ch) + start;
            auto* right = ch + 1 < channels ? block.getChannelPointer (ch + 1) + start : nullptr;
            processPair (ch, left, right, n, gliding ? cutoff : nullptr, gliding ? scaledResonance : nullptr);
        }
    }
}

void Ladder::processPair (size_t channel, float* left, float* right, size_t n, const float* cutoff,
                          const float* resonanceValues) noexcept
{
    // A lone channel runs in both lanes (the same numbers twice) and writes one.
    auto* rightSamples = right != nullptr ? right : left;
    auto& leftState = state[channel];
    auto& rightState = right != nullptr ? state[channel + 1] : leftState;
    auto s0 = pair (leftState[0], rightState[0]), s1 = pair (leftState[1], rightState[1]);
    auto s2 = pair (leftState[2], rightState[2]), s3 = pair (leftState[3], rightState[3]);
    auto s4 = pair (leftState[4], rightState[4]);

    const auto low = splat (tableLow), high = splat (tableHigh);
    const auto scaler = splat (tableScaler), offset = splat (tableOffset);
    const auto inputDrive = splat (drive), inputGain = splat (gain);
    const auto feedbackDrive = splat (drive2), feedbackGain = splat (gain2), compensation = splat (comp);
    const auto A0 = splat (A[0]), A1 = splat (A[1]), A2 = splat (A[2]), A3 = splat (A[3]), A4 = splat (A[4]);
    const auto* points = table.data();

    // JUCE's clamped table lookup on lanes 0 and 1 (lanes 2 and 3 repeat them).
    auto saturate = [&] (Lanes x)
    {
        const auto index = scaler * limit (low, high, x) + offset;
        const auto whole = __builtin_convertvector(index, IntLanes);
        const auto fraction = index - __builtin_convertvector(whole, Lanes);
#if defined(__SSE2__)
        // Each point's value and rise in one load: {value L, value R, rise L, rise R}.
        const auto pointL = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (points + whole[0])));
        const auto pointR = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (points + whole[1])));
        const auto both = _mm_unpacklo_ps (pointL, pointR);
        const auto value = (Lanes)_mm_movelh_ps (both, both), rise = (Lanes)_mm_movehl_ps (both, both);
#else
        const auto& pointL = points[whole[0]];
        const auto& pointR = points[whole[1]];
        const auto value = pair (pointL.value, pointR.value), rise = pair (pointL.rise, pointR.rise);
#endif
        return value + fraction * rise;
    };

    // One sample of both channels, every operation that of JUCE's processSample.
    auto run = [&] (auto coefficientsAt)
    {
        for (size_t i = 0; i < n; ++i)
        {
            Lanes a1, b0, b1, feedback;
            coefficientsAt (i, a1, b0, b1, feedback);

            // The input's drive stage depends on no state: it runs ahead of the recursion.
            const auto dx = inputGain * saturate (inputDrive * pair (left[i], rightSamples[i]));
            const auto a = dx + feedback * (feedbackGain * saturate (feedbackDrive * s4) - dx * compensation);
            const auto b = b1 * s0 + a1 * s1 + b0 * a;
            const auto c = b1 * s1 + a1 * s2 + b0 * b;
            const auto d = b1 * s2 + a1 * s3 + b0 * c;
            const auto e = b1 * s3 + a1 * s4 + b0 * d;
            s0 = a;
            s1 = b;
            s2 = c;
            s3 = d;
            s4 = e;
            const auto out = a * A0 + b * A1 + c * A2 + d * A3 + e * A4;
            rightSamples[i] = out[1];
            left[i] = out[0];
        }
    };

    // JUCE's per-sample coefficients from the cutoff transform a1 and the scaled resonance.
    auto coefficients = [] (float a1, float scaledResonance, Lanes& a1s, Lanes& b0s, Lanes& b1s, Lanes& feedback)
    {
        const auto g = a1 * -1.0f + 1.0f;
        a1s = splat (a1);
        b0s = splat (g * (float)0.76923076923);
        b1s = splat (g * (float)0.23076923076);
        feedback = splat (scaledResonance * -4.0f);
    };

    if (cutoff != nullptr)
    {
        run ([&] (size_t i, Lanes& a1, Lanes& b0, Lanes& b1, Lanes& feedback)
             { coefficients (cutoff[i], resonanceValues[i], a1, b0, b1, feedback); });
    }
    else
    {
        Lanes a1s, b0s, b1s, feedbacks;
        coefficients (cutoffTransformSmoother.getTargetValue(), scaledResonanceSmoother.getTargetValue(), a1s, b0s, b1s,
                      feedbacks);
        run (
            [&] (size_t, Lanes& a1, Lanes& b0, Lanes& b1, Lanes& feedback)
            {
                a1 = a1s;
                b0 = b0s;
                b1 = b1s;
                feedback = feedbacks;
            });
    }

    const Lanes* states[] = {&s0, &s1, &s2, &s3, &s4};
    for (size_t k = 0; k < numStates; ++k)
    {
        leftState[k] = (*states[k])[0];
        if (right != nullptr)
            rightState[k] = (*states[k])[1];
    }
}

} // namespace orvane::filters
