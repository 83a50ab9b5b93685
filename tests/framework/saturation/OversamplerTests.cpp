/*
 * Runs Oversampler and juce::dsp::Oversampling side by side and requires matching output,
 * up-sampled blocks and latency. A table of set-ups holds a pair of factories for each, and every
 * test walks the table with freshly built objects. Audio goes up, through a mild curve applied in
 * the oversampler's own buffer, and down again in place, in that order for each block. Further
 * checks look at our side alone: exact silence, splitting of long blocks, allocation, and use
 * before initialising.
 */
#include "framework/effects/Oversampler.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace orvane;
using orvane::test::AllocationGuard;

namespace
{
using Reference = juce::dsp::Oversampling<float>;
constexpr size_t maximumBlock = 256;

/** One way of building an oversampler, done the same way on ours and on JUCE's (the reference). */
struct Configuration
{
    const char* name;
    int channels;
    bool exact; ///< FIR and pass-through: the same operations in the same order as JUCE's
    // Factories rather than finished objects: each test needs instances without filter history,
    // and the table is copied out of an initializer list, which a unique_ptr member would prevent.
    std::function<std::unique_ptr<Oversampler>()> ours;
    std::function<std::unique_ptr<Reference>()> reference;
};

std::unique_ptr<Reference> presetReference (int channels, int stages, Reference::FilterType type, bool best, bool integer)
{
    return std::make_unique<Reference> ((size_t) channels, (size_t) stages, type, best, integer);
}

// stages counts doublings, so 3 means eight times. With 0 stages no filter runs, which is why "no
// stage" counts as exact although it asks for IIR. The lambdas capture by value because they are
// called after this function has returned.
Configuration preset (const char* name, int channels, int stages, bool iir, bool best, bool integer)
{
    const auto ourFilter = iir ? Oversampler::Filter::halfBandPolyphaseIIR : Oversampler::Filter::halfBandFIREquiripple;
    const auto theirs = iir ? Reference::filterHalfBandPolyphaseIIR : Reference::filterHalfBandFIREquiripple;
    return {name, channels, ! iir || stages == 0,
            [=] { return std::make_unique<Oversampler> (channels, stages, ourFilter, best, integer); },
            [=] { return presetReference (channels, stages, theirs, best, integer); }};
}

/** Two hand-set equiripple stages (as the saturating products use), JUCE's starting from its
    pass-through stage as its one-argument constructor leaves it. */
Configuration handSetFir (const char* name, int stages, bool integer)
{
    return {name, 2, true,
            [=] {
                auto o = std::make_unique<Oversampler> (2);
                // Transition width and stop-band level in dB, first for the way up, then for the
                // way down.
                o->addOversamplingStage (Oversampler::Filter::halfBandFIREquiripple, 0.05f, -90.0f, 0.06f, -75.0f);
                // At the second stage's rate the audio fills only the lower half of the band, so a
                // wider transition (0.10 against 0.05) still clears it.
                if (stages > 1)
                    o->addOversamplingStage (Oversampler::Filter::halfBandFIREquiripple, 0.10f, -80.0f, 0.12f, -65.0f);
                o->setUsingIntegerLatency (integer);
                return o;
            },
            [=] {
                auto o = std::make_unique<Reference> (2);
                o->addOversamplingStage (Reference::filterHalfBandFIREquiripple, 0.05f, -90.0f, 0.06f, -75.0f);
                if (stages > 1)
                    o->addOversamplingStage (Reference::filterHalfBandFIREquiripple, 0.10f, -80.0f, 0.12f, -65.0f);
                o->setUsingIntegerLatency (integer);
                return o;
            }};
}

std::vector<Configuration> configurations()
{
    return {
        preset ("IIR best 2x", 2, 1, true, true, false),
        preset ("IIR best 4x", 2, 2, true, true, false),
        preset ("IIR best 8x", 2, 3, true, true, false),
        preset ("IIR best 8x mono", 1, 3, true, true, false),
        preset ("IIR 2x integer", 2, 1, true, false, true),
        preset ("IIR 4x integer", 2, 2, true, false, true),
        preset ("IIR 8x integer", 2, 3, true, false, true),
        preset ("IIR 16x integer, three channels", 3, 4, true, false, true),
        preset ("FIR best 4x", 2, 2, false, true, false),
        preset ("FIR best 4x, three channels", 3, 2, false, true, false),
        preset ("FIR 8x integer", 2, 3, false, false, true),
        preset ("no stage", 2, 0, true, true, false),
        handSetFir ("hand-set FIR 2x", 1, false),
        handSetFir ("hand-set FIR 4x", 2, false),
        handSetFir ("hand-set FIR 4x integer", 2, true),
    };
}

/** What runs at the high rate in both: a mild curve, so that a wrong up-sampled block shows. */
void bend (juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            auto& x = block.getChannelPointer (ch)[i];
            // 0.5 becomes 0.475 and 1.0 becomes 0.8. The write lands in the oversampler's own
            // high-rate buffer, where processSamplesDown picks it up.
            x = x - 0.2f * x * x * x;
        }
}

