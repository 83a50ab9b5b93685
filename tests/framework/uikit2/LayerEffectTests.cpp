/*
 * Checks a waveshaping engine, the layer that wraps it and the base class that schedules the
 * layer's slow drift of the mix. The engine is compared with a scalar model written out here, and
 * the layer is then compared with a bare engine fed the same blocks. Drift has two halves:
 * processing a block may request a step, and the step itself runs later from the message loop.
 * Tests therefore either pump messages, call handleAsyncUpdate directly, or leave the loop alone
 * so that no step runs. Parameter records and owners are declared before the objects that point to
 * them, so they outlive them.
 */
#include "framework/effects/layer/DisotrtionEffect.h"
#include "framework/effects/saturation/ShaperCurves.h"
#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace orvane;
using namespace orvane::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

juce::dsp::ProcessSpec stereoSpec (int maximumBlock = blockSize)
{
    return {sampleRate, (juce::uint32)maximumBlock, 2};
}

// The block refers to the buffer's own memory, so the result replaces the input. It spans all the
// buffer's channels, even when there are more than the two that were prepared.
void process (WaveshaperFx& engine, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    engine.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void process (VantrelEffectBase& layer, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    layer.process (juce::dsp::ProcessContextReplacing<float> (block));
}

// Adds noise to a 220 Hz sine, so that the curves and filters see more than one steady tone. No
// phase is carried from one call to the next, so successive blocks do not join up into a
// continuous sine.
juce::AudioBuffer<float> testSignal (int channels, int samples)
{
    auto buffer = signals::make (channels, samples);
    signals::sine (buffer, 220.0, sampleRate, 0.8f);
    auto noise = signals::make (channels, samples);
    signals::noise (noise, 7, 0.2f);
    for (int ch = 0; ch < channels; ++ch)
        buffer.addFrom (ch, 0, noise, ch, 0, samples);
    return buffer;
}

/** The engine written out sample by sample: one-pole TPT high-pass, the shaper, the clipper, the
    one-pole TPT low-pass, the output gain and the linear dry/wet mix, all at the host rate. */
struct ReferenceDistortion
{
    // Reads the record once, so configure has to run before construction and later changes to the
    // record are not seen. distortionHigh is the cutoff of the high-pass and distortionLow that of
    // the low-pass.
    explicit ReferenceDistortion (const DistortionLayerParameters& p)
    {
        // Gives G = g / (1 + g) with g = tan(pi * hz / sampleRate). For 9000 Hz at 48000 Hz, g is
        // about 0.668 and G about 0.401.
        const auto coefficient = [] (float hz)
        {
            const auto g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * hz / sampleRate));
            return g / (1.0f + g);
        };
        highG = coefficient (p.distortionHigh.load());
        lowG = coefficient (p.distortionLow.load());
        k = p.distortionGain.load();
        c = p.distortionClip.load();
        mix = p.distortionMix.load();
        const auto db = p.distortionOut.load();
        // -3 dB gives about 0.708. At -100 dB and below the gain is exactly 0, where the formula
        // alone would still leave 0.00001.
        gain = db > -100.0f ? std::pow (10.0f, db * 0.05f) : 0.0f;
        shaper = static_cast<int> (p.waveShapers.load());
        clipper = static_cast<int> (p.clippers.load());
    }

    // Has to be called once per sample in time order, with ch 0 or 1, because each channel keeps
    // its own filter states between calls.
    float next (int ch, float x)
    {
        auto& hs = highState[ch];
        // One TPT step: v is the scaled distance from the state, y the low-passed value, and the
        // state moves on by twice v. Starting from 0 with G = 0.4 and x = 1, y is 0.4 and the new
        // state 0.8. Subtracting y from x leaves the high-passed signal.
        auto v = highG * (x - hs);
        auto y = v + hs;
        hs = y + v;
        auto wet = x - y;

        wet = waveshapers::clipCurve (clipper, waveshapers::shape (shaper, wet), k, c);
        // A non-finite value must not reach the low-pass, whose state would carry it into the
        // samples that follow.
        if (!std::isfinite (wet))
            wet = 0.0f;

        auto& ls = lowState[ch];
        v = lowG * (wet - ls);
        y = v + ls;
        ls = y + v;
        // The dry part is the unfiltered input, and the output gain applies to the wet part alone.
        return y * gain * mix + x * (1.0f - mix);
    }

    float highG, lowG, k, c, mix, gain;
    int shaper, clipper;
    float highState[2]{}, lowState[2]{};
};

