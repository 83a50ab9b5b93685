#pragma once

#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::test
{
/** One section of a product as a switch or a choice turns it on: the parameter values (normalised,
    set in order on a fresh instance) that leave it off, those that then turn it on (at full amount
    for a reverb or an echo), how much it must change the reference signal, and the tail it leaves. */
struct SectionRow
{
    const char* section;
    std::vector<std::pair<const char*, float>> off, on;
    /** The least change, in dB: the RMS of the difference between the renders with the section on
        and off, against the RMS of the render with it off. */
    float changeDb = -20.0f;
    /** For a reverb or an echo: how long after the burst starts its output stays above -60 dB
        against its loudest window (the response's or the echoes' length); 0 for a section with
        no tail. */
    double tailSeconds = 0.0;
    /** The burst's peak level: below 0.5 for a section that acts on quiet signals (a gate). */
    float burstLevel = 0.5f;
};

/** The reference signal of the section check: a burst of stereo noise (at 0.5 unless the row
    says otherwise) for burstSeconds, then silence for the rest of the buffer. */
struct SectionSignal
{
    static constexpr double burstSeconds = 0.25;
    static constexpr double windowSeconds = 0.05;
};

/** The RMS level in dBFS of channel 0 over [from, from + length), -200 for silence. */
inline double windowDb (const juce::AudioBuffer<float>& buffer, int from, int length)
{
    from = std::clamp (from, 0, buffer.getNumSamples());
    length = std::clamp (length, 0, buffer.getNumSamples() - from);
    if (length == 0)
        return -200.0;
    double sum = 0.0;
    for (int i = from; i < from + length; ++i)
        sum += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
    const auto rms = std::sqrt (sum / length);
    return rms > 0.0 ? 20.0 * std::log10 (rms) : -200.0;
}

/** For every row: renders the reference signal (plus the tail and half a second) through a fresh,
    prepared instance with the section off and through another with it on, and expects the section
    to change the output by at least the row's change, and a row with a tail to leave the output,
    in the window that ends its tail's length after the burst starts, above -60 dB against the
    loudest window of that output (an RT60 at least the tail's length). `ready`, when given,
    is waited for after preparing (a background load, such as a decoded impulse response), with
    silence running; then 0.3 s more silence lets the switches' fades end. The instance type needs
    only set, prepare, run, rate and block. */
template <typename Instance>
void expectSectionsChangeTheSound (const std::vector<SectionRow>& rows,
                                   const std::function<bool (Instance&)>& ready = {})
{
    const auto rate = Instance::rate;
    const auto burst = static_cast<int> (SectionSignal::burstSeconds * rate);
    const auto window = static_cast<int> (SectionSignal::windowSeconds * rate);

    for (const auto& row : rows)
    {
        const auto length = static_cast<int> ((std::max (row.tailSeconds, SectionSignal::burstSeconds) + 0.5) * rate);
        const auto render = [&] (bool on)
        {
            Instance instance;
            for (const auto& [id, value] : row.off)
                instance.set (id, value);
            if (on)
                for (const auto& [id, value] : row.on)
                    instance.set (id, value);
            instance.prepare();
            const auto runSilence = [&instance, rate] (double seconds)
            {
                auto silence = signals::make (2, static_cast<int> (seconds * rate));
                instance.run (silence);
            };
            auto isReady = !ready;
            for (int i = 0; i < 500 && !isReady; ++i)
            {
                runSilence (0.01);
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
                isReady = ready (instance);
            }
            EXPECT_TRUE (isReady) << row.section << ": ready";
            runSilence (0.3); // past the switches' fades

            auto buffer = signals::make (2, length);
            juce::AudioBuffer<float> head (buffer.getArrayOfWritePointers(), 2, 0, burst);
            signals::noise (head, 5, row.burstLevel);
            instance.run (buffer);
            return buffer;
        };

        const auto off = render (false), on = render (true);
        // The loudest window of the section's output: the burst, or an echo's first repeat.
        auto loudestDb = -200.0;
        for (int from = 0; from + window <= length; from += window)
            loudestDb = std::max (loudestDb, windowDb (on, from, window));
        ASSERT_TRUE (signals::allFinite (off) && signals::allFinite (on)) << row.section;

        double difference = 0.0, reference = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
            {
                const auto d = static_cast<double> (on.getSample (ch, i)) - off.getSample (ch, i);
                difference += d * d;
                reference += static_cast<double> (off.getSample (ch, i)) * off.getSample (ch, i);
            }
        const auto changeDb = 10.0 * std::log10 ((difference + 1.0e-30) / (reference + 1.0e-30));
        if (std::getenv ("SECTION_DEBUG")) std::cout << "DBG " << row.section << " change " << changeDb << " tail " << (row.tailSeconds > 0 ? windowDb (on, static_cast<int> (row.tailSeconds * rate) - window, window) - loudestDb : 0.0) << std::endl;
        EXPECT_GE (changeDb, row.changeDb) << row.section << " changes the output by " << changeDb << " dB";

        if (row.tailSeconds > 0.0)
        {
            const auto end = static_cast<int> (row.tailSeconds * rate);
            const auto level = windowDb (on, end - window, window) - loudestDb;
            EXPECT_GT (level, -60.0) << row.section << ": " << level << " dB " << row.tailSeconds
                                     << " s after the burst starts (" << windowDb (off, end - window, window)
                                     << " dBFS with it off)";
        }
    }
}
} // namespace orvane::test
