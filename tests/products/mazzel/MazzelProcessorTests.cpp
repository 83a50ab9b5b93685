/*
 * Checks the processor from its parameter list down to its filters. The processor tests set
 * parameters, prepare, run buffers in place and then read the samples, the meters or the reported
 * latency; work done on the message thread, such as the automatic gain, needs messages pumped
 * before its result can be read. The DSP tests drive the shelf, the saturation stage and the
 * limiter directly and hold their block forms to sample-by-sample ones, written out here for the
 * first two. Since filters carry state from run to run, both sides of such a comparison must see
 * the same samples and settings in the same order.
 */
#include "MazzelBinaryData.h"
#include "MazzelDsp.h"
#include "MazzelParameters.h"
#include "MazzelProcessor.h"

#include "framework/core/AppSettings.h"
#include "framework/effects/dynamics/BrumoLimiterChannel.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/Signals.h"
#include "tests/support/StateBlob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<mazzel::MazzelAudioProcessor>;
using Ids = mazzel::ParameterIds;

/** Every option off, input and output at 0 dB: only the limiter's delay is left. */
void setTransparent (Instance& instance)
{
    for (const auto& id : {Ids::DriveOn, Ids::WidthOn, Ids::LowEnergyOn, Ids::HighEnergyOn, Ids::TruePeak,
                           Ids::AutoGain, Ids::Oversampling, Ids::Bypass})
        instance.set (id, 0.0f);
    // These two are set in dB, because their normalised 0 would be -24 dB and not unity. For
    // OutGain 0 dB is the top of the range.
    setPlain (instance, Ids::InputGain, 0.0f);
    setPlain (instance, Ids::OutGain, 0.0f);
}

juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    // Returns a copy of the saved state, so a test can restore it after the source has changed or
    // into another instance.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

/** The look-ahead length at a rate: trunc(rate x 3 ms). */
int lookaheadAt (double rate)
{
    // At 44100 Hz this is 132.3, cut to 132; at 48000 Hz it is 144. The cast drops the fraction,
    // and rounding instead could differ by one sample at other rates.
    return static_cast<int> (rate * 3.0 * 0.001);
}
} // namespace

