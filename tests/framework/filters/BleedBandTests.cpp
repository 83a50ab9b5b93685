/*
 * Tests an equaliser whose bands are read from XML presets and moved between stored points by a
 * morph parameter. A preset is parsed into settings, which keep every point, and into filters,
 * which hold the values in use. Processing a block reads the parameter, interpolates the points
 * into the filters and then filters the audio in place. The tests therefore register the
 * documents, load, prepare, set the parameter and run a block before they look at a filter. The
 * section cascade behind the steep cut bands is also tested alone.
 */
#include "framework/core/ResourceIndex.h"
#include "framework/effects/filters/BleedBand.h"
#include "framework/effects/filters/EqPresetDocument.h"
#include "tests/support/AllocationGuard.h"

#include <EqDocuments.h>
#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::filters;

namespace
{
/** The shipped EQ preset documents, in the resource index as a product registers its own. */
void registerShippedDocuments()
{
    // A static local is initialised once per process, so every test can call this function in any
    // order without adding the documents twice.
    static const bool registered = []
    {
        BinaryDataWrapper::getInstance()->addBinaryData (EqDocuments::namedResourceList, EqDocuments::originalFilenames,
                                                        EqDocuments::namedResourceListSize, &EqDocuments::getNamedResource);
        return true;
    }();
    juce::ignoreUnused (registered);
}

/** A small document: entries given as id / value pairs (a null value writes no value attribute). */
juce::String document (std::initializer_list<std::pair<const char*, const char*>> entries)
{
    // Values are pasted in unescaped, so they must not contain quotes, ampersands or angle
    // brackets.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EQ Name=\"\" Dirty=\"0\" PRESET=\"test\">\r\n");
    for (const auto& [id, value] : entries)
        text << "  <PARAM id=\"" << id << "\"" << (value != nullptr ? juce::String (" value=\"") + value + "\"" : juce::String())
             << "/>\r\n";
    return text + "</EQ>\r\n";
}

// The bands keep pointers to these parameters, so a test declares its set before its bands;
// destruction then runs in the reverse order.
struct ParameterSet
{
    juce::AudioParameterFloat morph{"Bass", "Bass", -1.0f, 1.0f, 0.0f};
    juce::AudioParameterFloat unitMorph{"LowPass", "LowPass", 0.0f, 1.0f, 0.0f};
    juce::AudioParameterBool on{"FilterOn", "FilterOn", true};
    // The chosen index selects a band list, so the four choices go with numBandLists = 4 below.
    juce::AudioParameterChoice mode{"Mode", "Mode", juce::StringArray{"A", "B", "C", "D"}, 0};
};

// Blocks are announced as at most 512 samples; longer audio has to be split before processing.
juce::dsp::ProcessSpec specOf (int channels, double rate = 48000.0) { return {rate, 512, (juce::uint32)channels}; }

// The block refers to the buffer's own memory, so the input is overwritten; a caller that compares
// afterwards must copy it first.
void runBlock (BleedBand& band, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    band.process (juce::dsp::ProcessContextReplacing<float> (block));
}

// Amplitude 0.5 with phase 0 at the first sample, the same in every channel, so the expected RMS
// is 0.5 / sqrt(2).
juce::AudioBuffer<float> sine (int channels, int samples, double frequency, double rate = 48000.0)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, (float)(0.5 * std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate)));
    return b;
}

struct ShippedBand
{
    // Of the types used here, 0 is a high-pass, 1 a low shelf and 5 a low-pass.
    int type;
    // Indexed by morph point. A three-point row gives three numbers and the fourth element becomes
    // 0.
    std::array<float, 4> frequency, quality, gain;
};

struct ShippedDocument
{
    const char* fileName;
    // Decides how many points per band are read from the document: three or four.
    MorphLaw law;
    std::vector<ShippedBand> bands;
};
} // namespace

