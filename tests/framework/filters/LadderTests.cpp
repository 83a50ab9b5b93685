/*
 * Holds the ladder filter to JUCE's implementation, first as a bare filter and then as the
 * complete effect with its dry/wet mixer. LadderPair sends identical calls and blocks to both
 * filters and compares the buffers bit for bit, through steady settings, glides, mode changes,
 * resets and tails. JuceLadderEffect rebuilds the effect from JUCE classes as a reference for the
 * last test, which compares sample values as numbers. The filters keep their state between blocks,
 * so the two sides must receive the same calls in the same order and the same block lengths.
 */
#include "framework/effects/filters/Ladder.h"

#include "tests/framework/dynamics/EffectHarness.h"
#include "tests/support/Signals.h"

#include "framework/core/SampleGuards.h"
#include "framework/effects/filters/Biquad.h"
#include "framework/effects/filters/FilterEffects.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orvane;
using namespace orvane::test;
namespace ids = ChainIds;

namespace
{
using Mode = juce::dsp::LadderFilterMode;

/** JUCE's ladder and ours, driven by the same calls; every block's output must match bit for bit. */
struct LadderPair
{
    juce::dsp::LadderFilter<float> reference;
    filters::Ladder ladder;

    void prepare (double rate, int blockSize, int channels)
    {
        const juce::dsp::ProcessSpec spec{rate, (juce::uint32)blockSize, (juce::uint32)channels};
        reference.prepare (spec);
        ladder.prepare (spec);
    }

    // The callable runs once for each filter and their types differ, so pass a lambda taking
    // auto&. It must not change captured state, or the second filter would get other values than
    // the first.
    template <typename Call> void apply (Call&& call)
    {
        call (reference);
        call (ladder);
    }

    /** Runs both over the buffer in blocks of the given lengths (cycled) and compares. */
    void runAndCompare (const juce::AudioBuffer<float>& input, std::initializer_list<int> lengths,
                        const std::string& what)
    {
        // Two copies, since both filters work in place.
        auto expected = input, actual = input;
        const std::vector<int> sizes (lengths);
        for (int start = 0, k = 0; start < input.getNumSamples(); ++k)
        {
            // The last block is cut to what is left. With 9000 samples and the lengths 512, 1, 63,
            // 64, 65, 300 (1005 in sum), eight full rounds cover 8040 and the final block has 255
            // samples instead of 300.
            const auto n = juce::jmin (sizes[(size_t)k % sizes.size()], input.getNumSamples() - start);
            juce::dsp::AudioBlock<float> e (expected), a (actual);
            auto eBlock = e.getSubBlock ((size_t)start, (size_t)n);
            reference.process (juce::dsp::ProcessContextReplacing<float> (eBlock));
            ladder.process (a.getSubBlock ((size_t)start, (size_t)n));
            start += n;
        }
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            ASSERT_EQ (std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch),
                                    sizeof (float) * (size_t)input.getNumSamples()),
                       0)
                << what << ", channel " << ch;
    }
};

juce::AudioBuffer<float> noise (int channels, int length, juce::int64 seed, float amplitude)
{
    auto buffer = signals::make (channels, length);
    signals::noise (buffer, seed, amplitude);
    return buffer;
}
} // namespace