TEST (MazzelParameters, TheSixteenParametersInHostOrderWithTheirFlagsAndDefaults)
{
    Instance mazzel;
    // Defaults are normalised: CrossOver's 8000 Hz sits at ((8000 - 60) / 12940)^0.264338 and
    // "Outout Level"'s -0.5 dB at (23.5 / 24)^5.19089.
    const ParameterRow rows[] = {
        {"Bypass", "Bypass", true, false, 0.0f},
        {"TruePeak", "True Peak", true, false, 0.0f},
        {"DriveOn", "Saturation On", true, false, 1.0f},
        {"Drive", "Saturation Amount", true, false, 0.0f, 0.001f},
        {"WidthOn", "Width On", true, false, 1.0f},
        {"Width", "Width Amount", true, false, 0.0f, 0.001f},
        {"AutoGain", "Auto Gain", true, true, 0.0f},
        {"LowEnergyOn", "LF On", true, false, 1.0f},
        {"LowEnergyGain", "LF Gain", true, true, 0.5f, 0.1f},
        {"HighEnergyOn", "HF On", true, false, 1.0f},
        {"HighEnergyGain", "HF Gain", true, true, 0.5f, 0.1f},
        {"InputGain", "Input Gain", true, false, 0.5f, 0.1f},
        {"Oversampling", "Oversampling", true, false, 1.0f},
        {"CrossOver", "CrossOver", true, false, std::pow (7940.0f / 12940.0f, 0.264338f), 1.0f},
        {"OutGain", "Outout Level", true, false, std::pow (23.5f / 24.0f, 5.19089f), 0.1f},
        {"GrValue", "Gain Reduction", true, false, 1.0f, 0.1f},
    };
    expectParameterList (mazzel, rows, 0);

    // The two exponents place a chosen value at the middle of the travel: (940 / 12940)^0.264338
    // and (21 / 24)^5.19089 are both 0.5, so the knobs' middles are 1000 Hz and -3 dB.
    EXPECT_NEAR (mazzel.parameter (Ids::CrossOver).convertTo0to1 (1000.0f), 0.5f, 1.0e-4f);
    EXPECT_NEAR (mazzel.parameter (Ids::OutGain).convertTo0to1 (-3.0f), 0.5f, 1.0e-4f);
    // The defaults again as plain numbers, so that they do not rest only on the same power formula
    // as the table.
    EXPECT_NEAR (mazzel.parameter (Ids::CrossOver).getDefaultValue(), 0.8789f, 1.0e-4f);
    EXPECT_NEAR (mazzel.parameter (Ids::OutGain).getDefaultValue(), 0.8965f, 1.0e-4f);
    // The category tells a host that this parameter is a gain-reduction meter reading and not a
    // control; an ordinary one such as Drive stays generic.
    EXPECT_EQ (mazzel.parameter (Ids::GrValue).getCategory(),
               juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
    EXPECT_EQ (mazzel.parameter (Ids::Drive).getCategory(), juce::AudioProcessorParameter::genericParameter);
}

TEST (MazzelParameters, ValueTexts)
{
    Instance mazzel;
    // The table takes normalised positions, so this turns a plain value into one on the
    // parameter's own range, skew included.
    const auto at = [&mazzel] (const juce::String& id, float plain)
    { return mazzel.parameter (id).convertTo0to1 (plain); };
    // These are the texts a host shows, and they differ from the editor's boxes: Drive keeps a
    // decimal here (42.4%, not 42 %) and CrossOver stays in Hz at 8000 instead of turning to 8.0
    // KHz. The top of GrValue is no reduction, so position 1 reads 0.0.
    expectParameterTexts (mazzel, {
                                      {"Drive", at (Ids::Drive, 0.424f), "42.4%"},
                                      {"Drive", 1.0f, "100%"},
                                      {"Width", at (Ids::Width, 0.614f), "61.4%"},
                                      {"LowEnergyGain", at (Ids::LowEnergyGain, -0.1f), "-0.1 dB"},
                                      {"InputGain", at (Ids::InputGain, 6.8f), "6.8 dB"},
                                      {"OutGain", at (Ids::OutGain, -0.5f), "-0.5 dB"},
                                      {"CrossOver", at (Ids::CrossOver, 8000.0f), "8000 Hz"},
                                      {"CrossOver", 1.0f, "13000 Hz"},
                                      {"GrValue", 1.0f, "0.0"},
                                      {"GrValue", at (Ids::GrValue, -12.34f), "-12.3"},
                                      {"Bypass", 1.0f, "On"},
                                  });
}

TEST (MazzelProcessor, ConstructionEndsCleanInDefaultWithNothingPending)
{
    Instance mazzel;
    auto& plugin = mazzel.plugin();
    EXPECT_EQ (mazzel.processor.getName(), "Mazzel");
    EXPECT_TRUE (orvane::getUserDocumentsFolder().getChildFile ("Orvane Tulpex/Mazzel").isDirectory());
    // Setup problems are collected as texts instead of being thrown, so a failure here prints what
    // went wrong.
    EXPECT_TRUE (plugin.setupFaults.isEmpty()) << plugin.setupFaults.joinIntoString ("; ");

    const auto& names = plugin.presetManager->getFactoryPresetNames();
    ASSERT_EQ (names.size(), 15);
    EXPECT_EQ (names[0], "Default");
    EXPECT_EQ (names[2], "02 Master Bus - Wide mazzel");
    EXPECT_EQ (names[14], "Beef Up Your Music Bus");
    EXPECT_EQ (plugin.state->state.getProperty ("Name").toString(), "Default");
    EXPECT_FALSE (plugin.presetManager->dirty.load());
    EXPECT_FALSE (plugin.autoGainPending.load());
    // The default of -0.5 dB as a factor is 10^(-0.5 / 20) = 0.94406. The smoother has to stand on
    // it already, or the first blocks would ramp up to the level instead of starting there.
    EXPECT_NEAR (plugin.outputGain.getCurrentValue(), 0.94406f, 1.0e-5f);
    EXPECT_FALSE (plugin.outputGain.isSmoothing());
    EXPECT_FALSE (static_cast<bool> (plugin.meterMode.getValue()));
    EXPECT_EQ (mazzel.processor.getBypassParameter(), &mazzel.parameter (Ids::Bypass)) << "the host's bypass is Bypass";

    int size = 0;
    const auto* data = MazzelBinaryData::getNamedResource ("Default_preset", size);
    EXPECT_NE (data, nullptr);
    EXPECT_EQ (size, 640);
    // An unknown name gives null and also writes 0 to the size, replacing the 640 left by the
    // lookup before. A caller may therefore rely on either result.
    EXPECT_EQ (MazzelBinaryData::getNamedResource ("NoSuch_preset", size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (MazzelProcessor, EveryFactoryPresetLoadsKeepsBypassAndSoundsWithinALevelWindow)
{
    Instance fresh;
    // The first preset holds the parameter defaults.
    for (auto* parameter : fresh.processor.getParameters())
    {
        // The cast passes over a parameter that is not a ranged one, as it has no such default to
        // compare.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->paramID;
        }
    }

    auto input = signals::make (2, 48000);
    signals::noise (input, 7, 0.25f);
    for (const auto& title : fresh.plugin().presetManager->getFactoryPresetNames())
    {
        // Each preset gets an instance of its own, so nothing set by the one before can hide a
        // value that a preset leaves out.
        Instance mazzel;
        // A size other than the design's, set before the load: the preset replaces the parameter
        // values but has to leave the stored editor width at 600.
        mazzel.processor.setEditorSize (600, 750);
        ASSERT_TRUE (loadPresetKeepingBypass (mazzel, title)) << title;
        EXPECT_EQ (mazzel.plugin().state->state.getProperty ("Name").toString(), title);
        // With the automatic gain left on, a later pass would overwrite the output level that the
        // preset brings.
        EXPECT_FALSE (mazzel.isOn (Ids::AutoGain)) << title;
        EXPECT_EQ (static_cast<int> (mazzel.plugin().state->state.getProperty ("Width")), 600) << title;
        expectSoundsFiniteWithinTenfold (mazzel, input, title);
    }
}

TEST (MazzelProcessor, StateRoundTripDamagedBlobsAndTheOlderForm)
{
    Instance source;
    // The values, the dirty flag and the editor size are moved off their defaults first, so a
    // restore that did nothing could not pass for a good one.
    setPlain (source, Ids::InputGain, 6.8f);
    source.set (Ids::TruePeak, 1.0f);
    source.plugin().presetManager->dirty = true;
    source.processor.setEditorSize (750, 937);
    const auto ids = allParameterIds (source.processor);
    expectStateRoundTrip (source, ids);
    expectParametersRootedStateRestores (source, ids);
    expectDamagedStatesChangeNothing (source, Ids::InputGain);

    const auto xml = StateBlob::read (stateOf (source.processor));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("id", Ids::GrValue)->getDoubleAttribute ("value"), 0.0)
        << "a gain-reduction reading is never saved";
}

TEST (MazzelProcessor, AutoGainRunsOnTheTimerFromItsInputsAndNeverFromAPresetOrARestore)
{
    struct Case
    {
        float input, low, high;
        bool lowOn, highOn;
        float expected;
    };
    // The expected level is minus the sum of the input gain and half of each shelf gain that is
    // switched on, held at 0 dB at most and set to a 0.1 dB step. So 12 + (6 + 6) / 2 gives -18;
    // -12 would give +12 and is held at 0; 3 + (-2) / 2 gives -2 as the low shelf is off; and 6.8
    // + (1.2 - 0.1) / 2 = 7.35 lands on -7.4.
    for (const auto& c : {Case{12.0f, 6.0f, 6.0f, true, true, -18.0f}, Case{-12.0f, 0.0f, 0.0f, true, true, 0.0f},
                          Case{3.0f, 6.0f, -2.0f, false, true, -2.0f}, Case{6.8f, 1.2f, -0.1f, true, true, -7.4f}})
    {
        Instance mazzel;
        setPlain (mazzel, Ids::InputGain, c.input);
        setPlain (mazzel, Ids::LowEnergyGain, c.low);
        setPlain (mazzel, Ids::HighEnergyGain, c.high);
        mazzel.set (Ids::LowEnergyOn, c.lowOn ? 1.0f : 0.0f);
        mazzel.set (Ids::HighEnergyOn, c.highOn ? 1.0f : 0.0f);
        // Long enough for the timer to tick. The tick clears the pending flag even while AutoGain
        // is off, so inputs moved now leave no pass behind.
        pumpMessages (120);
        EXPECT_FLOAT_EQ (plainOf (mazzel, Ids::OutGain), -0.5f) << "off: the inputs leave the output alone";
        EXPECT_FALSE (mazzel.plugin().autoGainPending.load()) << "the tick consumed the pending pass";

        // Switching AutoGain on is itself a reason for a pass, with no input moved. The wait
        // polls, since the result arrives with some later tick within the 500 allowed.
        mazzel.set (Ids::AutoGain, 1.0f);
        EXPECT_TRUE (pumpUntil ([&] { return std::abs (plainOf (mazzel, Ids::OutGain) - c.expected) < 1.0e-3f; }, 500))
            << c.input << " dB in: " << plainOf (mazzel, Ids::OutGain);
    }

    // By hand the output stays until an input moves.
    Instance mazzel;
    mazzel.set (Ids::AutoGain, 1.0f);
    // The pass caused by switching on has to be over before the output is set by hand, or it would
    // overwrite the -6 dB with its own result.
    pumpMessages (120);
    setPlain (mazzel, Ids::OutGain, -6.0f);
    pumpMessages (120);
    EXPECT_NEAR (plainOf (mazzel, Ids::OutGain), -6.0f, 1.0e-4f);

    // A preset switches AutoGain off and keeps its own output level.
    ASSERT_TRUE (mazzel.plugin().presetManager->loadPreset ("Kick Sample"));
    // The load writes the gains that normally ask for a pass, so the flag must be clear straight
    // after it, before the timer can act; the wait then shows that the preset's -1 dB stands.
    EXPECT_FALSE (mazzel.plugin().autoGainPending.load());
    pumpMessages (120);
    EXPECT_NEAR (plainOf (mazzel, Ids::OutGain), -1.0f, 1.0e-4f);

    // A restored state with AutoGain on brings back its own output level.
    Instance saved;
    saved.set (Ids::AutoGain, 1.0f);
    pumpMessages (120);
    setPlain (saved, Ids::InputGain, 4.0f);
    pumpMessages (120);
    // A level no pass would give: an input of 4 dB with flat shelves leads to -4 dB. A restored
    // instance that reads -9 dB has therefore kept the saved level, while -4 dB would betray a
    // pass.
    setPlain (saved, Ids::OutGain, -9.0f);
    const auto blob = stateOf (saved.processor);
    Instance restored;
    restored.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_FALSE (restored.plugin().autoGainPending.load());
    pumpMessages (120);
    EXPECT_NEAR (plainOf (restored, Ids::OutGain), -9.0f, 1.0e-4f);

    // A pass a host's change asked for just before the restore is not made after it.
    Instance moved;
    moved.set (Ids::AutoGain, 1.0f);
    pumpMessages (120);
    // Another thread plays the host's part. The join makes sure the change is complete, and as no
    // messages are pumped in between, the request is still waiting when the restore begins.
    std::thread ([&] { setPlain (moved, Ids::InputGain, 8.0f); }).join();
    EXPECT_TRUE (moved.plugin().autoGainPending.load());
    // The restore must drop the waiting request. If it survived, the next tick would work from the
    // restored 4 dB input and turn the output into -4 dB.
    moved.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    pumpMessages (120);
    EXPECT_NEAR (plainOf (moved, Ids::OutGain), -9.0f, 1.0e-4f) << "the pass owed from before the restore was made";
}

TEST (MazzelProcessor, LatencyIsTheTruePeakOversamplerPlusTheLookAheadWhateverTheSaturationOversampling)
{
    for (const auto rate : {44100.0, 48000.0, 96000.0})
    {
        Instance mazzel;
        // The saturation's own oversampling is tried both ways against the same expected figures,
        // so it must add nothing to the reported delay.
        for (const auto saturationOversampling : {false, true})
        {
            mazzel.set (Ids::Oversampling, saturationOversampling ? 1.0f : 0.0f);
            mazzel.set (Ids::TruePeak, 0.0f);
            mazzel.processor.prepareToPlay (rate, 512);
            const auto n = lookaheadAt (rate);
            EXPECT_EQ (mazzel.processor.getLatencySamples(), n) << rate;
            EXPECT_EQ (mazzel.plugin().lookaheadSamples.load(), n);

            // True peak on mid-stream: the look-ahead keeps its length at the doubled rate.
            mazzel.set (Ids::TruePeak, 1.0f);
            // A separate two-channel oversampler with one 2x stage supplies the expected filter
            // delay, so the figure comes from the library and not from the processor under test.
            juce::dsp::Oversampling<float> twice (2);
            twice.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, 0.05f, -90.0f,
                                        0.06f, -75.0f);
            const auto oversamplerLatency = twice.getLatencyInSamples();
            // The look-ahead still holds n samples, but they now pass at twice the rate and count
            // half in host samples: 132 at 44100 Hz become 66. The filter delay may be fractional,
            // so the sum is cut to a whole number only at the end.
            const auto expected = static_cast<int> (oversamplerLatency + static_cast<float> (n >> 1));
            EXPECT_EQ (mazzel.processor.getLatencySamples(), expected) << rate << ": reported at once";
            auto block = signals::make (2, 512);
            mazzel.run (block);
            // Running a block in the new mode must not move the figure that was reported on the
            // switch.
            EXPECT_EQ (mazzel.processor.getLatencySamples(), expected);

            // The next preparation sizes the look-ahead at the doubled rate.
            mazzel.processor.prepareToPlay (rate, 512);
            // Now the length itself is taken at the doubled rate: trunc(88200 x 3 ms) = 264,
            // halved to 132 host samples. The look-ahead thus covers its 3 ms again, where the
            // switch on the fly had left it with half.
            EXPECT_EQ (mazzel.processor.getLatencySamples(),
                       static_cast<int> (oversamplerLatency + static_cast<float> (lookaheadAt (2.0 * rate) >> 1)));
            mazzel.set (Ids::TruePeak, 0.0f);
            mazzel.run (block);
        }
    }
}

TEST (MazzelProcessor, BypassIsBitExactWithNoLatencyAndTheTransparentPathIsTheInputDelayedByTheReportedLatency)
{
    Instance mazzel;
    mazzel.prepare();
    const auto latency = mazzel.processor.getLatencySamples();
    EXPECT_EQ (latency, lookaheadAt (Instance::rate));

    auto input = signals::make (2, 8192);
    signals::noise (input, 3, 0.4f);

    mazzel.set (Ids::Bypass, 1.0f);
    // The new latency may be reported by way of the message thread, so the pump comes before the
    // check.
    pumpMessages (120);
    EXPECT_EQ (mazzel.processor.getLatencySamples(), 0) << "bypassed, the host is told of no latency";
    // A marker no measurement would leave by chance; if the bypassed run wrote to the meters, it
    // would be gone.
    mazzel.plugin().meters.outputLevel[0] = 0.25f;
    auto bypassed = input;
    mazzel.run (bypassed);
    // A delay of 0 and a tolerance of 0: the samples must come back unchanged and in place, which
    // agrees with the latency of 0 told to the host.
    EXPECT_TRUE (compareDelayed (input, bypassed, 0).within (0.0f));
    EXPECT_EQ (mazzel.plugin().meters.outputLevel[0].load(), 0.25f) << "meters hold while bypassed";

    setTransparent (mazzel);
    pumpMessages (120);
    EXPECT_EQ (mazzel.processor.getLatencySamples(), latency);
    mazzel.prepare();
    auto processed = input;
    mazzel.run (processed);
    // Output sample i must equal input sample i - latency exactly. That works because unity gains
    // multiply without rounding and noise of at most 0.4 stays far below the ceiling, so the
    // limiter only delays it.
    EXPECT_TRUE (compareDelayed (input, processed, latency).within (0.0f))
        << compareDelayed (input, processed, latency).maxError;
}

TEST (MazzelProcessor, AHotSignalStaysBelowTheCeilingWithAndWithoutTruePeak)
{
    // About -0.1 dB below full scale, the largest sample the limiter should let through.
    constexpr auto ceiling = 0.98855310678482056;
    for (const auto truePeak : {false, true})
    {
        Instance mazzel;
        mazzel.set (Ids::TruePeak, truePeak ? 1.0f : 0.0f);
        // 12 dB is a factor of 3.98, so the 0.9 sine reaches about 3.58, some 11 dB above the
        // ceiling. The limiter has to work throughout, not just at the clicks.
        setPlain (mazzel, Ids::InputGain, 12.0f);
        setPlain (mazzel, Ids::OutGain, 0.0f);
        mazzel.prepare();
        auto signal = signals::make (2, 48000);
        signals::sine (signal, 997.0, Instance::rate, 0.9f);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); i += 480)
                signal.setSample (ch, i, 1.0f); // isolated full-scale clicks on top
        mazzel.run (signal);
        // The window's taps sum to about 1.00003; the 2x decimation filter may ring a little
        // over a limited peak (at most about 0.2 dB here).
        const auto limit = truePeak ? ceiling * 1.025 : ceiling * 1.0001;
        EXPECT_LE (signals::peak (signal), limit) << (truePeak ? "true peak" : "sample peak");
        // The upper bound alone would also be met by silence or by far too much reduction, so the
        // peak must come within a tenth of the ceiling as well.
        EXPECT_GT (signals::peak (signal), 0.9 * ceiling) << "the signal still reaches the ceiling";
        EXPECT_GT (mazzel.value (Ids::GrValue), 0.0f) << "the reading shows the reduction";
        EXPECT_GT (mazzel.plugin().meters.reductionLevel[0].load(), 1.0f);
    }
}

