/*
 * Checks the helpers from tests/support against results known beforehand: allocation counts, the
 * message loop, plugin state blobs, generated signals, the delayed comparison and the running of
 * child programs. Each test stands alone and keeps its state in locals; the few statics are only
 * places to store a pointer or a value. An AllocationGuard counts from its construction, so the
 * order of statements around it is part of what is tested.
 */
#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NullTest.h"
#include "tests/support/Signals.h"
#include "tests/support/StateBlob.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>
#include <vector>

using namespace orvane::test;

TEST (AllocationGuard, CountsAllocationsOnThisThreadOnly)
{
    AllocationGuard guard;
    EXPECT_EQ (guard.allocations(), 0u);
    {
        // Kept through a volatile pointer, so the optimiser can't drop the allocation as unused.
        static int* volatile kept;
        // One vector of 100 ints is one allocation. The braces end its life before the
        // deallocation count is read.
        std::vector<int> v (100);
        kept = v.data();
        EXPECT_EQ (guard.allocations(), 1u);
    }
    EXPECT_EQ (guard.deallocations(), 1u);

    // The count already stands at 1, so the thread's share is measured as a difference. Counting
    // its vectors too would add at least 100, well past the limit of 20.
    const auto beforeThread = guard.allocations();
    std::thread other ([]
                       {
                           for (int i = 0; i < 100; ++i)
                               std::vector<int> v (10);
                       });
    other.join();
    EXPECT_LT (guard.allocations() - beforeThread, 20u); // starting a thread allocates a little here; its 100 vectors don't count
}

TEST (MessagePump, RunsTimersAndAsyncCallbacks)
{
    bool called = false;
    juce::MessageManager::callAsync ([&] { called = true; });
    // callAsync only queues the lambda, so called stays false until pumpUntil lets the message
    // loop deliver it.
    EXPECT_TRUE (pumpUntil ([&] { return called; }));

    struct CountingTimer : juce::Timer
    {
        int ticks = 0;
        void timerCallback() override { ++ticks; }
    } timer;
    timer.startTimer (10);
    EXPECT_TRUE (pumpUntil ([&] { return timer.ticks >= 3; }));
}

TEST (StateBlob, ReadsWhatJuceWritesAndRefusesDamage)
{
    juce::XmlElement xml ("Properties");
    xml.setAttribute ("Dirty", 1);
    juce::MemoryBlock juceBlob;
    juce::AudioProcessor::copyXmlToBinary (xml, juceBlob);

    const auto read = StateBlob::read (juceBlob);
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->isEquivalentTo (&xml, false));
    EXPECT_EQ (StateBlob::write (xml), juceBlob);

    // An empty block, a wrong magic, a second field of 100000 for a text of 13 characters, and
    // text that doesn't parse under the right magic. Each must give a null pointer.
    const juce::MemoryBlock damaged[] = {
        {},
        StateBlob::writeRaw (0x12345678, 0, "<Properties/>"),
        StateBlob::writeRaw (StateBlob::magic, 100000, "<Properties/>"),
        StateBlob::writeRaw (StateBlob::magic, 0, "not xml at all"),
    };
    for (const auto& blob : damaged)
        EXPECT_EQ (StateBlob::read (blob), nullptr);
}

TEST (Signals, GeneratorsHaveTheirDefiningProperties)
{
    // 4800 samples hold 100 whole periods of 1 kHz at 48 kHz, so the RMS has no part period in it
    // and comes to 0.5 / sqrt (2) = 0.354.
    auto buffer = signals::make (2, 4800);
    signals::sine (buffer, 1000.0, 48000.0, 0.5f);
    EXPECT_NEAR (signals::peak (buffer), 0.5f, 1.0e-4f);
    EXPECT_NEAR (signals::rms (buffer, 0), 0.5f / std::sqrt (2.0f), 1.0e-3f);
    EXPECT_NEAR (buffer.getSample (0, 12), 0.5f, 1.0e-4f); // a quarter period of 48 samples

    signals::impulse (buffer, 7);
    EXPECT_EQ (buffer.getSample (1, 7), 1.0f);
    EXPECT_EQ (signals::peak (buffer), 1.0f);
    // One sample of 1 in 4800 gives about 0.0144; anything left of the sine would raise it.
    EXPECT_FLOAT_EQ (signals::rms (buffer, 0), std::sqrt (1.0f / 4800.0f));

    signals::noise (buffer, 5, 0.25f);
    EXPECT_LE (signals::peak (buffer), 0.25f);
    EXPECT_GT (signals::rms (buffer, 0), 0.1f);
    EXPECT_NE (buffer.getSample (0, 100), buffer.getSample (1, 100));

    signals::silence (buffer);
    EXPECT_EQ (signals::peak (buffer), 0.0f);
    buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE (signals::allFinite (buffer));
}