TEST (Ladder, BitIdenticalToJucesLadderOnSignalAndSilence)
{
    struct Case
    {
        Mode mode;
        float cutoff, resonance, drive;
        double rate;
        int channels;
        float amplitude; // 0: silence
    };
    const Case cases[] = {
        {Mode::LPF12, 500.0f, 0.0f, 1.0f, 48000.0, 2, 0.5f},   {Mode::HPF12, 3000.0f, 0.5f, 2.0f, 44100.0, 2, 0.5f},
        {Mode::BPF12, 1000.0f, 0.9f, 1.5f, 96000.0, 1, 0.8f},  {Mode::LPF24, 1000.0f, 0.8f, 1.5f, 48000.0, 2, 0.25f},
        {Mode::HPF24, 200.0f, 1.0f, 6.0f, 48000.0, 3, 2.0f},   {Mode::BPF24, 8000.0f, 0.3f, 12.0f, 22050.0, 4, 1.0f},
        {Mode::LPF24, 20000.0f, 1.0f, 1.0f, 48000.0, 2, 0.0f}, {Mode::HPF24, 40.0f, 0.7f, 3.0f, 48000.0, 1, 0.0f},
    };

    for (const auto& c : cases)
    {
        LadderPair pair;
        // Values are set before prepare here; the glide test below prepares first and moves them
        // afterwards.
        pair.apply (
            [&] (auto& l)
            {
                l.setMode (c.mode);
                l.setCutoffFrequencyHz (c.cutoff);
                l.setResonance (c.resonance);
                l.setDrive (c.drive);
            });
        pair.prepare (c.rate, 512, c.channels);
        const auto input = noise (c.channels, 9000, 3, c.amplitude);
        const auto what = "mode " + std::to_string ((int)c.mode) + ", rate " + std::to_string (c.rate);
        // The lengths include a single sample and both neighbours of 64, so any internal split
        // into pieces has to handle short remainders.
        pair.runAndCompare (input, {512, 1, 63, 64, 65, 300}, what);
    }
}

TEST (Ladder, BitIdenticalThroughGlidesModeChangesAndResets)
{
    // Parameter moves between irregular blocks: the glides start and end inside pieces and blocks, one
    // value may glide while the other holds, and a mode change or reset ends a glide at once.
    for (const auto channels : {1, 2, 3})
    {
        // One pair lives through all the moves, so each starts from the filter state that the
        // previous one left.
        LadderPair pair;
        pair.prepare (48000.0, 700, channels);
        pair.apply (
            [] (auto& l)
            {
                l.setMode (Mode::LPF24);
                l.setDrive (2.0f);
            });
        const auto input = noise (channels, 4000, 11, 0.9f);

        struct Move
        {
            float cutoff, resonance, drive;
            int mode; // -1 keeps the mode, -2 resets
        };
        // The second move holds resonance while cutoff and drive change, the third holds cutoff,
        // and the last repeats its predecessor's values so that nothing new starts to glide.
        const Move moves[] = {{3000.0f, 0.9f, 2.0f, -1}, {300.0f, 0.9f, 1.0f, -1},
                              {300.0f, 0.2f, 4.0f, -1},  {5000.0f, 0.2f, 4.0f, (int)Mode::BPF24},
                              {100.0f, 1.0f, 1.0f, -2},  {100.0f, 0.0f, 1.0f, (int)Mode::HPF12},
                              {100.0f, 0.0f, 1.0f, -1}};
        int step = 0;
        for (const auto& m : moves)
        {
            pair.apply (
                [&] (auto& l)
                {
                    l.setCutoffFrequencyHz (m.cutoff);
                    l.setResonance (m.resonance);
                    l.setDrive (m.drive);
                    if (m.mode >= 0)
                        l.setMode ((Mode)m.mode);
                    // Comes after the setters, so the reset acts on glides towards the new values.
                    if (m.mode == -2)
                        l.reset();
                });
            pair.runAndCompare (input, {700, 129, 1, 31, 640}, "move " + std::to_string (step++));
        }

        // Silence after signal: the tail decays the same way.
        auto silence = signals::make (channels, 4000);
        signals::silence (silence);
        pair.runAndCompare (silence, {512}, "tail");
    }
}

namespace
{
/** The "LadderFilter" effect as it was built on JUCE's classes: JUCE's ladder and dry/wet mixer, the
    values brought into range the same way, non-finite samples silenced on the way in. */
struct JuceLadderEffect
{
    juce::dsp::LadderFilter<float> ladder;
    // Zero is the largest wet latency the mixer has to compensate, so the dry path gets no delay.
    juce::dsp::DryWetMixer<float> mixer{0};

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        ladder.prepare (spec);
        mixer.prepare (spec);
    }

