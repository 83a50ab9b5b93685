#include "tests/framework/convolution/AudioTestFiles.h"

#include "framework/effects/convolution/ConvolutionProcessor.h"
#include "framework/effects/convolution/MultiConvolutionProcessor.h"
#include "framework/effects/lofi/NoisePlayerLoop.h"
#include "tests/support/LoadingChecks.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orvane;
using namespace orvane::test;

namespace
{
constexpr juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };

/** One prepare form of the framework's loading consumers, reached the same way: name every
    response (or the loop), prepare with a budget, service one block's loads. */
struct Consumer
{
    virtual ~Consumer() = default;
    virtual void name (const juce::String& path) = 0;
    virtual void prepare (WaitBudget* wait) = 0;
    virtual void serviceLoads (WaitBudget* offline) = 0;
    virtual juce::uint32 names() const = 0; // the names it waits for
};

struct Engine : Consumer
{
    void name (const juce::String& path) override { engine.setName (path, {}); }
    void prepare (WaitBudget* wait) override { engine.prepare (spec, wait); }
    void serviceLoads (WaitBudget* offline) override { engine.serviceLoads (offline); }
    juce::uint32 names() const override { return 1; }

    ConvolutionLoaderThread thread;
    BackgroundAudioLoader loader { 1, BackgroundAudioLoader::Purpose::impulseResponse };
    ImpulseResponseEngine engine { thread, loader, 0 };
};

struct Convolution : Consumer
{
    void name (const juce::String& path) override { processor.setImpulseResponseName (path, {}); }
    void prepare (WaitBudget* wait) override { processor.prepare (spec, wait); }
    void serviceLoads (WaitBudget* offline) override { processor.serviceLoads (offline); }
    juce::uint32 names() const override { return 1; }

    ConvolutionProcessor processor;
};

struct MultiConvolution : Consumer
{
    void name (const juce::String& path) override
    {
        for (int engine = 0; engine < MultiConvolutionProcessor::numEngines; ++engine)
            processor.setImpulseResponseName (engine, path, {});
    }
    void prepare (WaitBudget* wait) override { processor.prepare (spec, wait); }
    void serviceLoads (WaitBudget* offline) override { processor.serviceLoads (offline); }
    juce::uint32 names() const override { return MultiConvolutionProcessor::numEngines; }

    MultiConvolutionProcessor processor;
};

struct NoiseLoop : Consumer
{
    void name (const juce::String& path) override { player.setFileName (path); }
    void prepare (WaitBudget* wait) override { player.prepare (spec, wait); }
    void serviceLoads (WaitBudget* offline) override { player.serviceLoads (offline); }
    juce::uint32 names() const override { return 1; }

    NoisePlayerLoop player;
};

struct Form
{
    const char* what;
    std::function<std::unique_ptr<Consumer>()> make;
};

const Form forms[] = {
    { "ImpulseResponseEngine", [] { return std::make_unique<Engine>(); } },
    { "ConvolutionProcessor", [] { return std::make_unique<Convolution>(); } },
    { "MultiConvolutionProcessor", [] { return std::make_unique<MultiConvolution>(); } },
    { "NoisePlayerLoop", [] { return std::make_unique<NoiseLoop>(); } },
};
} // namespace

TEST (PrepareWaits, EveryPrepareFormKnowsWhetherItBelongsToAnOfflineRender)
{
    // A file that never opens, named before the prepare. The prepare of an export from scratch
    // (its budget marked for an offline render) waits once, one deadline for every response, and
    // the export's offline blocks don't wait again: one wait in all. A prepare in real time that
    // gave up leaves a later export's blocks their one wait, so the export has the file if it
    // comes. Counted waits and give-ups (waitTally), no clock.
    const ScopedLongestWait wait (200);
    TemporaryAudioFolder files;

    for (const auto& form : forms)
        for (const auto offlineRender : { true, false })
        {
            const auto what = juce::String (form.what) + (offlineRender ? ", export from scratch" : ", prepared in real time");
            NeverOpeningFile never (files.getFolder(), "never.wav", 30000);
            ASSERT_TRUE (never.isValid());
            {
                const auto consumer = form.make();
                consumer->name (never.getPath());

                const WaitCount preparing;
                auto prepareWait = WaitBudget::forPrepare (offlineRender);
                consumer->prepare (&prepareWait);
                EXPECT_EQ (preparing.waits(), 1u) << what;
                EXPECT_EQ (preparing.givenUp(), consumer->names()) << what;

                const WaitCount rendering;
                WaitBudget blockWait;
                for (int block = 0; block < 20; ++block)
                {
                    blockWait.startRound();
                    consumer->serviceLoads (&blockWait);
                }
                EXPECT_EQ (rendering.waits(), offlineRender ? 0u : 1u) << what << ": the offline blocks";
                EXPECT_EQ (rendering.givenUp(), offlineRender ? 0u : consumer->names()) << what << ": the offline blocks";

                // A null budget (a chain build, a restart on the audio thread) waits for nothing.
                const WaitCount unbudgeted;
                consumer->prepare (nullptr);
                EXPECT_EQ (unbudgeted.waits() + unbudgeted.givenUp(), 0u) << what << ": a prepare without a budget";
                never.release(); // so that the loader's thread ends with the consumer
            }
        }
}
