#include "EngineFixture.h"

#include "framework/core/MorphPassThrough.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace
{
/** Counts reset calls so that on-state changes are visible. */
struct CountingEffect final : public MorphableEffect
{
    using MorphableEffect::MorphableEffect;
    void prepare (const juce::dsp::ProcessSpec& s) override { spec = s; ++prepares; }
    void reset() override { ++resets; }
    void process (const juce::dsp::ProcessContextReplacing<float>&) override { updateParameters(); }
    void updateParameters() override
    {
        if (takeFlag (parametersPending))
            ++reads;
        updateOnState();
    }
    int resets = 0, prepares = 0, reads = 0;
};

juce::ValueTree effectWithMorphs (const juce::String& morphValues, int macro = 1, const juce::String& name = "gain",
                                  int onMacro = 2)
{
    juce::String xml;
    xml << "<Effect Type=\"Gain\" OnMacro=\"" << onMacro << "\" " << name << "=\"0.0\"><" << name << " Macro=\"" << macro
        << "\" Analoger=\"0\">";
    for (auto& v : juce::StringArray::fromTokens (morphValues, " ", ""))
        xml << "<Morph Val=\"" << v << "\"/>";
    xml << "</" << name << "></Effect>";
    return parseTree (xml);
}
} // namespace

TEST (MorphableEffect, MorphValuesFollowTheMacroThroughEvenlySpacedPoints)
{
    struct Case
    {
        const char* morphs;
        float position, expected;
    };
    const Case cases[] = {
        { "0 10 4", 0.0f, 0.0f },   { "0 10 4", 0.25f, 5.0f }, { "0 10 4", 0.5f, 10.0f }, { "0 10 4", 0.75f, 7.0f },
        { "0 10 4", 1.0f, 4.0f },   { "-6 6", 0.5f, 0.0f },    { "-6 6", 1.0f, 6.0f },    { "1 2 3 4 5", 0.25f, 2.0f },
        { "1 2 3 4 5", 1.0f, 5.0f }, { "3 1 2 9", 1.0f / 3.0f, 1.0f }, { "7", 0.3f, 7.0f },
    };

    for (const auto& c : cases)
    {
        ChainParameters parameters;
        ChainParameters::set (parameters.macros[0], c.position);
        auto element = effectWithMorphs (c.morphs);
        CountingEffect effect (parameters.essentials, element);
        EXPECT_NEAR (effect.getMorphedValue ("gain"), c.expected, 1.0e-5f) << c.morphs << " at " << c.position;
        EXPECT_NEAR (static_cast<float> (element.getProperty ("gain")), c.expected, 1.0e-5f);
    }
}