// Sets each value the reference reads, none of them neutral except where the caller picks a mix of
// 0 or 1, so a stage that is skipped or misplaced shows up in the comparison.
void configure (DistortionLayerParameters& p, int shaper, int clipper, float mix)
{
    p.distortionLow = 9000.0f;
    p.distortionHigh = 40.0f;
    p.distortionGain = 2.5f;
    p.distortionClip = 0.7f;
    p.distortionMix = mix;
    p.distortionOut = -3.0f;
    p.waveShapers = static_cast<float> (shaper);
    p.clippers = static_cast<float> (clipper);
}

/** The owner of the tests: its three drift triples and a loading flag. */
struct TestOwner final : LayerEffectOwner
{
    TestOwner (int interval, double minimum, double maximum)
    {
        drift[LayerKind::distortion].interval = interval;
        drift[LayerKind::distortion].minimum = minimum;
        drift[LayerKind::distortion].maximum = maximum;
    }

    // Looking up a kind that was not set creates an entry for it. A std::map keeps references to
    // its other entries valid when that happens, so ones handed out earlier still hold.
    LayerDriftValues& getDriftValues (LayerKind kind) override { return drift[kind]; }
    bool isLoadingPreset() const override { return loading; }

    std::map<LayerKind, LayerDriftValues> drift;
    bool loading = false;
};

/** A layer that counts its calls, to show the base's contract on its own. */
struct CountingLayer final : VantrelEffectBase
{
    explicit CountingLayer (LayerEffectOwner* layerOwner, int* stepCounter)
        : VantrelEffectBase (layerOwner, nullptr, nullptr), steps (stepCounter)
    {
        bindDriftValues (LayerEffectOwner::LayerKind::distortion);
    }
    // Runs while the derived part still exists, because a pending step would otherwise call
    // handleAsyncUpdate on a layer that is being torn down.
    ~CountingLayer() override { stopDriftSteps(); }

    void prepare (const juce::dsp::ProcessSpec& spec) override
    {
        // This is the member inherited from the base, which hides the file's constant of the same
        // name.
        sampleRate = spec.sampleRate;
        ++prepares;
    }
    void process (const juce::dsp::ProcessContextReplacing<float>&) override
    {
        ++processes;
        requestDriftStep();
    }
    void reset() override { ++resets; }
    void handleAsyncUpdate() override { ++*steps; }

    double getSampleRate() const { return sampleRate; }

    // Points to a counter outside the layer, so that a test can still read it once the layer is
    // gone.
    int* steps;
    int prepares = 0, processes = 0, resets = 0;
};
} // namespace

TEST (WaveshaperFx, MatchesItsCurvesBetweenTheFiltersWithGainAndMix)
{
    struct Case
    {
        int shaper, clipper;
        float mix;
    };
    // Index 9 or -1: no curve of that kind.
    const Case cases[] = {{0, 0, 1.0f},  {3, 1, 1.0f}, {8, 2, 1.0f}, {4, 3, 1.0f},
                          {-1, 0, 1.0f}, {2, 9, 1.0f}, {1, 0, 0.5f}, {5, 1, 0.25f}};

    for (const auto& c : cases)
    {
        DistortionLayerParameters p;
        configure (p, c.shaper, c.clipper, c.mix);
        // The engine and the reference live through all four blocks of a case, so filter state
        // carried across block boundaries is compared as well.
        WaveshaperFx engine (&p);
        engine.prepare (stereoSpec());
        ReferenceDistortion reference (p);

        auto worst = 0.0f;
        for (int b = 0; b < 4; ++b)
        {
            auto buffer = testSignal (2, blockSize);
            auto expected = buffer;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    expected.setSample (ch, i, reference.next (ch, buffer.getSample (ch, i)));

            // The expected samples are worked out first because this call overwrites the input.
            process (engine, buffer);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    worst = juce::jmax (worst, std::abs (buffer.getSample (ch, i) - expected.getSample (ch, i)));
        }
        // The engine's block curves agree with the scalar ones to a few ulps of the signal.
        EXPECT_LT (worst, 2.0e-5f) << "shaper " << c.shaper << " clipper " << c.clipper << " mix " << c.mix;
    }
}