    void set (double rate, double frequency, float resonance, float drive, int mode, float mix)
    {
        // At 48 kHz this keeps the cutoff between 2 and 23520 Hz.
        ladder.setCutoffFrequencyHz (filters::design::soundFrequency ((float)frequency, rate));
        ladder.setResonance (juce::jlimit (0.0f, 1.0f, resonance));
        // JUCE's ladder requires a drive of at least 1.
        ladder.setDrive (juce::jmax (1.0f, drive));
        // Set after the other ladder values, so that when the mode changes, the reset it brings
        // ends their glides too.
        ladder.setMode (MorphLadder::modeFor (mode));
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, mix));
    }

    void process (juce::dsp::AudioBlock<float> block)
    {
        // Must come first: the dry copy would otherwise take in the bad samples, and a NaN in the
        // ladder's feedback state would persist.
        silenceNonFiniteSamples (block);
        // The dry signal has to be stored before the ladder overwrites the block in place.
        mixer.pushDrySamples (block);
        ladder.process (juce::dsp::ProcessContextReplacing<float> (block));
        mixer.mixWetSamples (block);
    }
};
} // namespace

TEST (MorphLadder, SoundsAsTheEffectOnJucesLadderAndMixer)
{
    // Moves of every value between blocks of irregular length (the glides and the mix ramp run across
    // them), NaN and infinite samples among the noise, then silence. Equal as numbers: a fully wet,
    // settled mix no longer adds the dry path times zero, which could only flip the sign of a zero.
    struct Move
    {
        double frequency;
        float resonance, drive;
        int mode;
        float mix;
    };
    const Move moves[] = {{1000.0, 0.8f, 1.5f, 4, 1.0f}, {250.0, 0.95f, 3.0f, 4, 1.0f}, {250.0, 0.95f, 3.0f, 6, 0.4f},
                          {4000.0, 0.1f, 1.0f, 2, 0.4f}, {4000.0, 0.1f, 1.0f, 2, 1.0f}, {60.0, 1.0f, 8.0f, 1, 0.0f},
                          {60.0, 1.0f, 8.0f, 5, 1.0f}};
    const double rate = 48000.0;
    // Starts with the values of the first move, so the effect has nothing to glide towards until
    // the second.
    EffectHarness effect (
        ids::LadderFilter,
        {{ids::frequency, 1000.0}, {ids::resonance, 0.8}, {ids::drive, 1.5}, {ids::mode, 4}, {ids::mix, 1.0}});
    effect.prepare (rate, 512, 2);
    JuceLadderEffect reference;
    reference.prepare ({rate, 512, 2});

    int step = 0;
    for (const auto& m : moves)
    {
        effect.set (ids::frequency, m.frequency);
        effect.set (ids::resonance, m.resonance);
        effect.set (ids::drive, m.drive);
        effect.set (ids::mode, m.mode);
        effect.set (ids::mix, m.mix);
        reference.set (rate, m.frequency, m.resonance, m.drive, m.mode, m.mix);

        // Noise, then silence at the same settings, so the silent pass checks the tail of the
        // noise.
        for (const auto silent : {false, true})
        {
            auto input = noise (2, 3000, step + 1, 0.7f);
            if (silent)
                signals::silence (input);
            else
            {
                // The bad samples fall in different channels and blocks: 100 is in the first
                // block, and 2000 is in the eighth, which covers 1620 to 2019.
                input.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
                input.setSample (1, 2000, std::numeric_limits<float>::infinity());
            }
            auto expected = input, actual = input;
            const int lengths[] = {512, 97, 1, 400};
            for (int start = 0, k = 0; start < input.getNumSamples(); ++k)
            {
                const auto n = juce::jmin (lengths[k % 4], input.getNumSamples() - start);
                reference.process (juce::dsp::AudioBlock<float> (expected).getSubBlock ((size_t)start, (size_t)n));
                auto block = juce::dsp::AudioBlock<float> (actual).getSubBlock ((size_t)start, (size_t)n);
                // Calls the effect directly, which lets the block lengths follow the same
                // irregular pattern as the reference.
                effect.effect().process (juce::dsp::ProcessContextReplacing<float> (block));
                start += n;
            }
            // A NaN never equals itself, so one that reached either output would fail here as
            // well.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i))
                        << "move " << step << (silent ? ", silence" : ", noise") << ", channel " << ch << ", sample "
                        << i;
        }
        ++step;
    }
}
