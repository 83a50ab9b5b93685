#include "framework/effects/pitch/AutoPitch.h"
#include "framework/effects/pitch/Tuner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace orvane;

// The pitch correctors' outputs, held bit for bit: the checksums below were recorded from the
// engines before their inner loops were rewritten for speed (kernel lanes, block low-pass, rings
// read by ascending lag), so any change to what they compute shows here. Silence must stay exactly 0.
namespace
{
/** Three seconds of a six-harmonic tone gliding slowly around G3 (left), and the right channel
    0.7 times the left 37 samples ahead; or silence. */
std::vector<float> glidingTone (int length, double sampleRate, bool silent)
{
    std::vector<float> out ((size_t)length, 0.0f);
    double phase = 0.0;
    for (int i = 0; i < length && !silent; ++i)
    {
        const double t = i / sampleRate;
        phase += 2.0 * 3.141592653589793 * 196.0 * std::pow (2.0, 0.6 * std::sin (0.5 * t) / 12.0) / sampleRate;
        float value = 0.0f;
        for (int k = 1; k <= 6; ++k)
            value += 0.3f / static_cast<float> (k) * static_cast<float> (std::sin (k * phase));
        out[(size_t)i] = value;
    }
    return out;
}

std::vector<float> rightOf (const std::vector<float>& left)
{
    std::vector<float> right (left.size());
    for (size_t i = 0; i < left.size(); ++i)
        right[i] = 0.7f * left[(i + 37) % left.size()];
    return right;
}

/** FNV-1a over the bit patterns of the samples. */
std::uint64_t checksum (const std::vector<float>& samples)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const float x : samples)
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &x, sizeof (bits));
        hash = (hash ^ bits) * 0x100000001b3ull;
    }
    return hash;
}

bool allZero (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return x == 0.0f; });
}

struct GilmotCase
{
    float rate;
    int mode;
    std::uint64_t left, right, mono;
};

struct AutoPitchCase
{
    float rate;
    bool stereo;
    std::uint64_t left, right;
    int monoFirst = 0; ///< samples given as mono blocks before the stereo ones
};
} // namespace

TEST (PitchOutputHold, GilmotShiftersKeepTheirOutputBitForBit)
{
    // Mode 0 plain, 1 formant (+3 semitones), 2 harmony (two voices); stereo in runs of 500, mono in one call.
    const GilmotCase cases[] = {
        {44100.0f, 0, 0xd2ae756df4619a1bull, 0xa1a2fea64ee75f78ull, 0x95c5804d39b9a43bull},
        {44100.0f, 1, 0x2fe5083d482ef41bull, 0x92448e95d9c5f6b1ull, 0xecedba5929a0e92dull},
        {44100.0f, 2, 0xee42de0c3d2c9639ull, 0xc6695411034642a5ull, 0x8db85378b8ab35e9ull},
        {48000.0f, 0, 0x226f6867d34a9803ull, 0x5ac60bdb35783846ull, 0xc075106a01806154ull},
        {48000.0f, 1, 0xc4c21d447a84ece6ull, 0xbabded70605729ebull, 0x962376bcca95245bull},
        {48000.0f, 2, 0xe0ce66602d41bbd5ull, 0x9f620356914a1161ull, 0x3c90c62f988e3982ull},
    };

    for (const auto& c : cases)
        for (const bool silent : {false, true})
        {
            const int n = static_cast<int> (c.rate) * 3;
            auto left = glidingTone (n, c.rate, silent);
            auto right = rightOf (left);
            auto mono = left;

            auto engine = std::make_unique<gilmot::tuner>();
            engine->setSampleRate (c.rate);
            engine->setParameter (gilmot::tuner::Param::mode, static_cast<float> (c.mode));
            engine->setParameter (gilmot::tuner::Param::voices, 2.0f);
            engine->setParameter (gilmot::tuner::Param::fmnt, c.mode == 1 ? 3.0f : 0.0f);
            for (int start = 0; start < n; start += 500)
            {
                const int count = std::min (500, n - start);
                gilmot::processGilmotStereo (*engine, left.data() + start, right.data() + start, left.data() + start,
                                             right.data() + start, count);
            }

            auto monoEngine = std::make_unique<gilmot::tuner>();
            monoEngine->setSampleRate (c.rate);
            monoEngine->setParameter (gilmot::tuner::Param::mode, static_cast<float> (c.mode));
            gilmot::processGilmotMono (*monoEngine, mono.data(), mono.data(), n);

            const auto where = std::to_string (c.rate) + " Hz, mode " + std::to_string (c.mode);
            if (silent)
            {
                EXPECT_TRUE (allZero (left) && allZero (right) && allZero (mono)) << where;
                continue;
            }
            EXPECT_EQ (checksum (left), c.left) << where;
            EXPECT_EQ (checksum (right), c.right) << where;
            EXPECT_EQ (checksum (mono), c.mono) << where;
        }
}

TEST (PitchOutputHold, AutoPitchKeepsItsOutputBitForBit)
{
    // Amount 1, speed 0.7, vibrato 0.3, A4 = 440 Hz, in blocks of 512; mono blocks shift the left
    // alone. The last case turns stereo after a second of mono blocks, so its channels read apart.
    const AutoPitchCase cases[] = {
        {44100.0f, false, 0x75ecebb6be160b5dull, 0x101cb3cc2759f2a8ull},
        {44100.0f, true, 0x8785fbf945cd5788ull, 0x6e67af1a7dc23825ull},
        {48000.0f, false, 0x5631fae605c7e565ull, 0xbc581716ccb6bae3ull},
        {48000.0f, true, 0x20b0889a28e9efc4ull, 0xc373c46751f262d3ull},
        {48000.0f, true, 0x2e20b948b27121caull, 0x24a980ce81ec198dull, 48000},
    };

    for (const auto& c : cases)
        for (const bool silent : {false, true})
        {
            const int n = static_cast<int> (c.rate) * 3;
            auto left = glidingTone (n, c.rate, silent);
            auto right = rightOf (left);

            AutoPitch autoPitch;
            autoPitch.prepare (c.rate, c.stereo ? 2 : 1);
            for (int start = 0; start < n; start += 512)
            {
                float* channels[2] = {left.data() + start, right.data() + start};
                const bool stereo = c.stereo && start >= c.monoFirst;
                autoPitch.process (channels, stereo ? 2 : 1, std::min (512, n - start), {1.0f, 0.7f, 0.3f, 440.0f});
            }

            const auto where = std::to_string (c.rate) + " Hz, " + (c.stereo ? "stereo" : "mono") + " after " +
                               std::to_string (c.monoFirst) + " mono samples";
            if (silent)
            {
                EXPECT_TRUE (allZero (left) && allZero (right)) << where;
                continue;
            }
            EXPECT_EQ (checksum (left), c.left) << where;
            EXPECT_EQ (checksum (right), c.right) << where;
        }
}