TEST (MazzelProcessor, AMonoInputFeedsOneLimiterAndReadsItsReduction)
{
    Instance mazzel;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout has to be in place before prepare, which sets the processor up for the channels
    // it finds.
    ASSERT_TRUE (mazzel.processor.setBusesLayout (mono));
    setPlain (mazzel, Ids::InputGain, 12.0f);
    // Width is fully up although a single channel has no side signal; the run must still end
    // finite and below the ceiling.
    mazzel.set (Ids::Width, 1.0f);
    mazzel.set (Ids::Drive, 1.0f);
    mazzel.prepare();

    auto signal = signals::make (1, 24000);
    signals::sine (signal, 440.0, Instance::rate, 0.9f);
    const auto original = signal;
    mazzel.run (signal);
    EXPECT_TRUE (signals::allFinite (signal));
    EXPECT_LE (signals::peak (signal), 0.98855 * 1.0001);
    auto& meters = mazzel.plugin().meters;
    EXPECT_GT (meters.reductionLevel[0].load(), 1.0f);
    // With one channel the second slot of each meter repeats the first, so a display with two bars
    // shows the same level on both instead of a stale one.
    EXPECT_EQ (meters.reductionLevel[1].load(), meters.reductionLevel[0].load());
    EXPECT_EQ (meters.outputLevel[1].load(), meters.outputLevel[0].load());
    // The reading is a tenth of the reduction in dB, held at 1: 4 dB gives 0.4, and 10 dB or more
    // gives 1.
    EXPECT_NEAR (mazzel.value (Ids::GrValue), juce::jmin (1.0f, 0.1f * meters.reductionLevel[0].load()), 1.0e-3f)
        << "the reading comes from the channel that ran";
}

