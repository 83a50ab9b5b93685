#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (KalvoBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    const auto bundle = productBundle();
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
    EXPECT_EQ (bundle.getFileName(), "Kalvo.vst3");

    const auto out = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("kalvo-render-" + juce::String (juce::Time::currentTimeMillis()) + ".wav");
    juce::String output;
    const auto code = runHost ({bundle.getFullPathName(), "--preset", "Default", "--list", "--check-state", "--set",
                                "Oversampling=1", "--output", out.getFullPathName()},
                               output);
    EXPECT_EQ (code, 0) << output;
    EXPECT_TRUE (output.contains ("plugin: Kalvo")) << output;
    EXPECT_TRUE (output.contains ("latency: 5")) << output;
    EXPECT_TRUE (output.contains ("Output = 0.0 dB")) << output;
    EXPECT_TRUE (output.contains ("Style = Analog")) << output;
    EXPECT_TRUE (output.contains ("Input = -12.0 dB")) << output;
    EXPECT_TRUE (output.contains ("state: round trip ok")) << output;
    EXPECT_TRUE (out.existsAsFile());
    out.deleteFile();

    juce::String row;
    EXPECT_EQ (runHost ({bundle.getFullPathName(), "--preset", "Default", "--row"}, row), 0) << row;
    juce::String missing;
    EXPECT_EQ (runHost ({bundle.getFullPathName(), "--preset", "No Such Preset"}, missing), 7) << missing;
}
