#pragma once

#include <cmath>
#include <vector>

namespace orvane::test::pitch
{
/** A sine of the given frequency (Hz), peak amplitude and length. */
inline std::vector<float> sineTone (double frequencyHz, double sampleRate, int length, float amplitude = 0.5f)
{
    std::vector<float> out ((size_t)length);
    const double step = 2.0 * 3.14159265358979323846 * frequencyHz / sampleRate;
    for (int i = 0; i < length; ++i)
        out[(size_t)i] = amplitude * static_cast<float> (std::sin (step * i));
    return out;
}

/** A tone rich in harmonics: the first eight harmonics at 1/k amplitude (a band-limited sawtooth). */
inline std::vector<float> harmonicTone (double frequencyHz, double sampleRate, int length, float amplitude = 0.4f)
{
    std::vector<float> out ((size_t)length, 0.0f);
    for (int k = 1; k <= 8; ++k)
    {
        const double step = 2.0 * 3.14159265358979323846 * frequencyHz * k / sampleRate;
        for (int i = 0; i < length; ++i)
            out[(size_t)i] += amplitude / static_cast<float> (k) * static_cast<float> (std::sin (step * i));
    }
    return out;
}

/** The fundamental frequency (Hz) of a periodic stretch of signal, from its normalised
    autocorrelation: the shortest lag whose correlation comes within 5 % of the best one,
    refined parabolically. Lags cover 50 Hz to 2 kHz. Returns 0 for silence. */
inline double estimateFrequency (const float* x, int length, double sampleRate)
{
    const int minLag = static_cast<int> (sampleRate / 2000.0);
    const int maxLag = static_cast<int> (sampleRate / 50.0);
    const int window = length - maxLag - 2;
    if (window <= 0)
        return 0.0;

    std::vector<double> corr ((size_t)maxLag + 2, 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (int i = 0; i < window; ++i)
        {
            xy += static_cast<double> (x[i]) * x[i + lag];
            xx += static_cast<double> (x[i]) * x[i];
            yy += static_cast<double> (x[i + lag]) * x[i + lag];
        }
        corr[(size_t)lag] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt (xx * yy) : 0.0;
        if (lag <= maxLag)
            best = std::max (best, corr[(size_t)lag]);
    }
    if (best <= 0.0)
        return 0.0;

    for (int lag = minLag + 1; lag <= maxLag; ++lag)
    {
        const double c = corr[(size_t)lag];
        if (c >= 0.95 * best && c >= corr[(size_t)lag - 1] && c >= corr[(size_t)lag + 1])
        {
            const double a = corr[(size_t)lag - 1], b = c, d = corr[(size_t)lag + 1];
            const double denominator = a - 2.0 * b + d;
            const double offset = denominator != 0.0 ? 0.5 * (a - d) / denominator : 0.0;
            return sampleRate / (lag + offset);
        }
    }
    return 0.0;
}

/** Cents between two frequencies. */
inline double cents (double frequency, double reference)
{
    return 1200.0 * std::log2 (frequency / reference);
}

/** MIDI note number to frequency, A4 = 440 Hz. */
inline double noteFrequency (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}
} // namespace orvane::test::pitch