/** Noise with an impulse near the start, per channel. */
juce::AudioBuffer<float> makeInput (int channels, int samples, float level = 0.5f)
{
    juce::AudioBuffer<float> input (channels, samples);
    // The fixed seed makes calls with the same arguments return the same buffer, so runs can be
    // repeated and compared.
    juce::Random random (5);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            input.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
    // The impulse replaces the noise at sample 3 in channel 0, at 4 in channel 1 and so on, so
    // exchanged channels would show. The buffer needs at least 3 + channels samples.
    for (int ch = 0; ch < channels; ++ch)
        input.setSample (ch, 3 + ch, 1.0f);
    return input;
}

/** Runs a buffer through in blocks of the given sizes (cycled), in place; also keeps the largest
    difference of the up-sampled blocks when both are given. */
template <typename Process>
void runBlocks (juce::AudioBuffer<float>& buffer, const std::vector<size_t>& sizes, Process&& process)
{
    size_t start = 0, k = 0;
    const auto total = (size_t) buffer.getNumSamples();
    while (start < total)
    {
        // sizes must not be empty, as the index is taken modulo its length, and needs a non-zero
        // entry for start to advance. The last block is cut to what remains.
        const auto n = std::min (sizes[k++ % sizes.size()], total - start);
        juce::dsp::AudioBlock<float> block (buffer);
        process (block.getSubBlock (start, n));
        start += n;
    }
}

// The loops follow the size of a, so b must have at least as many channels and samples.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

float peak (const juce::AudioBuffer<float>& a)
{
    return a.getMagnitude (0, a.getNumSamples());
}

/** Both through the same blocks; returns (our output, JUCE's output, largest up-sampled difference). */
struct Outcome
{
    juce::AudioBuffer<float> ours, theirs;
    float upDifference = 0.0f;
};

// Each side works in place on its own copy of input. The up-sampled blocks are compared before the
// curve is applied, so an error on the way up is told apart from one on the way down. Only EXPECT
// fits here: gtest's ASSERT needs a function that returns void.
Outcome runBoth (Oversampler& ours, Reference& theirs, const juce::AudioBuffer<float>& input, const std::vector<size_t>& sizes)
{
    Outcome outcome{input, input};
    std::vector<std::vector<float>> upCopy;
    size_t start = 0, k = 0;
    const auto total = (size_t) input.getNumSamples();
    while (start < total)
    {
        const auto n = std::min (sizes[k++ % sizes.size()], total - start);
        auto a = juce::dsp::AudioBlock<float> (outcome.ours).getSubBlock (start, n);
        auto b = juce::dsp::AudioBlock<float> (outcome.theirs).getSubBlock (start, n);

        auto upA = ours.processSamplesUp (a);
        auto upB = theirs.processSamplesUp (b);
        EXPECT_EQ (upA.getNumSamples(), upB.getNumSamples());
        for (size_t ch = 0; ch < upA.getNumChannels(); ++ch)
            for (size_t i = 0; i < upA.getNumSamples(); ++i)
                outcome.upDifference = std::max (outcome.upDifference, std::abs (upA.getSample ((int) ch, (int) i) - upB.getSample ((int) ch, (int) i)));
        bend (upA);
        bend (upB);
        // The argument is only the destination. The source is what processSamplesUp left inside
        // the object, now bent, so each down call must follow the up call for the same block.
        ours.processSamplesDown (a);
        theirs.processSamplesDown (b);
        start += n;
    }
    return outcome;
}