TEST (MazzelProcessor, ARestoreDuringPlaybackRampsTheOutputOverTwentyFiveBlocks)
{
    Instance source;
    setPlain (source, Ids::OutGain, -12.0f);
    const auto blob = stateOf (source.processor);

    Instance mazzel;
    setTransparent (mazzel);
    mazzel.prepare();
    // Sends one block of constant 0.1 and returns its last sample over 0.1, which is the gain
    // reached at the end of that block. The level is low enough for the limiter to stay out of it.
    const auto runDc = [&mazzel]
    {
        auto block = signals::make (2, Instance::block);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.1f, Instance::block);
        mazzel.run (block);
        return block.getSample (0, Instance::block - 1) / 0.1f;
    };
    // These blocks carry the signal through the look-ahead delay, whose first samples out are
    // silence, so the next reading is a settled gain of 1.
    for (int i = 0; i < 4; ++i)
        runDc();
    EXPECT_NEAR (runDc(), 1.0f, 1.0e-5f);

    mazzel.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    setTransparent (mazzel); // back to 0 dB everywhere except the restored output level
    setPlain (mazzel, Ids::OutGain, -12.0f);
    const auto target = juce::Decibels::decibelsToGain (-12.0f);
    // The ramp is linear in gain, not in dB: each block covers 1/25 of the way from 1 to 0.2512,
    // so the first ends at 1 - 0.7488 / 25 = 0.97005 and the twenty-fifth at the target.
    for (int step = 1; step <= 25; ++step)
        EXPECT_NEAR (runDc(), 1.0f + (target - 1.0f) * static_cast<float> (step) / 25.0f, 1.0e-4f) << "block " << step;
    // One block more has to stay on the target, so the ramp neither runs past it nor starts again.
    EXPECT_NEAR (runDc(), target, 1.0e-5f);
}