TEST (EqPresetDocument, ShippedDocumentsGiveTheirBandsWithEveryPoint)
{
    registerShippedDocuments();
    const std::vector<ShippedDocument> documents{
        {"pimbelBass.preset",
         MorphLaw::threePoint,
         {{0, {100, 100, 93}, {0.71f, 0.71f, 0.71f}, {1.94f, 1.94f, 6.86f}},
          {1, {189, 158, 176}, {0.71f, 0.71f, 1.07f}, {-5.37f, 13.41f, 24}}}},
        {"pimbelTreble.preset",
         MorphLaw::threePoint,
         {{2, {1029, 1029, 1029}, {0.71f, 0.71f, 0.71f}, {-1.19f, -1.19f, -1.19f}},
          {3, {2658, 3145, 3145}, {0.35f, 0.35f, 0.35f}, {-2.23f, 8.35f, 8.35f}},
          {4, {3765, 4788, 1853}, {0.71f, 0.71f, 0.64f}, {-6.11f, -2.24f, 21.38f}},
          {5, {4096, 6162, 2595}, {0.71f, 0.71f, 0.71f}, {-0.59f, 0.6f, -0.29f}}}},
        {"grelkLowPass.preset",
         MorphLaw::fourPoint,
         {{3, {5000, 5000, 5000, 5000}, {0.71f, 0.71f, 0.71f, 0.7f}, {0, 0, 1.31f, 0}},
          {4, {3857, 3857, 3857, 3857}, {0.71f, 0.71f, 0.71f, 0.71f}, {-1.64f, -1.64f, -0.33f, -1.64f}},
          {5, {2626, 5803, 8626, 12978}, {20, 20, 20, 20}, {-4.92f, -5.07f, -3.16f, -4.33f}}}},
        {"GRELKHIGHPASS.preset", // looked up ignoring case
         MorphLaw::fourPoint,
         {{0, {41, 180, 438, 1876}, {20, 11.28f, 20, 20}, {0.26f, 1.61f, 4.33f, 3.88f}},
          {1, {200, 203, 140, 349}, {0.71f, 0.71f, 0.71f, 0.71f}, {0, 1.46f, 3.28f, -1.19f}},
          {2, {1725, 1644, 1644, 2564}, {0.71f, 0.71f, 0.71f, 0.71f}, {3.13f, 6.08f, 4.77f, 17.3f}}}},
    };

    for (const auto& d : documents)
    {
        SCOPED_TRACE (d.fileName);
        // Without a morph parameter the band can still load; nothing is processed in this test.
        BleedBand band (nullptr, {d.law});
        loadEqPreset (band, d.fileName);
        const auto& list = band.getBandList();
        // ASSERT, so that a short list ends the test instead of being indexed past its end.
        ASSERT_EQ (list.filters.size(), (int)d.bands.size());
        ASSERT_EQ (list.settings.size(), (int)d.bands.size());

        const auto points = d.law == MorphLaw::fourPoint ? 4 : 3;
        for (size_t i = 0; i < d.bands.size(); ++i)
        {
            // Settings and filters are parallel lists: the same index is the same band.
            const auto& s = *list.settings[(int)i];
            const auto& f = *list.filters[(int)i];
            EXPECT_EQ (s.type, d.bands[i].type);
            EXPECT_EQ (f.type, d.bands[i].type);
            for (int a = 0; a < BleedBandSettings::maxPoints; ++a)
            {
                // The documents hold the table's values as 32-bit floats; points the law does not read stay 0.
                EXPECT_FLOAT_EQ (s.frequency[(size_t)a], a < points ? d.bands[i].frequency[(size_t)a] : 0.0f) << a;
                EXPECT_FLOAT_EQ (s.quality[(size_t)a], a < points ? d.bands[i].quality[(size_t)a] : 0.0f) << a;
                EXPECT_FLOAT_EQ (s.gain[(size_t)a], a < points ? d.bands[i].gain[(size_t)a] : 0.0f) << a;
            }
            // A new filter holds its defaults until the first processed block.
            EXPECT_EQ (f.frequency, 1000.0f);
            EXPECT_EQ (f.quality, 0.71f);
            EXPECT_EQ (f.gain, 0.0f);
            EXPECT_EQ (s.morphPosition.load(), 0.0f);
        }
    }
}

