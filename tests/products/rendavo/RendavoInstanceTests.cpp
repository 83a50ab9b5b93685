#include "RendavoInstance.h"

#include "tests/support/InstanceChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace signals = orvane::test::signals;

// A host that closes a session and opens it again in the same process: the first instance goes,
// JUCE deletes the resource index with it, and the next two instances still play the fifties
// noise recording and colour the signal through their layers.
TEST (RendavoInstances, InstancesAfterTheFirstWentPlayTheirNoiseAndLayers)
{
    using rendavo::test::Instance;
    std::make_unique<Instance>().reset();
    orvane::test::deleteResourceIndex();

    Instance second, third;
    for (auto* rendavo : {&second, &third})
    {
        rendavo->prepare();
        EXPECT_TRUE (rendavo->waitForNoise (0));

        auto buffer = signals::make (2, 20 * Instance::block);
        signals::sine (buffer, 220.0, Instance::rate, 0.5f);
        const auto input = buffer;
        rendavo->run (buffer);

        // The output against the input delayed by the reported latency: a dry pass would null.
        const auto latency = rendavo->processor.getLatencySamples();
        double difference = 0.0, level = 0.0;
        for (int i = latency; i < buffer.getNumSamples(); ++i)
        {
            const auto dry = input.getSample (0, i - latency);
            difference += std::pow (buffer.getSample (0, i) - dry, 2.0f);
            level += std::pow (dry, 2.0f);
        }
        EXPECT_GT (10.0 * std::log10 (difference / level), -30.0) << "the output is the input passed through";
    }
}