// Both ends are compared exactly, not within a tolerance: the gain at -100 dB must be a true zero,
// and a mix of 0 must return the input's own values.
TEST (WaveshaperFx, IsSilentAtMinus100DecibelsAndDryAtMixZero)
{
    DistortionLayerParameters p;
    configure (p, 0, 0, 1.0f);
    p.distortionOut = -100.0f;
    WaveshaperFx silent (&p);
    silent.prepare (stereoSpec());
    auto buffer = testSignal (2, blockSize);
    process (silent, buffer);
    EXPECT_EQ (signals::peak (buffer), 0.0f);

    DistortionLayerParameters dryOnly;
    configure (dryOnly, 3, 1, 0.0f);
    WaveshaperFx dry (&dryOnly);
    dry.prepare (stereoSpec());
    auto input = testSignal (2, blockSize);
    auto output = input;
    process (dry, output);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i));
}

// With the mix at 0 only the delayed dry signal is heard, so an impulse shows the delay directly.
// The expected figure comes from an oversampler built separately with the same index.
TEST (WaveshaperFx, OversampledDryPathIsTheLatencyLessTheOwnersOffset)
{
    for (const auto offset : {3, 0})
    for (int index = 1; index < WaveshaperFx::numOversamplers; ++index)
    {
        juce::dsp::Oversampling<float> same (2, (size_t)index,
                                             juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        same.initProcessing (blockSize);
        // The latency is cut down to whole samples before the offset is taken off: a latency of
        // 5.6 with an offset of 3 would give 2.
        const auto expectedDelay = static_cast<int> (same.getLatencyInSamples()) - offset;

        DistortionLayerParameters p;
        configure (p, 3, 0, 0.0f);
        WaveshaperFx engine (&p, offset); // 0: the whole latency
        // The index is chosen before prepare, so the delay is checked after preparation with that
        // factor.
        engine.setOversamplerIndex (index);
        engine.prepare (stereoSpec());
        EXPECT_EQ (engine.getDryDelaySamples(), expectedDelay) << "factor " << (1 << index);

        auto input = signals::make (2, blockSize);
        signals::impulse (input, 10);
        auto output = input;
        process (engine, output);
        EXPECT_EQ (output.getSample (0, 10 + expectedDelay), 1.0f) << "factor " << (1 << index);
        // When the offset uses up the whole latency the impulse stays at sample 10; otherwise that
        // sample must be empty.
        EXPECT_EQ (output.getSample (0, 10), expectedDelay == 0 ? 1.0f : 0.0f);
    }

    DistortionLayerParameters p;
    WaveshaperFx engine (&p);
    engine.setOversamplerIndex (7); // ignored
    EXPECT_EQ (engine.getOversamplerIndex(), 0);
    engine.prepare (stereoSpec());
    EXPECT_EQ (engine.getDryDelaySamples(), 0);
}

TEST (WaveshaperFx, BadSettingsAndBadInputGiveFiniteOutputAndItRecovers)
{
    DistortionLayerParameters p;
    configure (p, 0, 3, 1.0f);
    p.distortionLow = std::numeric_limits<float>::quiet_NaN();
    p.distortionHigh = -50.0f;
    p.distortionGain = std::numeric_limits<float>::infinity();
    p.distortionOut = 1.0e6f;
    p.waveShapers = std::numeric_limits<float>::quiet_NaN();
    p.clippers = 1.0e9f;
    WaveshaperFx engine (&p);
    engine.setOversamplerIndex (2);
    engine.prepare (stereoSpec());

    auto buffer = testSignal (2, blockSize);
    // One bad sample goes into each channel. Even at a mix of 1 a plain dry term would spread it,
    // since infinity times 0 is NaN.
    buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (1, 9, std::numeric_limits<float>::infinity());
    process (engine, buffer);
    EXPECT_TRUE (signals::allFinite (buffer));

    // Only the record is repaired; the engine is neither prepared nor reset. Eight ordinary blocks
    // must then bring back an audible signal, so finite but silent output would fail.
    configure (p, 0, 3, 1.0f);
    for (int b = 0; b < 8; ++b)
    {
        buffer = testSignal (2, blockSize);
        process (engine, buffer);
    }
    EXPECT_TRUE (signals::allFinite (buffer));
    EXPECT_GT (signals::peak (buffer), 0.05f);
}

// The 2048 samples are four times the prepared maximum of 512. One engine gets them in a single
// call and the other in four ordered pieces, and the results must be identical.
TEST (WaveshaperFx, ALongBlockIsProcessedInPiecesAndExtraChannelsAreLeftAlone)
{
    DistortionLayerParameters p;
    configure (p, 2, 1, 0.8f);
    WaveshaperFx whole (&p), pieces (&p);
    whole.prepare (stereoSpec (512));
    pieces.prepare (stereoSpec (512));

    auto input = testSignal (3, 2048);
    auto big = input;
    process (whole, big);

    auto expected = input;
    for (int start = 0; start < 2048; start += 512)
    {
        // This buffer refers to two channels of expected from sample start onwards, so each piece
        // is processed in place.
        juce::AudioBuffer<float> piece (expected.getArrayOfWritePointers(), 2, start, 512);
        process (pieces, piece);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (big.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (big.getSample (2, i), input.getSample (2, i));
}

TEST (WaveshaperFx, WithoutARecordOrPreparationItPassesAudioUnchanged)
{
    WaveshaperFx noRecord (nullptr);
    noRecord.prepare (stereoSpec());
    auto input = testSignal (2, blockSize);
    auto output = input;
    process (noRecord, output);
    EXPECT_EQ (output.getSample (0, 17), input.getSample (0, 17));

    DistortionLayerParameters p;
    WaveshaperFx unprepared (&p);
    // The output still equals the input after the first engine, so it can serve as the second
    // engine's input and be compared with the same original.
    process (unprepared, output);
    EXPECT_EQ (output.getSample (1, 100), input.getSample (1, 100));
}

// An interval of 0 makes a step due on each block. The message loop is not pumped here, so the
// requested step stays pending, the mix does not move and the layer must match the bare engine
// exactly.
TEST (DisotrtionEffect, ProcessesLikeItsEngineWithoutAllocatingEvenWhenDriftIsDue)
{
    TestOwner owner (0, 0.0, 1.0);
    DistortionLayerParameters p;
    configure (p, 3, 1, 1.0f);
    std::atomic<bool> bypass{false};
    juce::int64 slot = 0;
    DisotrtionEffect layer (&owner, &p, &slot, &bypass);
    EXPECT_EQ (layer.getProcessorSlot(), &slot);
    EXPECT_EQ (layer.getBypassFlag(), &bypass);

    WaveshaperFx engine (&p);
    for (auto index : {0, 3})
    {
        layer.getEngine().setOversamplerIndex (index);
        engine.setOversamplerIndex (index);
        layer.prepare (stereoSpec());
        engine.prepare (stereoSpec());

        for (int b = 0; b < 50; ++b)
        {
            auto viaLayer = testSignal (2, blockSize);
            auto viaEngine = viaLayer;
            {
                // The guard's scope holds the layer's call alone, because building the test
                // signals and running the comparison engine are not part of what is measured.
                AllocationGuard guard;
                process (layer, viaLayer);
                EXPECT_EQ (guard.allocations(), 0u) << "block " << b;
            }
            process (engine, viaEngine);
            ASSERT_EQ (viaLayer.getSample (0, 100), viaEngine.getSample (0, 100));
        }
        EXPECT_TRUE (layer.isDriftStepPending());

        layer.reset();
        engine.reset();
    }
}

// An interval of N lets N blocks pass and requests a step on the next one: the 1001st for the
// default of 1000, the first for 0. Blocks are counted, not samples, so their short length of 64
// makes no difference.
TEST (DisotrtionEffect, CountsBlocksBetweenDriftSteps)
{
    DistortionLayerParameters p;
    DisotrtionEffect defaults (nullptr, &p, nullptr, nullptr);
    EXPECT_EQ (defaults.getDriftInterval(), 1000);
    defaults.prepare (stereoSpec());
    auto buffer = testSignal (2, 64);
    for (int b = 0; b < 1000; ++b)
        process (defaults, buffer);
    EXPECT_FALSE (defaults.isDriftStepPending());
    process (defaults, buffer); // the 1001st block
    EXPECT_TRUE (defaults.isDriftStepPending());

    TestOwner owner (0, 0.0, 1.0);
    DisotrtionEffect everyBlock (&owner, &p, nullptr, nullptr);
    everyBlock.prepare (stereoSpec());
    process (everyBlock, buffer);
    EXPECT_TRUE (everyBlock.isDriftStepPending());
}

TEST (DisotrtionEffect, DriftIsAnOffsetAroundTheUsersMixWhichIsNeverOverwritten)
{
    TestOwner owner (0, 0.0, 1.0);
    DistortionLayerParameters p;
    configure (p, 0, 0, 0.5f);
    DisotrtionEffect layer (&owner, &p, nullptr, nullptr);
    layer.prepare (stereoSpec());

    layer.handleAsyncUpdate();
    const auto drifted = layer.getDriftedMix();
    // One step moves the mix by 0.01 in either direction, giving 0.49 or 0.51, so only the
    // distance is checked.
    EXPECT_NEAR (std::abs (drifted - 0.5f), 0.01f, 1.0e-6f);
    EXPECT_EQ (p.distortionMix.load(), 0.5f);

    auto buffer = testSignal (2, 64);
    process (layer, buffer);
    EXPECT_FLOAT_EQ (layer.getEngine().getAppliedMix(), drifted);

    // The user moves the mix: the drift moves with it.
    p.distortionMix = 0.7f;
    // The offset of the step is kept: a drifted mix of 0.51 becomes 0.71 when the user's mix goes
    // from 0.5 to 0.7.
    process (layer, buffer);
    EXPECT_NEAR (layer.getEngine().getAppliedMix(), 0.7f + (drifted - 0.5f), 1.0e-6f);
    EXPECT_EQ (p.distortionMix.load(), 0.7f);
}

TEST (DisotrtionEffect, DriftStaysWithinItsBounds)
{
    struct Case
    {
        float mix;
        double minimum, maximum;
        float expectedAfterOneStep; // NaN: only "within bounds" is checked
    };
    const auto any = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.0f, 0.0, 1.0, any},      // default bounds from an end
        {1.0f, 0.0, 1.0, any},      // and from the other
        {0.4f, 0.4, 0.4, 0.4f},     // equal bounds: exactly the bound
        {0.2f, 0.39, 0.43, 0.39f},  // below the minimum: the minimum
        {0.46f, 0.39, 0.43, 0.43f}, // above the maximum: the maximum
    };

    for (const auto& c : cases)
    {
        TestOwner owner (99, c.minimum, c.maximum);
        DistortionLayerParameters p;
        p.distortionMix = c.mix;
        DisotrtionEffect layer (&owner, &p, nullptr, nullptr);

        // Calling the handler directly runs a step at once, so the owner's interval of 99 plays no
        // part.
        layer.handleAsyncUpdate();
        if (!std::isnan (c.expectedAfterOneStep))
        {
            EXPECT_EQ (layer.getDriftedMix(), c.expectedAfterOneStep) << c.mix;
        }

        // The range from 0.39 to 0.43 is only four steps of 0.01 wide, so 500 steps give a walk
        // ample chance to run into its bounds. The small tolerance allows for rounding in float.
        for (int step = 0; step < 500; ++step)
        {
            layer.handleAsyncUpdate();
            const auto mix = layer.getDriftedMix();
            ASSERT_GE (mix, static_cast<float> (c.minimum) - 1.0e-6f) << c.mix;
            ASSERT_LE (mix, static_cast<float> (c.maximum) + 1.0e-6f) << c.mix;
        }
        EXPECT_EQ (p.distortionMix.load(), c.mix);
    }
}

TEST (DisotrtionEffect, FollowsTheOwnersDriftValues)
{
    TestOwner owner (99, 0.87, 1.0);
    DistortionLayerParameters p;
    DisotrtionEffect first (&owner, &p, nullptr, nullptr);
    DisotrtionEffect second (&owner, &p, nullptr, nullptr);

    // Referring mirrors the owner's values at once.
    EXPECT_EQ (first.getDriftInterval(), 99);
    EXPECT_EQ (first.getDriftMinimum(), 0.87f);
    EXPECT_EQ (first.getDriftMaximum(), 1.0f);

    auto& values = owner.getDriftValues (LayerEffectOwner::LayerKind::distortion);
    values.interval = 134;
    values.minimum = 0.39;
    values.maximum = 0.43;
    // Changes made after construction arrive through the message loop. The wait is for the value
    // written last, on the layer built last, before both layers are checked.
    EXPECT_TRUE (pumpUntil ([&] { return second.getDriftMaximum() == 0.43f; }));
    for (auto* layer : {&first, &second})
    {
        EXPECT_EQ (layer->getDriftInterval(), 134);
        EXPECT_EQ (layer->getDriftMinimum(), 0.39f);
        EXPECT_EQ (layer->getDriftMaximum(), 0.43f);
    }

    // A value that is not a finite number is ignored.
    values.minimum = std::numeric_limits<double>::quiet_NaN();
    // Nothing is expected to change, so there is no condition to wait for; the loop simply runs
    // long enough for a change to have shown itself.
    pumpMessages (30);
    EXPECT_EQ (first.getDriftMinimum(), 0.39f);

    // The other kinds' values are not this layer's.
    owner.getDriftValues (LayerEffectOwner::LayerKind::compressor).interval = 5;
    pumpMessages (30);
    EXPECT_EQ (first.getDriftInterval(), 134);
}

TEST (VantrelEffectBase, RunsARequestedStepOnceOnTheMessageThreadAndNeverAfterDestruction)
{
    TestOwner owner (0, 0.0, 1.0);
    int steps = 0;
    {
        CountingLayer layer (&owner, &steps);
        layer.prepare (stereoSpec());
        EXPECT_EQ (layer.getSampleRate(), sampleRate);

        auto buffer = testSignal (2, 64);
        for (int b = 0; b < 5; ++b)
            process (layer, buffer);
        layer.reset();
        EXPECT_EQ (layer.prepares, 1);
        EXPECT_EQ (layer.processes, 5);
        EXPECT_EQ (layer.resets, 1);
        EXPECT_EQ (steps, 0); // not on the calling thread

        EXPECT_TRUE (pumpUntil ([&] { return steps > 0; }));
        // Keeps the loop running after the first step, so that a second one from the five requests
        // would be counted.
        pumpMessages (60);
        EXPECT_EQ (steps, 1); // five requests, one step
        EXPECT_FALSE (layer.isDriftStepPending());

        layer.parameterValueChanged (0, 0.5f); // takes no action
        layer.parameterGestureChanged (0, true);
    }

    steps = 0;
    {
        CountingLayer doomed (&owner, &steps);
        auto buffer = testSignal (2, 64);
        process (doomed, buffer);
        EXPECT_TRUE (doomed.isDriftStepPending());
    }
    // The layer was destroyed with a step pending. Pumping now would deliver that step if the
    // destructor had not cancelled it.
    pumpMessages (80);
    EXPECT_EQ (steps, 0);

    // Without an owner the drift keeps its defaults.
    CountingLayer alone (nullptr, &steps);
    EXPECT_EQ (alone.getDriftInterval(), VantrelEffectBase::defaultDriftInterval);
    EXPECT_EQ (alone.getDriftMinimum(), 0.0f);
    EXPECT_EQ (alone.getDriftMaximum(), 1.0f);
    EXPECT_EQ (alone.getOwner(), nullptr);
}

// The engine reads a second record that keeps the original values. Staying equal to it after p
// changes shows that the fixed layer still uses what it took at prepare.
TEST (DisotrtionEffect, TheFixedFormTakesItsRecordAtPrepareAndNeverDrifts)
{
    DistortionLayerParameters p, same;
    configure (p, 4, 1, 0.61f);
    configure (same, 4, 1, 0.61f);
    DisotrtionEffect fixed (nullptr, &p, nullptr, nullptr, DisotrtionEffect::Settings::fixedAtPrepare);
    WaveshaperFx engine (&same);
    fixed.prepare (stereoSpec());
    engine.prepare (stereoSpec());

    // A record changed after prepare reaches the fixed layer only at its next prepare.
    p.distortionOut = -20.0f;
    p.distortionMix = 0.1f;
    // With no owner the interval is the default 1000, so 1100 blocks would be enough to request a
    // step in a layer that drifts.
    for (int b = 0; b < 1100; ++b)
    {
        auto viaLayer = testSignal (2, 64);
        auto viaEngine = viaLayer;
        process (fixed, viaLayer);
        process (engine, viaEngine);
        ASSERT_EQ (viaLayer.getSample (1, 50), viaEngine.getSample (1, 50)) << b;
    }
    EXPECT_FALSE (fixed.isDriftStepPending()) << "more blocks than the drift interval, and no step";
    EXPECT_EQ (fixed.getEngine().getMixOffset(), 0.0f);
}