// No entry exceeds the prepared 256, and the blocks of 1, 3 and 7 make the filters carry their
// history across very short calls. One round is 1071 samples, so an input of 6000 takes five
// rounds and part of a sixth, ending in a block of 23.
const std::vector<size_t> oddSizes{256, 1, 7, 100, 255, 3, 256, 64, 129};
} // namespace

// Tolerance: 1e-6 of the peak for the IIR stages, whose allpass recursion is written in a form
// one operation shorter (about 4e-7 of the peak seen); none for the FIR stages and the
// pass-through, which do the same float operations in the same order as JUCE's.
TEST (Oversampler, MatchesJuceOnNoiseAndImpulsesInOddBlocks)
{
    for (const auto& c : configurations())
    {
        SCOPED_TRACE (c.name);
        auto ours = c.ours();
        auto theirs = c.reference();
        ours->initProcessing (maximumBlock);
        theirs->initProcessing (maximumBlock);
        EXPECT_EQ (ours->getOversamplingFactor(), (int) theirs->getOversamplingFactor());
        EXPECT_EQ (ours->getLatencyInSamples(), theirs->getLatencyInSamples());

        const auto input = makeInput (c.channels, 6000);
        auto outcome = runBoth (*ours, *theirs, input, oddSizes);
        // The limit scales with JUCE's output: for a peak of 0.8 it is 8e-7.
        const auto tolerance = c.exact ? 0.0f : 1.0e-6f * peak (outcome.theirs);
        EXPECT_LE (largestDifference (outcome.ours, outcome.theirs), tolerance);
        EXPECT_LE (outcome.upDifference, tolerance);
        // Two silent outputs would pass both difference checks, so a signal is required as well.
        EXPECT_GT (peak (outcome.ours), 0.1f);
    }
}

TEST (Oversampler, MatchesJuceAfterResetAndStaysSilentOnSilence)
{
    for (const auto& c : configurations())
    {
        SCOPED_TRACE (c.name);
        auto ours = c.ours();
        auto theirs = c.reference();
        ours->initProcessing (maximumBlock);
        theirs->initProcessing (maximumBlock);

        // The result is dropped; this run only fills the filters with history that reset has to
        // remove. The comparison after it allows 1e-6 of the peak for the exact set-ups too.
        runBoth (*ours, *theirs, makeInput (c.channels, 1000), {maximumBlock});
        ours->reset();
        theirs->reset();

        auto afterReset = runBoth (*ours, *theirs, makeInput (c.channels, 3000, 0.3f), {maximumBlock, 17});
        EXPECT_LE (largestDifference (afterReset.ours, afterReset.theirs), 1.0e-6f * peak (afterReset.theirs));

        // A reset oversampler turns silence into exact silence, and a decaying tail into zeros.
        ours->reset();
        juce::AudioBuffer<float> silence (c.channels, 2048);
        silence.clear();
        auto quiet = silence;
        runBlocks (quiet, {maximumBlock}, [&] (juce::dsp::AudioBlock<float> b) { ours->process (b, bend); });
        EXPECT_EQ (peak (quiet), 0.0f);

        auto tail = makeInput (c.channels, 512);
        // Keeps the 512 samples of noise and clears the rest, which gives the filters 46488
        // samples to ring out before the last 1000 are checked. A recursive filter can hold tiny
        // values for long, but exactly 0 is asked for.
        tail.setSize (c.channels, 48000, true, true);
        runBlocks (tail, {maximumBlock}, [&] (juce::dsp::AudioBlock<float> b) { ours->process (b, bend); });
        EXPECT_EQ (tail.getMagnitude (47000, 1000), 0.0f);
    }
}