TEST (NullTest, FindsTheDelayAndTheWorstSample)
{
    auto input = signals::make (2, 64);
    signals::noise (input, 9);
    auto output = signals::make (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        output.copyFrom (ch, 5, input, ch, 0, 59);

    EXPECT_TRUE (compareDelayed (input, output, 5).within (0.0f));
    EXPECT_FALSE (compareDelayed (input, output, 4).within (0.01f));

    output.setSample (1, 40, output.getSample (1, 40) + 0.5f);
    const auto result = compareDelayed (input, output, 5);
    EXPECT_NEAR (result.maxError, 0.5f, 1.0e-6f);
    EXPECT_EQ (result.worstChannel, 1);
    // worstSample counts in the output: 40, not the 35 that the sample had in the input.
    EXPECT_EQ (result.worstSample, 40);

    // Comparisons with NaN are false, so a plain maximum could pass over it. The tolerance of 1 is
    // above the 0.5 error still in channel 1, which leaves the NaN as the only reason to fail.
    output.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE (compareDelayed (input, output, 5).within (1.0f));
}

TEST (AllocationGuard, CountsTheCAllocatorAndJuceHeapBlocks)
{
    AllocationGuard guard;
    // Through a volatile pointer, so the optimiser can't drop the pair as unused.
    static void* volatile kept;
    kept = std::malloc (64);
    kept = std::realloc (kept, 128);
    std::free (kept);
    EXPECT_EQ (guard.allocations(), 2u);
    // The sanitizer's realloc reports the block it moved from as a free of its own.
    EXPECT_GE (guard.deallocations(), 1u);
    EXPECT_LE (guard.deallocations(), 2u);

    // Zeroed HeapBlock memory comes from calloc, the third allocation after malloc and realloc.
    // The block is still held when the count is read.
    juce::HeapBlock<float> block (256, true);
    static float* volatile keptBlock;
    keptBlock = block.get();
    block[7] = 1.0f;
    static volatile float sink;
    sink = block[7];
    EXPECT_EQ (sink, 1.0f);
    EXPECT_EQ (guard.allocations(), 3u);
}

TEST (RunProgram, GivesTheExitCodeAndNamesASignalThatEndedTheChild)
{
    const juce::File shell ("/bin/sh");
    struct Case
    {
        const char* script;
        int code;
        const char* expectedOutput;
    };
    const Case cases[] = {
        { "echo out; echo err >&2; exit 0", 0, "out\nerr\n" },
        { "exit 3", 3, "" },
        { "echo before; kill -ABRT $$", programKilledBySignal + SIGABRT, "SIGABRT" }, // as an abort() or a sanitizer report ends a host
        { "kill -SEGV $$", programKilledBySignal + SIGSEGV, "SIGSEGV" },
        { "sleep 30 & echo left behind", 0, "left behind" }, // a grandchild keeping the pipe open doesn't hold the result
    };
    for (const auto& c : cases)
    {
        juce::String output;
        const auto started = juce::Time::getMillisecondCounter();
        EXPECT_EQ (runProgram (shell, { "-c", c.script }, output, 10000), c.code) << c.script << "\n" << output;
        EXPECT_TRUE (output.contains (c.expectedOutput)) << c.script << "\n" << output;
        // Half the 10 s timeout and far below the grandchild's 30 s, so waiting for the pipe to
        // close would fail here.
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 5000u) << c.script;
    }

    juce::String output;
    // exec turns the shell into the sleep, so the process that outlasts the 200 ms is the one
    // started. What it wrote before then must still be returned.
    EXPECT_EQ (runProgram (shell, { "-c", "echo waiting; exec sleep 30" }, output, 200), programTimedOut) << output;
    EXPECT_TRUE (output.contains ("waiting")) << output;
    EXPECT_EQ (runProgram (juce::File ("/nonexistent/program"), {}, output), programNotStarted);
}
