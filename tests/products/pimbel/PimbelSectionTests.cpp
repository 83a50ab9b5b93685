#include "PimbelDSP.h"
#include "PimbelProcessor.h"

#include "tests/support/SectionChecks.h"

#include <gtest/gtest.h>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<pimbel::PimbelAudioProcessor>;
} // namespace

TEST (PimbelSections, EverySectionChangesTheSoundAndTheEchoAndReverbLeaveTheirTails)
{
    // Without the background noise, the whole signal wet. The reverb's response lasts 2.5 s
    // (110,250 frames at 44.1 kHz); the echo at full intensity repeats for well over a second.
    const std::pair<const char*, float> plain[] = {{"NoiseAmount", 0.0f}, {"BlendAmount", 1.0f}, {"ChorusOn", 0.0f},
                                                   {"EchoOn", 0.0f},      {"ReverbOn", 0.0f},    {"WidthOn", 0.0f}};
    const auto with = [&plain] (std::initializer_list<std::pair<const char*, float>> values)
    {
        SectionSettings settings (std::begin (plain), std::end (plain));
        settings.insert (settings.end(), values.begin(), values.end());
        return settings;
    };
    const std::vector<SectionRow> rows{
        {"Chorus", with ({{"ChorusIntensity", 1.0f}}), {{"ChorusOn", 1.0f}}},
        {"Echo", with ({{"DelayMix", 1.0f}, {"DelayIntensity", 1.0f}}), {{"EchoOn", 1.0f}}, -20.0f, 1.0},
        {"SonS echo",
         with ({{"DelayMix", 1.0f}, {"DelayIntensity", 1.0f}, {"SonSOn", 0.0f}}),
         {{"SonSOn", 1.0f}},
         -20.0f},
        {"Reverb", with ({{"ReverbAmount", 1.0f}}), {{"ReverbOn", 1.0f}}, -20.0f, 2.5},
        {"Width", with ({{"Width", 1.0f}}), {{"WidthOn", 1.0f}}}};
    // The reverb, while on, has installed its response before the burst.
    expectSectionsChangeTheSound<Instance> (
        rows, [] (Instance& pimbel)
        { return !pimbel.isOn ("ReverbOn") || pimbel.processor.dsp->convolution.getCurrentResponseSize() >= 1000; });
}