TEST (MazzelProcessor, EveryAudioShapeIsHandled)
{
    Instance mazzel;
    mazzel.set (Ids::Drive, 0.5f);
    mazzel.set (Ids::Width, 0.5f);
    // True peak is on so that the odd shapes also pass through the oversampler around the limiter.
    mazzel.set (Ids::TruePeak, 1.0f);
    mazzel.prepare();
    // Only equal channel counts are expected to be accepted; a layout that turns one channel into
    // two, or two into one, is to be refused.
    expectEveryAudioShapeIsHandled (mazzel.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = false, .stereoToMono = false });
}

TEST (MazzelDsp, TheBlocksAgainstTheirLaws)
{
    // An energy shelf of gain 1 is the identity at any frequency.
    for (const auto kind : {mazzel::EnergyShelf::Kind::low, mazzel::EnergyShelf::Kind::high})
    {
        mazzel::EnergyShelf shelf (kind);
        shelf.sampleRate = 48000.0;
        // 40000 Hz lies above half of the 48000 Hz rate, so the identity must hold even where the
        // cutoff cannot be realised. With gainMinusOne at 0 the filter's part is multiplied away,
        // and the comparison can be exact.
        for (const auto frequency : {60.0, 1000.0, 13000.0, 40000.0})
        {
            shelf.frequency = frequency;
            for (const auto x : {0.3, -0.7, 1.0e-6})
                EXPECT_EQ (shelf.process (x), x);
        }
    }

    // A low shelf of +6 dB at 1 kHz lifts DC by the shelf's gain and leaves 20 kHz nearly alone.
    {
        mazzel::EnergyShelf shelf (mazzel::EnergyShelf::Kind::low);
        shelf.sampleRate = 48000.0;
        shelf.frequency = 1000.0;
        // The shelf adds its gain on top of the dry signal, so it takes the factor less one: 6 dB
        // is 1.9953, stored as 0.9953. A value of 0 means no change.
        shelf.gainMinusOne = juce::Decibels::decibelsToGain (6.0) - 1.0;
        double y = 0.0;
        // One second of constant input lets the filter settle, so the last sample shows the gain
        // at DC: 0.5 x 1.9953 = 0.9976.
        for (int i = 0; i < 48000; ++i)
            y = shelf.process (0.5);
        EXPECT_NEAR (y, 0.5 * juce::Decibels::decibelsToGain (6.0), 1.0e-6);
    }

    // The saturation stage high-passes at 20 Hz: a DC input dies away, whatever the wet share.
    {
        mazzel::DriveShaper shaper;
        shaper.setSampleRate (48000.0);
        shaper.wet = 0.01;
        // A 20 Hz high-pass has a time constant of about 8 ms, so one second is ample for the
        // constant part to fade below the bound.
        std::vector<double> dc (48000, 0.5);
        shaper.process (0, dc.data(), dc.size());
        EXPECT_LT (std::abs (dc.back()), 1.0e-3);
    }

    // The 20 kHz low-pass at a 32 kHz rate (oversampling off) is held below half the rate: its
    // gain stays positive (tan past pi/2 would turn it negative and the pole outside the unit
    // circle), the output stays bounded on full-scale noise and dies away after it.
    {
        // Without the hold the angle would be pi x 20000 / 32000 = 1.96, past pi/2 = 1.57, where
        // the tangent is negative.
        EXPECT_GT (mazzel::TptOnePole::gainFor (20000.0, 32000.0), 0.0);
        mazzel::TptOnePole filter;
        filter.sampleRate = 32000.0;
        filter.cutoff = 20000.0;
        juce::Random random (5);
        double largest = 0.0, last = 1.0;
        for (int i = 0; i < 32000; ++i)
            largest = std::max (largest, std::abs (filter.lowPass (0, 2.0 * random.nextDouble() - 1.0)));
        // Zeros after the noise let the filter's memory ring out; a pole on or outside the unit
        // circle would keep it alive or make it grow.
        for (int i = 0; i < 32000; ++i)
            last = filter.lowPass (0, 0.0);
        EXPECT_LT (largest, 2.0);
        EXPECT_LT (std::abs (last), 1.0e-9);
    }
}

