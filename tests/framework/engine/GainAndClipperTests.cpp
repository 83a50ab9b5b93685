/*
 * Checks two per-sample effects, a gain and a hard clipper, on lone instances without a chain.
 * Tests fill a buffer, run blocks and compare samples with values worked out by hand. The gain's
 * value comes from the element's attribute in decibels and is read again once its pending flag is
 * raised.
 */
#include "EngineFixture.h"

#include "framework/effects/dynamics/MorphHardClipper.h"
#include "framework/effects/stereo/MorphGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvane;
using namespace orvane::test;

namespace
{
// The effect is built from the parameters and the element, so it has to be declared after both.
// OnMacro 1 names the Bypass switch, which leaves the effect always on; 2 names a switch that
// starts off.
template <typename EffectClass> struct Lone
{
    explicit Lone (const juce::String& gainDb, int onMacro = 1)
        : element (
              parseTree ("<Effect Type=\"Gain\" OnMacro=\"" + juce::String (onMacro) + "\" gain=\"" + gainDb + "\"/>")),
          effect (parameters.essentials, element)
    {
        effect.prepare ({44100.0, 4096, 8});
    }
    ChainParameters parameters;
    juce::ValueTree element;
    EffectClass effect;
};
} // namespace

TEST (MorphGain, DecibelsBecomeLinearWithAnExactZeroFloor)
{
    // By formula -100 dB would be 0.00001, so the zero is a floor at and below that point; -99.99
    // dB still follows the formula.
    EXPECT_EQ (MorphGain::decibelsToLinear (-100.0f), 0.0f);
    EXPECT_EQ (MorphGain::decibelsToLinear (-250.0f), 0.0f);
    EXPECT_EQ (MorphGain::decibelsToLinear (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_NEAR (MorphGain::decibelsToLinear (-99.99f), 1.00115e-5f, 1.0e-9f); // 10^(-99.99/20)
    EXPECT_FLOAT_EQ (MorphGain::decibelsToLinear (0.0f), 1.0f);
    EXPECT_NEAR (MorphGain::decibelsToLinear (6.0206f), 2.0f, 1.0e-4f);
}

TEST (MorphGain, StartsAtItsValueThenRampsChangesOverFiftyMilliseconds)
{
    Lone<MorphGain> gain ("-100");
    auto buffer = constantBuffer (2, 64, 0.5f);
    processBlock (gain.effect, buffer);
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f) << "-100 dB is silence";

    Lone<MorphVolume> unity ("0.0");
    buffer = constantBuffer (2, 64, 0.5f);
    processBlock (unity.effect, buffer);
    EXPECT_EQ (buffer.getSample (0, 0), 0.5f) << "a new effect jumps to its value";

    unity.element.setProperty (ChainIds::gain, 6.0206, nullptr);
    // The flag makes the next block read the new value. At 44.1 kHz 50 ms are 2205 samples, and
    // half way from gain 1 to 2 stands 1.5, so the ramp runs in linear gain; in decibels it would
    // be 1.41 there.
    MorphableEffect::raiseFlag (unity.effect.parametersPending);
    buffer = constantBuffer (2, 2205, 0.5f);
    processBlock (unity.effect, buffer);
    EXPECT_NEAR (buffer.getSample (0, 1102), 0.5f * 1.5f, 1.0e-3f) << "half way through the 2205-sample ramp";
    EXPECT_NEAR (buffer.getSample (1, 2204), 1.0f, 1.0e-4f);
}

TEST (MorphGain, ScalesEveryChannelAlikeAndLeavesTheBlockWhileOff)
{
    Lone<MorphGain> gain ("-6.0206");
    auto buffer = constantBuffer (8, 32, 0.8f);
    processBlock (gain.effect, buffer);
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_NEAR (buffer.getSample (ch, 31), 0.4f, 1.0e-4f) << ch;

    Lone<MorphGain> off ("-6.0206", 2);
    buffer = constantBuffer (2, 32, 0.8f);
    processBlock (off.effect, buffer);
    EXPECT_EQ (buffer.getSample (0, 31), 0.8f);

    // The product's own switch leaves the block as well, and gives the gain back when set again.
    gain.effect.processingEnabled = false;
    buffer = constantBuffer (2, 32, 0.8f);
    processBlock (gain.effect, buffer);
    EXPECT_EQ (buffer.getSample (0, 31), 0.8f);
    gain.effect.processingEnabled = true;
    processBlock (gain.effect, buffer);
    EXPECT_NEAR (buffer.getSample (1, 31), 0.4f, 1.0e-4f);
}

TEST (MorphHardClipper, LimitsToPlusMinusOneOnEveryChannelAndPassesNaN)
{
    ChainParameters parameters;
    auto element = parseTree (R"(<Effect Type="HardClipper" OnMacro="1" Hard="1"/>)");
    MorphHardClipper clipper (parameters.essentials, element);
    // The buffer below has five channels although two are prepared, so clipping can't depend on
    // the prepared count.
    clipper.prepare ({48000.0, 16, 2});

    // Exactly 1 and -1 must stay as they are. NaN has no entry in expected because it never equals
    // itself, so isnan tests it apart.
    const float inputs[] = {-1.0f, 1.0f, 1.5f, -3.0f, 0.25f, std::numeric_limits<float>::quiet_NaN()};
    const float expected[] = {-1.0f, 1.0f, 1.0f, -1.0f, 0.25f};
    juce::AudioBuffer<float> buffer (5, 6);
    for (int ch = 0; ch < 5; ++ch)
        for (int i = 0; i < 6; ++i)
            buffer.setSample (ch, i, inputs[i]);
    processBlock (clipper, buffer);

    for (int ch = 0; ch < 5; ++ch)
    {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), expected[i]) << ch << "/" << i;
        EXPECT_TRUE (std::isnan (buffer.getSample (ch, 5)));
    }
}
