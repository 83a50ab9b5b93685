#include "framework/effects/dynamics/DynamicsMath.h"
#include "framework/effects/dynamics/FeedForwardLoop.h"
#include "framework/effects/dynamics/NoiseGate.h"
#include "framework/effects/dynamics/PeakCompressor.h"
#include "framework/effects/dynamics/SidechainCompressor.h"
#include "framework/effects/dynamics/SidechainNoiseGate.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

using namespace orvane::dynamics;

namespace
{
struct Settings
{
    float thresholdDb, ratio, attackMs = 1.0f, releaseMs = 100.0f;
};

/** The settings' derivations written out: JUCE's rule (any value; the threshold by decibelsToGain, 0 at or
    below -200 dB) or the sound ranges (soundThresholdDb, soundRatio; the threshold as 10^(dB / 20) in double
    precision); a peak follower with the attack and release, behind an RMS follower (0 ms, 50 ms) in a gate. */
void processWrittenOut (const Settings& s, bool gate, bool soundRanges, double sampleRate,
                        const juce::dsp::AudioBlock<float>& block)
{
    const auto thresholdDb = soundRanges ? soundThresholdDb (s.thresholdDb) : s.thresholdDb;
    const auto ratio = soundRanges ? soundRatio (s.ratio) : s.ratio;
    const auto threshold = soundRanges ? (float)std::pow (10.0, 0.05 * (double)thresholdDb)
                                       : juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    const auto channels = block.getNumChannels();
    LevelFollower rms{LevelFollower::Mode::rms}, envelope{LevelFollower::Mode::peak};
    rms.prepare (sampleRate, (int)channels);
    envelope.prepare (sampleRate, (int)channels);
    rms.setAttack (0.0f);
    rms.setRelease (50.0f);
    envelope.setAttack (s.attackMs);
    envelope.setRelease (s.releaseMs);
    if (gate)
        processFeedForward (GateDetector{rms, envelope}, GateLaw{threshold, 1.0f / threshold, ratio - 1.0f}, block,
                            block, channels, {});
    else
        processFeedForward (PeakDetector{envelope}, GainLaw{threshold, 1.0f / threshold, 1.0f / ratio - 1.0f}, block,
                            block, channels, {});
}

/** From the processor's start values through each setter in turn (values below JUCE's floors and a missing
    threshold too), the output of a burst at +6 dB, stretches at -40 dB and -110 dB (long enough for the
    followers to fall below the gates' start threshold) and silence, on a pair and a lone channel, is the
    written-out derivation's bit for bit. */
template <typename Processor> void expectEverySetterAsWrittenOut (Settings settings, bool gate, bool soundRanges)
{
    // A setter and the written-out setting it moves; the first step moves none (the start values).
    struct Setter
    {
        void (Processor::*set) (float) noexcept;
        float Settings::*setting;
    };
    const Setter thresholdDb{&Processor::setThresholdDb, &Settings::thresholdDb},
        ratio{&Processor::setRatio, &Settings::ratio}, attack{&Processor::setAttack, &Settings::attackMs},
        release{&Processor::setRelease, &Settings::releaseMs};
    const struct Step
    {
        Setter setter;
        float value;
    } steps[] = {{{}, 0.0f},
                 {ratio, 4.0f}, // before the threshold: the start threshold shows
                 {thresholdDb, -30.0f},
                 {attack, 5.0f},
                 {release, 20.0f},
                 {attack, 0.0005f}, // below a microsecond: the follower jumps
                 {release, 0.0f},
                 {ratio, 0.5f},          // below 1: kept by JUCE's rule, 1 in sound ranges
                 {thresholdDb, -250.0f}, // below -200 dB
                 {thresholdDb, std::numeric_limits<float>::quiet_NaN()},
                 {ratio, 2.5f},
                 {thresholdDb, -12.0f}};

    constexpr size_t channels = 3, n = 14500;
    Processor processor;
    processor.prepare ({48000.0, (juce::uint32)n, (juce::uint32)channels});
    juce::AudioBuffer<float> ours ((int)channels, (int)n), expected ((int)channels, (int)n);
    juce::Random random (23);

    for (size_t s = 0; s < std::size (steps); ++s)
    {
        const auto& step = steps[s];
        if (step.setter.set != nullptr)
        {
            (processor.*step.setter.set) (step.value);
            settings.*step.setter.setting = step.value;
        }

        for (int ch = 0; ch < (int)channels; ++ch)
            for (int i = 0; i < (int)n; ++i)
            {
                const auto level = i < 500 ? 2.0f : (i < 1000 ? 0.01f : (i < 14000 ? 3.0e-6f : 0.0f));
                ours.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * level);
            }
        expected.makeCopyOf (ours);

        processor.reset();
        juce::dsp::AudioBlock<float> block (ours);
        if constexpr (requires { processor.process (block, block); })
            processor.process (block, block);
        else
            processor.process (block);
        processWrittenOut (settings, gate, soundRanges, 48000.0, juce::dsp::AudioBlock<float> (expected));

        for (int ch = 0; ch < (int)channels; ++ch)
            for (int i = 0; i < (int)n; ++i)
                ASSERT_EQ (std::bit_cast<std::uint32_t> (ours.getSample (ch, i)),
                           std::bit_cast<std::uint32_t> (expected.getSample (ch, i)))
                    << "step " << s << ", channel " << ch << ", sample " << i << ": " << ours.getSample (ch, i)
                    << " against " << expected.getSample (ch, i);
    }
}
} // namespace

TEST (FeedForwardSettings, EachProcessorTakesEverySetterAsWrittenOut)
{
    {
        SCOPED_TRACE ("PeakCompressor");
        expectEverySetterAsWrittenOut<PeakCompressor> ({0.0f, 1.0f}, false, false);
    }
    {
        SCOPED_TRACE ("NoiseGate");
        expectEverySetterAsWrittenOut<NoiseGate> ({-100.0f, 10.0f}, true, false);
    }
    {
        SCOPED_TRACE ("SidechainCompressor");
        expectEverySetterAsWrittenOut<SidechainCompressor> ({0.0f, 1.0f}, false, true);
    }
    {
        SCOPED_TRACE ("SidechainNoiseGate");
        expectEverySetterAsWrittenOut<SidechainNoiseGate> ({-100.0f, 10.0f}, true, true);
    }
}