TEST (MazzelProcessor, SectionSwitchesFadeAndAFreshInstanceStartsAsItGoesOn)
{
    expectAFreshInstanceStartsAsItGoesOn<Instance>();

    for (const auto* id : {&Ids::DriveOn, &Ids::WidthOn, &Ids::LowEnergyOn, &Ids::HighEnergyOn})
    {
        Instance mazzel;
        // The amounts are pushed to their ends so that each switch makes a large difference; with
        // the sections near neutral even a hard cut could pass.
        mazzel.set (Ids::Drive, 1.0f);
        mazzel.set (Ids::Width, 1.0f);
        setPlain (mazzel, Ids::LowEnergyGain, 6.0f);
        setPlain (mazzel, Ids::HighEnergyGain, -6.0f);
        mazzel.set (Ids::Oversampling, 0.0f);
        mazzel.prepare();

        // A 110 Hz sine, different on the two sides so the width has a side signal to work on.
        auto signal = signals::make (2, 3 * 48000);
        for (int i = 0; i < signal.getNumSamples(); ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * 110.0 * i / Instance::rate;
            signal.setSample (0, i, static_cast<float> (0.3 * std::sin (phase)));
            signal.setSample (1, i, static_cast<float> (0.3 * std::sin (phase + 1.0)));
        }
        const auto stretch = 48000;
        // Processes one second of the signal in place. The piece refers to the samples of the
        // whole buffer without copying them, so the three results lie end to end and a jump at a
        // seam can be measured there.
        const auto run = [&mazzel, &signal] (int from)
        {
            juce::AudioBuffer<float> piece (signal.getArrayOfWritePointers(), 2, from, 48000);
            mazzel.run (piece);
        };
        // One second with the section on, one with it off and one with it on again, which puts the
        // switches at samples 48000 and 96000.
        run (0);
        mazzel.set (*id, 0.0f);
        run (stretch);
        mazzel.set (*id, 1.0f);
        run (2 * stretch);

        // The yardstick is the largest step between neighbouring samples in the last 4800 of each
        // second, when a fade has long ended. Taking the greatest of the three allows for the
        // section making the wave steeper or flatter.
        const auto steady = std::max ({largestStep (signal, stretch - 4800, stretch),
                                       largestStep (signal, 2 * stretch - 4800, 2 * stretch),
                                       largestStep (signal, 3 * stretch - 4800, 3 * stretch)});
        // The range starts one sample before the switch so that it includes the step across the
        // seam, and it is long enough to take in the fade although the look-ahead brings it out
        // late. A hard switch would show as a step well above 1.5 times the steady one.
        EXPECT_LE (largestStep (signal, stretch - 1, stretch + 4800), 1.5f * steady) << *id << " off";
        EXPECT_LE (largestStep (signal, 2 * stretch - 1, 2 * stretch + 4800), 1.5f * steady) << *id << " on";
    }
}

namespace
{
/** The saturation stage one sample at a time with the library's exp, as it was first written: the
    reference the block form is held to. */
struct ReferenceDriveShaper
{
    double process (int channel, double in)
    {
        // The high-pass is the input less its low-passed part, so a constant input ends up as 0
        // before the curve sees it.
        const auto h = in - highPass.lowPass (channel, in);
        const auto lnBase = 0.99999932734728203;
        // The curve works on the magnitude and is scaled to reach 1 at full scale, where both
        // brackets are equal. Beyond that it flattens: with a steepness of 6 it cannot pass 1 / (1
        // - e^-6), about 1.0025. The sign is put back afterwards, which keeps the curve odd.
        auto s = (1.0 - std::exp (-steepness * std::abs (h) * lnBase)) / (1.0 - std::exp (-steepness * lnBase));
        if (h < 0.0)
            s = -s;
        // 1 - 2 / (e^(2x) + 1) is tanh(x) written with a single exponential. Dividing by
        // tanh(steepness) brings a full-scale input back to exactly 1.
        const auto y = (1.0 - 2.0 / (std::exp (2.0 * (steepness * s)) + 1.0)) / std::tanh (steepness);
        // wet blends from the high-passed signal at 0 to the shaped one at 1. Both filters stay in
        // the path even at 0, so a dry setting is not the identity.
        return lowPass.lowPass (channel, h + wet * (y - h));
    }

    mazzel::TptOnePole highPass, lowPass;
    double steepness = 6.0, wet = 0.0;
};
} // namespace

TEST (MazzelDsp, TheBlockDriveStageMatchesTheSampleBySampleForm)
{
    // Noise at three levels (into the curve's knee, its middle and far past full scale), a sine,
    // silence and a tiny signal, in odd runs on both channels at 1x and 4x rates, for several wet
    // shares: each output within 1e-10 of the largest output of its run (a per-sample ratio means
    // nothing where the output passes zero), and silence after silence stays exactly 0.
    juce::Random random (11);
    for (const auto rate : {48000.0, 192000.0})
        for (const auto wet : {0.0, 0.3, 1.0})
        {
            // Both forms are made anew for each rate and wet share but then keep their state
            // through all the runs, so an error in what one run hands to the next would show in
            // later ones.
            mazzel::DriveShaper shaper;
            ReferenceDriveShaper reference;
            shaper.setSampleRate (rate);
            shaper.wet = reference.wet = wet;
            for (auto* filters : {&reference.highPass, &reference.lowPass})
                filters->sampleRate = rate;
            // The reference's filters need their corner frequencies set by hand; the shaper is
            // given only the rate and the wet share.
            reference.highPass.cutoff = 20.0;
            reference.lowPass.cutoff = 20000.0;

            double largestError = 0.0;
            // The order matters: silence comes straight after the loudest level, so the filters'
            // tails are compared too, and the tiny signal follows once they have decayed.
            for (const auto level : {0.05, 0.5, 4.0, 0.0, 1.0e-9})
                for (const auto runLength : {1, 63, 64, 65, 512, 2047})
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        std::vector<double> run (static_cast<size_t> (runLength));
                        for (size_t i = 0; i < run.size(); ++i)
                            run[i] = level * (ch == 0 ? 2.0 * random.nextDouble() - 1.0
                                                      : std::sin (0.01 * static_cast<double> (i)));
                        // The copy is taken first because the shaper overwrites the run in place.
                        auto expected = run;
                        for (auto& x : expected)
                            x = reference.process (ch, x);
                        shaper.process (ch, run.data(), run.size());
                        double peak = 0.0, error = 0.0;
                        for (size_t i = 0; i < run.size(); ++i)
                        {
                            peak = std::max (peak, std::abs (expected[i]));
                            error = std::max (error, std::abs (run[i] - expected[i]));
                        }
                        // The error is taken relative to the run's own peak, so quiet runs are
                        // held as tightly as loud ones. An output of pure zeros has no peak to
                        // divide by and counts with its absolute error.
                        largestError = std::max (largestError, peak > 0.0 ? error / peak : error);
                    }
            EXPECT_LT (largestError, 1.0e-10) << "rate " << rate << ", wet " << wet;

            // Silence from rest.
            shaper.reset();
            std::vector<double> silence (300, 0.0);
            shaper.process (0, silence.data(), silence.size());
            EXPECT_EQ (*std::max_element (silence.begin(), silence.end()), 0.0);
            EXPECT_EQ (*std::min_element (silence.begin(), silence.end()), 0.0);
        }

    // A NaN still shows at the output, as it did.
    mazzel::DriveShaper shaper;
    shaper.setSampleRate (48000.0);
    shaper.wet = 0.5;
    double nan = std::numeric_limits<double>::quiet_NaN();
    // A run of one sample, in place. A clamp or a comparison in the block form could turn the NaN
    // into an ordinary number and so hide a broken input.
    shaper.process (0, &nan, 1);
    EXPECT_TRUE (std::isnan (nan));
}

