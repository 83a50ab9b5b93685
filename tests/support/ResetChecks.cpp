#include "tests/support/ResetChecks.h"

#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::test
{
namespace
{
constexpr int block = 512;
constexpr double silenceSeconds = 3.0;

/** The loudness of a rendered stretch: its largest sample (and where), and the RMS of its louder channel. */
struct Loudness
{
    float peak = 0.0f, rms = 0.0f;
    int peakAt = 0;
};

Loudness loudnessOf (const juce::AudioBuffer<float>& buffer)
{
    Loudness result;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        result.rms = std::max (result.rms, signals::rms (buffer, ch));
        const auto* data = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! (std::abs (data[i]) <= result.peak)) // a NaN counts as the loudest
            {
                result.peak = std::isfinite (data[i]) ? std::abs (data[i]) : 1.0e9f;
                result.peakAt = i;
            }
    }
    return result;
}

void run (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        const auto n = std::min (block, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        processor.processBlock (piece, midi);
    }
}

void prepare (juce::AudioProcessor& processor, double rate)
{
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
}

int channelsOf (const juce::AudioProcessor& processor)
{
    return std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
}

/** What the processor gives for silence over the check's stretch at 48 kHz. */
Loudness silenceOf (juce::AudioProcessor& processor)
{
    auto silence = signals::make (channelsOf (processor), static_cast<int> (silenceSeconds * 48000.0));
    run (processor, silence);
    return loudnessOf (silence);
}

enum class HostReset
{
    prepareAgain,
    rateChange,
    resetCall
};

const char* nameOf (HostReset reset)
{
    switch (reset)
    {
        case HostReset::prepareAgain: return "releaseResources, prepareToPlay at 48 kHz again";
        case HostReset::rateChange: return "releaseResources at 44.1 kHz, prepareToPlay at 48 kHz";
        case HostReset::resetCall: return "reset()";
    }
    return "";
}
} // namespace

void expectAHostsResetForgetsPastAudio (const ProcessorFactory& create)
{
    for (const auto offline : { false, true })
    {
        const auto mode = offline ? "offline" : "in real time";

        auto fresh = create();
        ASSERT_NE (fresh, nullptr);
        fresh->setNonRealtime (offline);
        prepare (*fresh, 48000.0);
        const auto floor = silenceOf (*fresh);

        for (const auto reset : { HostReset::prepareAgain, HostReset::rateChange, HostReset::resetCall })
        {
            auto processor = create();
            processor->setNonRealtime (offline);
            const auto firstRate = reset == HostReset::rateChange ? 44100.0 : 48000.0;
            prepare (*processor, firstRate);

            auto noise = signals::make (channelsOf (*processor), static_cast<int> (firstRate));
            signals::noise (noise, 69, 0.5f);
            auto before = noise;
            run (*processor, before);

            if (reset == HostReset::resetCall)
            {
                processor->reset();
            }
            else
            {
                processor->releaseResources();
                prepare (*processor, 48000.0);
            }

            const auto after = silenceOf (*processor);
            EXPECT_LE (after.peak, 1.5f * floor.peak + 1.0e-5f)
                << mode << ", after " << nameOf (reset) << ": the silence peaks at " << after.peak << " (sample "
                << after.peakAt << "), a new instance's at " << floor.peak;
            EXPECT_LE (after.rms, 1.25f * floor.rms + 1.0e-5f)
                << mode << ", after " << nameOf (reset) << ": the silence's RMS is " << after.rms
                << ", a new instance's " << floor.rms;

            // The reset forgets the audio, not the sound: the same noise sounds as loud as before it.
            auto again = signals::make (channelsOf (*processor), static_cast<int> (48000.0));
            signals::noise (again, 69, 0.5f);
            run (*processor, again);
            const auto first = loudnessOf (before).rms, second = loudnessOf (again).rms;
            EXPECT_GE (second, 0.5f * first) << mode << ", after " << nameOf (reset) << ": the noise's RMS is "
                                             << second << ", before the reset " << first;
        }
    }
}
} // namespace orvane::test
