#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orvane::test;

TEST (MirretBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    const auto bundle = productBundle();
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
    EXPECT_EQ (bundle.getFileName(), "Mirret.vst3");

    const auto out = juce::File::createTempFile (".wav");
    juce::String output;
    const auto code = runHost ({bundle.getFullPathName(), "--preset", "Default", "--list", "--check-state", "--set",
                                "Drive=0.5", "--output", out.getFullPathName()},
                               output);
    EXPECT_EQ (code, 0) << output;
    EXPECT_TRUE (output.contains ("plugin: Mirret")) << output;
    EXPECT_TRUE (output.contains ("latency: 0")) << output;
    EXPECT_TRUE (output.contains ("parameters: 15")) << output;
    EXPECT_TRUE (output.contains ("Drive = 50%")) << output;
    EXPECT_TRUE (output.contains ("Input = 0.0 dB")) << output;
    EXPECT_TRUE (output.contains ("Style = Home")) << output;
    EXPECT_TRUE (output.contains ("programs: 0")) << "one program: VST3 shows no program list\n" << output;
    EXPECT_TRUE (output.contains ("state: round trip ok")) << output;
    EXPECT_TRUE (out.existsAsFile());
    EXPECT_GT (out.getSize(), 1000);
    out.deleteFile();

    juce::String oversampled;
    EXPECT_EQ (runHost ({bundle.getFullPathName(), "--set", "Oversampling=1", "--row"}, oversampled), 0) << oversampled;
}