TEST (EqPresetDocument, BadOrPartialDocumentsLoadWhatTheyCanAndNothingElse)
{
    registerShippedDocuments();
    struct Case
    {
        const char* name;
        juce::String text;
        // Numbers of the bands that must survive parsing, in the expected order.
        std::vector<int> bandNumbers;
    };
    // The bypass value is compared as text: "1" and "1.00" equal one as numbers but leave bands 1
    // and 2 in place, while "1.0" removes band 3, even with a suffix on its id.
    const std::vector<Case> cases{
        {"not XML", "<EQ><PARAM id=\"bandType1\" value=\"0.0\"", {}},
        {"empty", "", {}},
        {"no entries", document ({}), {}},
        {"only types", document ({{"bandType2", "1.0"}, {"bandType5", "4.9"}}), {2, 5}},
        {"bypass needs the text 1.0",
         document ({{"bandType1", "0"}, {"bandType2", "1"}, {"bandType3", "2"}, {"bandBypass1", "1"},
                    {"bandBypass2", "1.00"}, {"bandBypass3_4_2", "1.0"}}),
         {1, 2}},
        {"a bypass without value keeps the band", document ({{"bandType4", "3"}, {"bandBypass4_0_0", nullptr}}), {4}},
        {"a type entry without value drops the band", document ({{"bandType1", nullptr}, {"bandType6", "5"}}), {6}},
        {"a bypass of band 0 or 7 changes nothing", document ({{"bandType1", "0"}, {"bandBypass0", "1.0"}, {"bandBypass7", "1.0"}}), {1}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bands = parseEqPreset (c.text, 3);
        ASSERT_EQ (bands.size(), c.bandNumbers.size());
        for (size_t i = 0; i < bands.size(); ++i)
            EXPECT_EQ (bands[i].bandNumber, c.bandNumbers[i]);
    }

    // The first entry that begins with the type prefix holds the type; points read only "_<a>_0"
    // copies, and a missing point, a missing value or text that is no number reads 0.
    const auto bands = parseEqPreset (document ({{"bandType3_0_0", "4.0"},
                                                 {"bandType3", "2.0"},
                                                 {"bandFrequency3_0_0", "250.5"},
                                                 {"bandFrequency3_1_1", "900.0"},
                                                 {"bandFrequency3_2_0", "abc"},
                                                 {"bandQuality3_0_0", nullptr},
                                                 {"bandQuality3_1_0", "1.5"},
                                                 {"bandGain3_2_0", "-13.72000026702881"},
                                                 {"bandGain3_3_0", "7.0"}}),
                                      4);
    ASSERT_EQ (bands.size(), 1u);
    // "bandType3_0_0" comes first in the document, so its 4 wins over the 2 of "bandType3".
    EXPECT_EQ (bands[0].type, 4);
    // The 900 is stored under "_1_1" and is skipped, so point 1 stays 0.
    EXPECT_EQ (bands[0].frequency, (std::array<float, 4>{250.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ (bands[0].quality, (std::array<float, 4>{0.0f, 1.5f, 0.0f, 0.0f}));
    // Point 3 is read because four points were asked for. The long decimal is the float nearest to
    // -13.72 written out, so exact equality holds.
    EXPECT_EQ (bands[0].gain, (std::array<float, 4>{0.0f, 0.0f, -13.72f, 7.0f}));

    // A document that is not among the resources empties the list, and the equaliser passes audio.
    BleedBand band (nullptr);
    // Loading a good document first shows that the failed load removes existing bands, not merely
    // that it adds none.
    loadEqPreset (band, "pimbelTreble.preset");
    EXPECT_EQ (band.getBandList().size(), 4);
    loadEqPreset (band, "noSuchDocument.preset");
    EXPECT_EQ (band.getBandList().filters.size(), 0);
    EXPECT_EQ (band.getBandList().settings.size(), 0);
    band.prepare (specOf (2));
    auto buffer = sine (2, 256, 440.0);
    const auto original = buffer;
    runBlock (band, buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

TEST (FilterCascade, LastIndexChoosesTheRunningSections)
{
    // An 18th-order Butterworth filter splits into nine second-order sections, hence nine sets,
    // while a cascade runs at most eight.
    std::array<BiquadCoefficients, 9> sets;
    for (int k = 0; k < 9; ++k)
        sets[(size_t)k] = design::highPass (48000.0, 100.0f, design::butterworth18SectionQ (k));

    struct Case
    {
        // lastIndex is inclusive, so 3 asks for sections 0 to 3 and four of them run.
        int lastIndex, numSets, running;
    };
    // An index of 8 or -1 is not cut to the nearest valid one but stops the whole cascade. With
    // only three sets, an index of 7 runs three sections.
    for (const auto& c : {Case{0, 9, 1}, Case{3, 9, 4}, Case{7, 9, 8}, Case{8, 9, 0}, Case{-1, 9, 0}, Case{7, 3, 3}})
    {
        FilterCascade cascade;
        setCascadeCoefficients (cascade, sets.data(), c.numSets, c.lastIndex);
        EXPECT_EQ (cascade.getNumRunningSections(), c.running) << c.lastIndex << " of " << c.numSets;
        for (int k = 0; k < FilterCascade::numSections; ++k)
        {
            // Running sections always come first, and section k takes set k.
            EXPECT_EQ (cascade.isBypassed (k), k >= c.running);
            if (k < c.running)
            {
                EXPECT_EQ (cascade.getSectionCoefficients (k), sets[(size_t)k]);
            }
        }
    }

    // A reload with the same sections keeps the running sections' state: the output goes on smoothly.
    FilterCascade once, twice;
    setCascadeCoefficients (once, sets.data(), 9, 7);
    setCascadeCoefficients (twice, sets.data(), 9, 7);
    // Both buffers start out identical, so a later difference can only come from the reload.
    auto a = sine (1, 512, 60.0), b = a;
    once.process (a.getWritePointer (0), 256);
    twice.process (b.getWritePointer (0), 256);
    // Falls between the two halves of the tone. If it cleared the filter state, the output would
    // differ from sample 256 on, and the exact comparison below would fail.
    setCascadeCoefficients (twice, sets.data(), 9, 7);
    once.process (a.getWritePointer (0) + 256, 256);
    twice.process (b.getWritePointer (0) + 256, 256);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

// Positions -1, 0 and 1 are points 0, 1 and 2, with straight lines between them.
TEST (BleedBand, ThreePointLawLandsOnEveryPointAndItsMidpoints)
{
    registerShippedDocuments();
    ParameterSet p;
    BleedBand treble (&p.morph);
    loadEqPreset (treble, "pimbelTreble.preset");
    treble.prepare (specOf (2));
    const auto& list = treble.getBandList();

    struct Case
    {
        float position;
        int lower, upper; // points
        // 0 takes the lower point, 1 the upper one.
        float weight;
    };
    // Position 0 is treated as the start of the upper segment with weight 0; the lower segment
    // with weight 1 would name the same point.
    for (const auto& c : {Case{-1.0f, 0, 1, 0.0f}, Case{-0.5f, 0, 1, 0.5f}, Case{0.0f, 1, 2, 0.0f}, Case{1.0f, 1, 2, 1.0f}})
    {
        p.morph = c.position;
        // The filters take up a new morph value during processing, so a block has to run before
        // they are read.
        auto buffer = sine (2, 64, 1000.0);
        runBlock (treble, buffer);
        for (int i = 0; i < list.size(); ++i)
        {
            const auto& s = *list.settings[i];
            const auto& f = *list.filters[i];
            // For band index 1 at -0.5 the frequency is 2658 + (3145 - 2658) * 0.5 = 2901.5.
            const auto expect = [&] (const std::array<float, 4>& v)
            { return v[(size_t)c.lower] + (v[(size_t)c.upper] - v[(size_t)c.lower]) * c.weight; };
            // A midpoint is computed in single precision in another order: a few units in the last place.
            EXPECT_NEAR (f.frequency, expect (s.frequency), 1.0e-3f) << c.position << " band " << i;
            EXPECT_NEAR (f.quality, expect (s.quality), 1.0e-6f) << c.position << " band " << i;
            EXPECT_NEAR (f.gain, expect (s.gain), 1.0e-5f) << c.position << " band " << i;
            // The parameter's own position is stored, not the weight inside a segment.
            EXPECT_EQ (s.morphPosition.load(), c.position);
        }
    }

    // The ends land exactly on the stored points.
    p.morph = 1.0f;
    auto buffer = sine (2, 64, 1000.0);
    runBlock (treble, buffer);
    // Exact equality, unlike the tolerances above: at weight 1 the result must be the stored point
    // itself, here 1853, without rounding left over from the 4788 it started at.
    EXPECT_EQ (list.filters[2]->frequency, list.settings[2]->frequency[2]);
    EXPECT_EQ (list.filters[2]->gain, list.settings[2]->gain[2]);

    // "Treble" -0.5 puts the second peak half-way between its first two points.
    p.morph = -0.5f;
    runBlock (treble, buffer);
    EXPECT_FLOAT_EQ (list.filters[1]->frequency, (2658.0f + 3145.0f) / 2.0f);
}

TEST (BleedBand, BassResponseFollowsTheShippedPoints)
{
    registerShippedDocuments();
    ParameterSet p;
    BleedBand bass (&p.morph);
    loadEqPreset (bass, "pimbelBass.preset");
    constexpr double rate = 48000.0;
    bass.prepare (specOf (2, rate));

    // The high-pass has quality 0.71 at every point: only section 0 of the 18th-order design runs.
    const auto& list = bass.getBandList();
    // The band is not prepared again between positions, so each one is reached by morphing from
    // the one before.
    for (const auto position : {-1.0f, 0.0f, 1.0f})
    {
        p.morph = position;
        auto buffer = sine (2, 64, 1000.0, rate);
        runBlock (bass, buffer);
        const auto& highPass = *list.filters[0];
        // There is one cascade per channel of a stereo block, and both must get the same design.
        EXPECT_EQ (highPass.cascades[0].getNumRunningSections(), 1);
        EXPECT_EQ (highPass.cascades[1].getNumRunningSections(), 1);
        // The expected section quality is 1 / (2 cos(pi / 36)), about 0.502, the first of the
        // 18th-order Butterworth set. The band's 0.71 decides how many sections run and does not
        // enter these coefficients.
        EXPECT_EQ (highPass.cascades[0].getSectionCoefficients (0),
                   design::highPass (rate, highPass.frequency, (float)(1.0 / (2.0 * std::cos (juce::MathConstants<double>::pi / 36.0)))));

        // The low shelf reaches its gain far below its corner.
        const auto& shelf = *list.filters[1];
        // 5 Hz is far below the corner, which lies between 158 and 189 Hz at these positions, so
        // the response has nearly reached its plateau.
        const auto shelfDb = juce::Decibels::gainToDecibels (shelf.magnitudeAt (5.0));
        EXPECT_NEAR (shelfDb, shelf.gain, 0.3) << position;
    }
    // The loop ended at position 1, so the filter holds the gain of the last point.
    EXPECT_NEAR (list.filters[1]->gain, 24.0f, 1.0e-5f);

    // What the equaliser does to a tone is what its bands' responses say: a 150 Hz tone at "Bass" -1
    // (the shelf cuts 5.37 dB, the high-pass at 100 Hz passes most of it).
    p.morph = -1.0f;
    auto tone = sine (2, 48000, 150.0, rate);
    // 48000 samples make 93 full blocks and a last one of 384, which is why the length is limited
    // with jmin. Each sub-block shares the tone's memory, so the result ends up in the tone.
    for (int start = 0; start < tone.getNumSamples(); start += 512)
    {
        juce::dsp::AudioBlock<float> block (tone);
        auto part = block.getSubBlock ((size_t)start, (size_t)juce::jmin (512, tone.getNumSamples() - start));
        bass.process (juce::dsp::ProcessContextReplacing<float> (part));
    }
    // Measures the second half, after the filters have settled: 24000 samples hold exactly 75
    // periods of 150 Hz. Dividing by the input's RMS gives a linear gain, the same unit as
    // magnitudeAt.
    const auto measured = tone.getRMSLevel (0, 24000, 24000) / (0.5f / std::sqrt (2.0f));
    EXPECT_NEAR (measured, bass.magnitudeAt (150.0), 0.01);
    // Both channels carry the same tone, so unequal levels would mean unequal filtering.
    EXPECT_NEAR (tone.getRMSLevel (1, 24000, 24000), tone.getRMSLevel (0, 24000, 24000), 1.0e-6);
}

TEST (BleedBand, FourPointLawWithSwitchModesAndNormalisedSource)
{
    registerShippedDocuments();
    ParameterSet p;
    BleedBandOptions options;
    options.law = MorphLaw::fourPoint;
    // The position is then the parameter's normalised value, which the four-point law expects in
    // 0..1.
    options.normalisedMorph = true;
    options.onSwitch = &p.on;
    BleedBand lowPass (&p.unitMorph, options);
    loadEqPreset (lowPass, "grelkLowPass.preset");
    lowPass.prepare (specOf (2));
    const auto& list = lowPass.getBandList();

    // The points sit at 0, 0.33, 0.66 and 1, so the last segment is slightly wider than the
    // others.
    for (const auto& [position, point] : std::vector<std::pair<float, int>>{{0.0f, 0}, {0.33f, 1}, {0.66f, 2}, {1.0f, 3}})
    {
        // The law itself lands exactly on each point.
        for (int i = 0; i < list.size(); ++i)
        {
            const auto& st = *list.settings[i];
            // Called without a parameter, so no conversion error gets in and equality can be
            // exact.
            EXPECT_EQ (BleedBand::interpolate (MorphLaw::fourPoint, st.frequency, position), st.frequency[(size_t)point]);
            EXPECT_EQ (BleedBand::interpolate (MorphLaw::fourPoint, st.quality, position), st.quality[(size_t)point]);
            EXPECT_EQ (BleedBand::interpolate (MorphLaw::fourPoint, st.gain, position), st.gain[(size_t)point]);
        }

        // Through the parameter (whose normalised value comes back within a few units in the last place).
        p.unitMorph = position;
        auto buffer = sine (2, 64, 1000.0);
        runBlock (lowPass, buffer);
        for (int i = 0; i < list.size(); ++i)
        {
            const auto& st = *list.settings[i];
            // The frequency tolerance covers the parameter's rounding: between points 2 and 3 the
            // low-pass moves 4352 Hz over 0.34, so an error of 1e-7 in position shifts it by about
            // 0.0013 Hz.
            EXPECT_NEAR (list.filters[i]->frequency, st.frequency[(size_t)point], 0.01f) << position;
            EXPECT_NEAR (list.filters[i]->quality, st.quality[(size_t)point], 1.0e-5f) << position;
            EXPECT_NEAR (list.filters[i]->gain, st.gain[(size_t)point], 1.0e-5f) << position;
        }
    }
    // The low-pass (quality 20) runs all eight sections; 0.5 lies at w = 0.17 / 0.33 between points 1 and 2.
    EXPECT_EQ (list.filters[2]->cascades[0].getNumRunningSections(), 8);
    p.unitMorph = 0.5f;
    auto buffer = sine (2, 64, 1000.0);
    runBlock (lowPass, buffer);
    // 5803 + 2823 * 0.515 comes to about 7257 Hz.
    EXPECT_NEAR (list.filters[2]->frequency, 5803.0f + (8626.0f - 5803.0f) * (0.17f / 0.33f), 0.05f);

    // Switched off: the block passes bit for bit and the morph position stays where it was.
    p.on = false;
    p.unitMorph = 0.9f;
    // The parameter already says 0.9 here, so a morph update made while switched off would show in
    // the stored position, which must still be the 0.5 of the last active block.
    auto off = sine (2, 256, 3000.0);
    const auto original = off;
    runBlock (lowPass, off);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (off.getSample (ch, i), original.getSample (ch, i));
    EXPECT_EQ (list.settings[0]->morphPosition.load(), 0.5f);

    // Per-mode lists: the mode parameter picks the list; a mode without a filled list passes audio.
    BleedBandOptions modes;
    modes.law = MorphLaw::fourPoint;
    modes.normalisedMorph = true;
    modes.modeParameter = &p.mode;
    // One list per choice of the mode parameter. Lists 0 and 2 are filled below, 1 and 3 stay
    // empty.
    modes.numBandLists = 4;
    BleedBand input (&p.unitMorph, modes);
    loadEqPreset (input, "grelkHighPass.preset", 0);
    loadEqPreset (input, "grelkLowPass.preset", 2);
    // Called once after loading; the mode can then change between blocks without another prepare.
    input.prepare (specOf (2));
    EXPECT_EQ (input.getBandList (0).size(), 3);
    EXPECT_EQ (input.getBandList (2).size(), 3);
    EXPECT_EQ (input.getBandList (1).size(), 0);

    p.unitMorph = 1.0f;
    p.mode = 2;
    auto moded = sine (2, 64, 1000.0);
    runBlock (input, moded);
    // The last point of the low-pass. The normalised value 1 comes through exactly, so no
    // tolerance is needed.
    EXPECT_EQ (input.getBandList (2).filters[2]->frequency, 12978.0f);
    EXPECT_EQ (input.getBandList (0).filters[0]->frequency, 1000.0f); // not run
    p.mode = 1;
    auto passed = sine (2, 64, 1000.0);
    const auto before = passed;
    runBlock (input, passed);
    // List 1 is empty, so the audio must come out unchanged although the other lists hold bands.
    EXPECT_EQ (passed.getSample (1, 63), before.getSample (1, 63));
}

TEST (BleedBand, BlocksRunAllocationFreeFiniteAndOnlyWhereTheyShould)
{
    registerShippedDocuments();
    ParameterSet p;
    BleedBand treble (&p.morph), bass (&p.morph);
    loadEqPreset (treble, "pimbelTreble.preset");
    loadEqPreset (bass, "pimbelBass.preset");

    // A design frequency above half the rate is held below it; the output stays finite and bounded.
    BleedBand wild (&p.morph);
    // Gives band 1 frequencies above half of 44100 and below zero, and band 2 a quality of 0 with
    // a gain of -200. Points that are left out read 0, so band 2 also morphs to and from frequency
    // 0. Band 3 has a type that none of the shipped documents use, and no points.
    loadEqPresetText (wild, document ({{"bandType1", "5"},
                                       {"bandFrequency1_0_0", "30000"},
                                       {"bandFrequency1_1_0", "90000"},
                                       {"bandFrequency1_2_0", "-50"},
                                       {"bandQuality1_0_0", "7"},
                                       {"bandQuality1_1_0", "7"},
                                       {"bandQuality1_2_0", "7"},
                                       {"bandType2", "4"},
                                       {"bandFrequency2_1_0", "40000"},
                                       {"bandQuality2_1_0", "0"},
                                       {"bandGain2_1_0", "-200"},
                                       {"bandType3", "9"}}));

    for (auto* band : {&treble, &bass, &wild})
        band->prepare (specOf (2, 44100.0));

    // Created before the guard, so that its own memory is not counted.
    auto buffer = sine (2, 512, 5000.0, 44100.0);
    {
        // Covers the processing loop only, including the redesign that each new morph value
        // causes; loading and preparing come before it.
        orvane::test::AllocationGuard guard;
        for (int block = 0; block < 64; ++block)
        {
            // Runs from -1 at block 0 to 1 at block 63, since 63 / 31.5 = 2.
            p.morph = -1.0f + (float)block / 31.5f; // moves every block
            // The three bands run in series on the same buffer, which is never refilled, so the
            // output of each block is the input of the next.
            for (auto* band : {&treble, &bass, &wild})
                runBlock (*band, buffer);
        }
        EXPECT_EQ (guard.allocations(), 0u);
    }
    // The signal has been through 64 rounds of three bands by now, so a design that blows up would
    // show as a non-finite or very large sample.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)) && std::abs (buffer.getSample (ch, i)) < 100.0f);

    // An unchanged morph value keeps the design as it was.
    const auto designed = treble.getBandList().filters[2]->filter.getCoefficients();
    runBlock (treble, buffer);
    EXPECT_EQ (treble.getBandList().filters[2]->filter.getCoefficients(), designed);

    // In a block of other than two channels a cut band filters channel 0 only.
    BleedBand cut (&p.morph);
    // The frequency is the same at all points, but the quality is set only at point 1, which morph
    // 0 selects exactly. A quality of 7 makes all eight sections run, against one for the 0.71 of
    // the shipped bass high-pass.
    loadEqPresetText (cut, document ({{"bandType1", "0"},
                                      {"bandFrequency1_0_0", "2000"},
                                      {"bandFrequency1_1_0", "2000"},
                                      {"bandFrequency1_2_0", "2000"},
                                      {"bandQuality1_1_0", "7"}}));
    p.morph = 0.0f;
    cut.prepare (specOf (3));
    auto three = sine (3, 512, 100.0);
    const auto original = three;
    runBlock (cut, three);
    // The second half leaves out the settling time. The input's RMS is about 0.354, so the limit
    // asks for more than 50 dB of attenuation.
    EXPECT_LT (three.getRMSLevel (0, 256, 256), 0.001f); // 100 Hz far below a 2 kHz 18th-order high-pass
    EXPECT_EQ (three.getSample (1, 300), original.getSample (1, 300));
    EXPECT_EQ (three.getSample (2, 300), original.getSample (2, 300));
    // The second cascade is still designed, although channel 1 passes unfiltered here: the channel
    // count decides what runs, not what is designed.
    EXPECT_EQ (cut.getBandList().filters[0]->cascades[1].getNumRunningSections(), 8);
}