namespace
{
/** The energy shelf as it was first written, dividing by 1 + g on every sample: the reference the
    shelf's run and per-sample forms are held to. */
struct ReferenceEnergyShelf
{
    double process (double in)
    {
        const auto g = mazzel::TptOnePole::gainFor (frequency, sampleRate);
        // One step of a trapezoidal one-pole low-pass: lp is the new output, and 2 lp - state is
        // the memory for the next sample. For a constant input both settle on that input, so the
        // low-pass has a gain of 1 at DC.
        const auto lp = (g * in + state) / (1.0 + g);
        state = 2.0 * lp - state;
        // The low shelf adds a share of the low-passed part, the high shelf a share of what is
        // left. For a constant input the low shelf therefore multiplies by 1 + gainMinusOne and
        // the high one by 1.
        return low ? in + gainMinusOne * lp : in + gainMinusOne * (in - lp);
    }

    bool low = true;
    double sampleRate = 48000.0, frequency = 1000.0, gainMinusOne = 0.0, state = 0.0;
};
} // namespace

TEST (MazzelDsp, TheEnergyShelfMatchesTheDividingForm)
{
    // Noise, a sine and silence in runs of several lengths, the frequency and gain changed between
    // runs and, on the per-sample path, the gain gliding within a run: each output within 1e-10 of
    // the largest output of its run, and silence from rest exactly 0.
    juce::Random random (23);
    for (const auto kind : {mazzel::EnergyShelf::Kind::low, mazzel::EnergyShelf::Kind::high})
        for (const auto rate : {44100.0, 96000.0})
            for (const auto perSample : {false, true})
            {
                mazzel::EnergyShelf shelf (kind);
                ReferenceEnergyShelf reference;
                reference.low = kind == mazzel::EnergyShelf::Kind::low;
                shelf.sampleRate = reference.sampleRate = rate;

                double largestError = 0.0;
                size_t run = 0;
                for (const auto signal : {0, 1, 2})
                    for (const auto runLength : {1, 64, 65, 1000})
                    {
                        // Four frequencies and three gains turn at different periods, so the
                        // twelve runs (three signals by four lengths) meet each pair once: run 5
                        // takes 700 Hz with a gain term of 3.0. At a rate of 44100 Hz, 30000 Hz is
                        // above half the rate and also covers the held cutoff.
                        shelf.frequency = reference.frequency = std::array{60.0, 700.0, 5000.0, 30000.0}[run % 4];
                        const auto gain = std::array{1.0, -0.5, 3.0}[run % 3];
                        shelf.gainMinusOne = reference.gainMinusOne = gain;
                        ++run;

                        std::vector<double> samples (static_cast<size_t> (runLength));
                        for (size_t i = 0; i < samples.size(); ++i)
                            samples[i] = signal == 0   ? 2.0 * random.nextDouble() - 1.0
                                         : signal == 1 ? 0.8 * std::sin (0.03 * static_cast<double> (i))
                                                       : 0.0;
                        auto expected = samples;
                        if (perSample)
                        {
                            for (size_t i = 0; i < samples.size(); ++i)
                            {
                                // The gain falls in a straight line to about half over the longest
                                // run: at i = 999 the factor is 1 - 999 / 2000 = 0.5005. Both
                                // forms get the new value before they take the sample.
                                const auto glide = gain * (1.0 - static_cast<double> (i) / 2000.0);
                                shelf.gainMinusOne = reference.gainMinusOne = glide;
                                expected[i] = reference.process (expected[i]);
                                samples[i] = shelf.process (samples[i]);
                            }
                        }
                        else
                        {
                            for (auto& x : expected)
                                x = reference.process (x);
                            // The run form takes one gain and one frequency for the whole run,
                            // which is why a gliding gain is tried only on the per-sample path.
                            shelf.process (samples.data(), samples.size());
                        }
                        double peak = 0.0, error = 0.0;
                        for (size_t i = 0; i < samples.size(); ++i)
                        {
                            peak = std::max (peak, std::abs (expected[i]));
                            error = std::max (error, std::abs (samples[i] - expected[i]));
                        }
                        largestError = std::max (largestError, peak > 0.0 ? error / peak : error);
                    }
                EXPECT_LT (largestError, 1.0e-10) << "rate " << rate << ", per sample " << perSample;

                // Silence from rest, at a gain that is not the identity.
                shelf.reset();
                shelf.gainMinusOne = 1.0;
                std::vector<double> silence (300, 0.0);
                if (perSample)
                    for (auto& x : silence)
                        x = shelf.process (x);
                else
                    shelf.process (silence.data(), silence.size());
                EXPECT_EQ (*std::max_element (silence.begin(), silence.end()), 0.0);
                EXPECT_EQ (*std::min_element (silence.begin(), silence.end()), 0.0);
            }
}

