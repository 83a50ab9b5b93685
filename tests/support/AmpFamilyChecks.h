#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/effects/convolution/MorphConvolution.h"
#include "tests/support/ConvolutionChecks.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace orvane::test
{
/** The checks and helpers the amplifier family's tests share (the two amplifiers and their two
    effect products: chain products with cabinets, reverbs and echoes of impulse responses). */

/** The plug-in was set up without a fault and its chain built without one. */
inline void expectBuiltWithoutFaults (const CommonOrvanePlugin& plugin)
{
    EXPECT_TRUE (plugin.setupFaults.isEmpty()) << plugin.setupFaults.joinIntoString ("\n");
    ASSERT_NE (plugin.chain, nullptr);
    EXPECT_TRUE (plugin.chain->getBuildFaults().isEmpty()) << plugin.chain->getBuildFaults().joinIntoString ("\n");
}

/** The chain's switch and macro bindings are these parameters, in this order. */
inline void expectSwitchesAndMacros (const CommonOrvanePlugin& plugin, const juce::StringArray& switches,
                                     const juce::StringArray& macros)
{
    ASSERT_EQ (plugin.switchParameters.size(), switches.size());
    ASSERT_EQ (plugin.macroParameters.size(), macros.size());
    for (int i = 0; i < switches.size(); ++i)
        EXPECT_EQ (plugin.switchParameters[i]->paramID, switches[i]) << "switch " << i;
    for (int i = 0; i < macros.size(); ++i)
        EXPECT_EQ (plugin.macroParameters[i]->paramID, macros[i]) << "macro " << i;
}

/** The chain's convolution at that index (null for another effect or none). */
template <typename Instance> MorphConvolution* convolutionAt (Instance& instance, int index)
{
    return dynamic_cast<MorphConvolution*> (instance.plugin().chain->getEffect (index));
}

/** Runs silence through the prepared instance until the convolutions at these indices have
    decoded their embedded responses (also those that are off) and those that run have taken
    them over, then past JUCE's cross-fade. False after about 5 s. */
template <typename Instance> bool waitForConvolutions (Instance& instance, std::initializer_list<int> indices)
{
    return instance.runSilenceUntil ([&instance, indices]
                                     { return convolutionsHoldTheirResponses (instance, indices); });
}
} // namespace orvane::test