TEST (Oversampler, ProcessSplitsBlocksLongerThanPreparedAsJuceInPieces)
{
    for (const auto& c : configurations())
    {
        SCOPED_TRACE (c.name);
        auto ours = c.ours();
        auto theirs = c.reference();
        ours->initProcessing (maximumBlock);
        theirs->initProcessing (maximumBlock);

        auto input = makeInput (c.channels, 3 * (int) maximumBlock + 50);
        // The 818 samples go through as 256, 256, 256 and 50, the split that process has to match
        // by itself below.
        const auto expected = runBoth (*ours, *theirs, input, {maximumBlock}).theirs;

        // runBoth has driven ours too, so its history must go before the same input runs again.
        ours->reset();
        auto actual = input;
        ours->process (juce::dsp::AudioBlock<float> (actual), bend);
        EXPECT_LE (largestDifference (actual, expected), 1.0e-6f * peak (expected));

        // A direct call with a longer block fills only the prepared maximum.
        auto up = ours->processSamplesUp (juce::dsp::AudioBlock<float> (input));
        // With 818 samples going in, an eight-times set-up still returns 256 * 8 = 2048.
        EXPECT_EQ (up.getNumSamples(), maximumBlock * (size_t) ours->getOversamplingFactor());
    }
}

TEST (Oversampler, ProcessingAllocatesNothing)
{
    for (const auto& c : configurations())
    {
        SCOPED_TRACE (c.name);
        auto ours = c.ours();
        ours->initProcessing (maximumBlock);
        auto buffer = makeInput (c.channels, 4 * (int) maximumBlock);

        // The guard starts after building, initialising and making the input, all of which may
        // allocate. runBlocks takes the lambda as a template argument, so no std::function is
        // created while it counts.
        AllocationGuard guard;
        runBlocks (buffer, oddSizes, [&] (juce::dsp::AudioBlock<float> b) {
            auto up = ours->processSamplesUp (b);
            bend (up);
            ours->processSamplesDown (b);
        });
        // 1024 samples in one call, four times the prepared maximum, so the splitting is covered
        // by the count as well.
        ours->process (juce::dsp::AudioBlock<float> (buffer), bend);
        ours->reset();
        EXPECT_EQ (guard.allocations(), 0u);
    }
}

TEST (Oversampler, ReportsJucesLatencyBeforeAndAfterInitialising)
{
    for (const auto& c : configurations())
    {
        SCOPED_TRACE (c.name);
        auto ours = c.ours();
        auto theirs = c.reference();
        // The latency has to agree before any buffer is set up, and again below after initialising
        // with 64 samples instead of the 256 used elsewhere.
        EXPECT_EQ (ours->getLatencyInSamples(), theirs->getLatencyInSamples());
        ours->initProcessing (64);
        theirs->initProcessing (64);
        EXPECT_EQ (ours->getLatencyInSamples(), theirs->getLatencyInSamples());
    }

    Oversampler unprepared (2, 3, Oversampler::Filter::halfBandPolyphaseIIR, true, false);
    juce::AudioBuffer<float> buffer (2, 16);
    // Before initProcessing the call must return an empty block, not the 16 * 8 = 128 samples that
    // three prepared stages would give.
    EXPECT_EQ (unprepared.processSamplesUp (juce::dsp::AudioBlock<float> (buffer)).getNumSamples(), 0u);
}