TEST (MazzelDsp, TheLimiterFedInRunsMatchesItFedSampleBySample)
{
    // The peak stage hands the limiter runs; it was first fed one sample at a time. A piece is idle
    // or not as a whole, so the two settle at rest a few samples apart, where the reduction is
    // below 1e-12: the outputs agree within 1e-11 of full scale, through limiting, release, rest
    // and a new peak.
    orvane::dynamics::BrumoLimiterChannel runs, single;
    for (auto* limiter : {&runs, &single})
    {
        // The rate goes in before the look-ahead and the release, whose times can only be turned
        // into samples with it. Both limiters get the same settings, so the way they are fed is
        // the only difference.
        limiter->sampleRate = 96000.0;
        limiter->setLookahead (5.0);
        limiter->setReleaseMilliseconds (40.0);
        limiter->ceiling = 0.98;
    }
    juce::Random random (3);
    std::vector<double> input (96000 * 2);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const auto t = static_cast<double> (i);
        // Loud for the first 30000 samples and again between 150000 and 160000. The 120000 quiet
        // ones in between last 1.25 s at 96000 Hz, many times the 40 ms release, so the limiters
        // come to rest before the new peak.
        const auto loud = i < 30000 || (i > 150000 && i < 160000);
        // Loud parts reach up to 3.5 and force limiting; quiet ones stay within 0.21, far below
        // the ceiling of 0.98.
        input[i] = (loud ? 3.0 : 0.2) * std::sin (0.03 * t) + (loud ? 0.5 : 0.01) * (2.0 * random.nextDouble() - 1.0);
    }
    auto fed = input;
    double largestError = 0.0;
    for (size_t start = 0, run = 0; start < fed.size(); ++run)
    {
        // Pieces of 256 and 77 take turns, so their borders move about relative to the signal. The
        // last one is cut to what remains: 576 pairs of 333 cover 191808 of the 192000 samples and
        // leave a piece of 192.
        const auto n = std::min<size_t> (run % 2 == 0 ? 256 : 77, fed.size() - start);
        runs.process (fed.data() + start, n);
        // The second limiter reads from the untouched input, because the first has already
        // overwritten its piece of fed.
        for (size_t i = start; i < start + n; ++i)
            largestError = std::max (largestError, std::abs (fed[i] - single.process (input[i])));
        start += n;
    }
    EXPECT_LT (largestError, 1.0e-11);
}

TEST (MazzelProcessor, AStereoBlockLimitsEachChannelAsItWouldAlone)
{
    // The peak stage runs both limiters side by side; each channel's output must be bit-identical to
    // that channel run through a mono instance: one side limiting while the other rests, silence, the
    // shelves gliding on, with and without true peak.
    for (const auto truePeak : {false, true})
    {
        const auto setUp = [truePeak] (Instance& instance, bool mono)
        {
            if (mono)
            {
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add (juce::AudioChannelSet::mono());
                layout.outputBuses.add (juce::AudioChannelSet::mono());
                ASSERT_TRUE (instance.processor.setBusesLayout (layout));
            }
            // This switches all sections off, so it has to come before the lines that turn the
            // shelves and true peak on for the test.
            setTransparent (instance);
            instance.set (Ids::TruePeak, truePeak ? 1.0f : 0.0f);
            instance.set (Ids::LowEnergyOn, 1.0f);
            instance.set (Ids::HighEnergyOn, 1.0f);
            setPlain (instance, Ids::InputGain, 12.0f);
            // 700 is also the block size of the runs below. It does not divide 48000: after 68
            // full blocks a last one of 400 samples remains, so a short block is compared as well.
            instance.prepare (700);
        };
        Instance stereo, left, right;
        setUp (stereo, false);
        setUp (left, true);
        setUp (right, true);

        constexpr int length = 48000;
        auto signal = signals::make (2, length);
        juce::Random random (11);
        for (int i = 0; i < length; ++i)
        {
            const auto noise = random.nextFloat() * 2.0f - 1.0f;
            // Integer division gives the stretch of 8000 samples and the remainder its kind: i =
            // 20000 is stretch 2, with the left silent. The six stretches run through the pattern
            // twice, so each side also starts limiting again after a rest.
            const auto stretch = i / 8000 % 3; // left loud, then both, then right alone
            signal.setSample (0, i, stretch == 2 ? 0.0f : 0.9f * std::sin (0.02f * static_cast<float> (i)));
            // After the 12 dB of gain the quiet noise stays near 0.04 and needs no limiting, while
            // the loud one reaches about 3.2 and does.
            signal.setSample (1, i, noise * (stretch == 0 ? 0.01f : 0.8f));
        }
        juce::AudioBuffer<float> leftAlone (1, length), rightAlone (1, length);
        // The channels are copied out before the stereo run, which replaces the signal with its
        // output.
        leftAlone.copyFrom (0, 0, signal, 0, 0, length);
        rightAlone.copyFrom (0, 0, signal, 1, 0, length);

        stereo.run (signal, 700);
        left.run (leftAlone, 700);
        right.run (rightAlone, 700);
        int leftDifferences = 0, rightDifferences = 0;
        for (int i = 0; i < length; ++i)
        {
            // The samples are compared for equality with no tolerance, and the differences are
            // counted, so a failure gives one number per side instead of a message for each
            // sample.
            leftDifferences += signal.getSample (0, i) != leftAlone.getSample (0, i) ? 1 : 0;
            rightDifferences += signal.getSample (1, i) != rightAlone.getSample (0, i) ? 1 : 0;
        }
        EXPECT_EQ (leftDifferences, 0) << (truePeak ? "true peak" : "sample peak");
        EXPECT_EQ (rightDifferences, 0) << (truePeak ? "true peak" : "sample peak");
        EXPECT_LT (signals::peak (signal), 1.0f);
        EXPECT_GT (signals::peak (signal), 0.9f) << "the limiters were working";
    }
}

TEST (MazzelProcessor, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    expectParameterChangesNeverStallTheAudio<Instance>();
}
