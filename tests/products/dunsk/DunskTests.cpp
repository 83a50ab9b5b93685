/*
 * Checks the Dunsk delay from its parameter list up to the finished plugin. Sound tests build an
 * Instance, set parameters, prepare it, run audio through it in place and compare with an
 * untouched copy, shifted by the latency the processor reports. Others reach into the chain and
 * drive the delay or the filters alone, against references computed sample by sample. Where a play
 * head is attached it has to be detached before it is destroyed, and where the exact echo position
 * matters the time glide first needs silence to settle.
 */
#include "products/dunsk/DunskEngine.h"
#include "products/dunsk/DunskParameters.h"
#include "products/dunsk/DunskProcessor.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NullTest.h"
#include "tests/support/ProcessingChecks.h"
#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"
#include "tests/support/StateBlob.h"

#include "framework/core/AppSettings.h"
#include "framework/effects/saturation/ShaperCurves.h"
#include "DunskBinaryData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::test;

namespace
{
using Instance = ProductInstance<dunsk::DunskDelayAudioProcessor>;

/** A play head that reports a tempo and a position, or nothing. */
struct TestPlayHead final : juce::AudioPlayHead
{
    // bpm and ppq are read afresh at each call, so a test can move the host on between two blocks
    // by writing to these fields.
    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty Optional is JUCE's way of saying that the host has no position to offer.
        if (!reports)
            return {};
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        return info;
    }
    bool reports = true;
    // The position counts quarter notes, so crossing a whole number is a new beat.
    double bpm = 120.0, ppq = 0.0;
};

/** Turns off everything around the delay: filters, drive, feedback; full wet. */
void isolateTheDelay (Instance& instance)
{
    // With RepeatsOn off an impulse gives one echo on each side, and with the filters and drive
    // off its peak stays where the delay time puts it.
    for (auto* id : {"LowPassOn", "HighPassOn", "DriveOn", "RepeatsOn"})
        instance.set (id, 0.0f);
    instance.set ("BlendAmount", 1.0f);
}

/** Dunsk's ping-pong loop in its first form, sample by sample on JUCE's delay lines and time
    glides: the reference the delay's block form is held to. Each block takes the delay's own
    settings (the time in samples, the repeats level and the switches); it starts from the delay's
    feedback gain as prepared. */
struct ReferencePingPong
{
    ReferencePingPong (double sampleRate, int delaySamples, float initialGain)
    {
        const juce::dsp::ProcessSpec mono{sampleRate, 512, 1};
        // prepare() clears the state of lines and glides, so the starting values further down have
        // to be set after it.
        for (auto* line : {&lineLeft, &lineRight})
            line->prepare (mono);
        for (auto* glide : {&glideLeft, &glideRight})
        {
            glide->setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
            glide->prepare (mono);
            // One hertz makes a change of delay time glide over seconds instead of jumping.
            glide->setCutoffFrequency (1.0);
        }
        // The glides start at their targets, half the time on the left and the full time on the
        // right. From 0 they would sweep through shorter delays first.
        glideLeft.reset (delaySamples * 0.5);
        glideRight.reset ((double)delaySamples);
        // The ramp is counted in calls of getNextValue(): 0.05 * 48000 = 2400 of them. process()
        // makes two calls a sample, so a level change takes 1200 samples, or 25 ms.
        gain.reset ((int)std::floor (0.05 * sampleRate));
        gain.setCurrentAndTargetValue (initialGain);
    }

    // The cut to 0 lies at -100 dB, far below the Repeats range: at its low end of -48 dB the gain
    // is still about 0.004.
    static float gainOf (float db) { return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f; }

    void process (juce::AudioBuffer<float>& buffer, int delaySamples, float repeatsDb, float width, bool timeOn,
                  bool repeatsOn, float drive)
    {
        const auto g = gainOf (repeatsDb);
        // A new target starts a ramp from the present gain, while an unchanged one must not
        // disturb a ramp under way.
        if (!juce::approximatelyEqual (g, gain.getTargetValue()))
            gain.setTargetValue (g);
        // Dividing by the curve's value at drive keeps an input of 1 at about 1 whatever the
        // drive. The drive must not be 0, as the curve's value there is the divisor.
        const auto clip = [drive] (float x)
        {
            const auto u = juce::jlimit (-1.0e5f, 1.0e5f, drive * x);
            // Multiplying by the reciprocal can round differently from a plain division, and the
            // comparison with this loop is bit for bit.
            return orvane::waveshapers::padeTanh (u) * (1.0f / orvane::waveshapers::padeTanh (drive));
        };
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        constexpr auto longest = 768000.0f;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The feedback comes from the previous sample, which adds one sample to each trip
            // round the loop. It is added on the left and subtracted on the right, so repeats
            // entering the right line are inverted.
            const auto xL = left[i] + feedbackLeft;
            const auto xR = right[i] - feedbackRight;
            // The glides move on for each sample even with TimeOn off, so switching it on again
            // finds them where they would have been anyway.
            const auto dL = glideLeft.processSample (0, delaySamples * 0.5);
            const auto dR = glideRight.processSample (0, (double)delaySamples);
            // Each line is written before it is read, so a delay of n samples returns the input
            // exactly n samples later and a delay of 0 returns the sample just pushed.
            lineLeft.pushSample (0, xL);
            lineRight.pushSample (0, xR);
            // The limit equals the capacity given to the lines, so a longer request reads the
            // oldest sample available.
            const auto eL = lineLeft.popSample (0, juce::jlimit (0.0f, longest, (float)dL));
            const auto eR = lineRight.popSample (0, juce::jlimit (0.0f, longest, (float)dR));
            const auto yL = clip (orvane::waveshapers::fexp2 (eL));
            const auto yR = clip (orvane::waveshapers::fexp2 (eR));
            // With TimeOn off the input stays in the buffer untouched. The lines have already
            // taken their sample, the gain ramp stands still and both feedback values keep their
            // last state.
            if (!timeOn)
                continue;
            // Width only affects the left output: at 1 it is the left echo alone, at 0 it equals
            // the right output, and the right output carries yR throughout.
            const auto outL = width * yL + (1.0f - width) * yR;
            left[i] = outL;
            right[i] = yR;
            // The left line gets the right echo and the right line the left output after the width
            // mix. Each line takes its own step of the gain ramp, the left one first, so swapping
            // the lines changes the bits. With repeats off no step is taken and the ramp waits.
            feedbackLeft = repeatsOn ? yR * gain.getNextValue() : 0.0f;
            feedbackRight = repeatsOn ? outL * gain.getNextValue() : 0.0f;
        }
    }

    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> lineLeft{768000}, lineRight{768000};
    juce::dsp::FirstOrderTPTFilter<double> glideLeft, glideRight;
    juce::SmoothedValue<float> gain;
    float feedbackLeft = 0.0f, feedbackRight = 0.0f;
};

/** The index of the largest magnitude of a channel from `from` on. */
int loudestSample (const juce::AudioBuffer<float>& buffer, int channel, int from = 0)
{
    // Of several equal peaks the first one wins, and an all-silent stretch returns `from` itself.
    int best = from;
    for (int i = from; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}

/** Runs silence long enough for the 1 Hz time glide to settle (about 3 s), then an impulse, and
    returns the following `length` samples. */
juce::AudioBuffer<float> impulseAfterSettling (Instance& instance, int length, float amplitude = 0.25f)
{
    // After 3 s a 1 Hz glide has about e^-18.8 of its distance left, far less than one sample.
    // Measuring earlier would find the echo at a time still on the move.
    instance.runSilence (3.0);
    auto buffer = signals::make (2, length);
    signals::impulse (buffer, 0, amplitude);
    instance.run (buffer);
    return buffer;
}
} // namespace

//==============================================================================
TEST (DunskParameters, ListOrderDefaultsFlagsAndSteps)
{
    // Defaults are normalised: Repeats at 0.5 is -3 dB, and SyncTime at 0.9 is entry 9 of 0 to 10.
    // Time and the two filter frequencies have skewed ranges, so their defaults are converted from
    // plain values. The order of the rows is part of the check, so a new parameter needs its row
    // in the right place.
    Instance instance;
    const ParameterRow rows[] = {
        {"Bypass", "Bypass", true, false, 0.0f, 1.0f},
        {"Sync", "Sync", true, false, 0.0f},
        {"DriveOn", "DriveOn", true, false, 1.0f},
        {"Drive", "Drive", true, false, 0.0f, 0.01f},
        {"RepeatsOn", "RepeatsOn", true, false, 1.0f},
        {"Repeats", "Repeats", true, false, 0.5f, 0.1f},
        {"PingPongWidth", "PingPongWidth", true, false, 1.0f, 0.01f},
        {"TimeOn", "TimeOn", true, false, 1.0f},
        {"Time", "Time", true, false, instance.parameter ("Time").convertTo0to1 (150.0f), 0.1f},
        {"SyncTime", "SyncTime", true, false, 0.9f},
        {"LowPassOn", "LowPassOn", true, false, 1.0f},
        {"LowPassFreq", "LowPassFreq", true, false, instance.parameter ("LowPassFreq").convertTo0to1 (1000.0f), 1.0f},
        {"HighPassOn", "HighPassOn", true, false, 1.0f},
        {"HighPassFreq", "HighPassFreq", true, false, instance.parameter ("HighPassFreq").convertTo0to1 (60.0f), 1.0f},
        {"RandomOn", "RandomOn", false, true, 0.0f},
        {"RandomSpeed", "RandomSpeed", false, true, 0.5f, 1.0f},
        {"BlendAmount", "BlendAmount", true, false, 1.0f, 0.01f},
        {"OutGain", "OutGain", true, false, 0.5f, 0.1f},
    };
    expectParameterList (instance, rows, 0);

    // The skewed ranges put these values at the middle of their knobs.
    const struct
    {
        const char* id;
        float centre, skew;
    } centres[] = {{"Time", 400.0f, 0.31923568f},
                   {"LowPassFreq", 600.0f, 0.20769739f},
                   {"HighPassFreq", 600.0f, 0.29509869f},
                   {"Repeats", -3.0f, 10.740053f}};
    // The skew follows from the centre as log (0.5) / log ((centre - low) / (high - low)). For
    // Time, from 1 to 3500 with its centre at 400, that is log (0.5) / log (399 / 3499), about
    // 0.3192.
    for (const auto& row : centres)
    {
        EXPECT_NEAR (instance.parameter (row.id).convertFrom0to1 (0.5f), row.centre, 0.05f) << row.id;
        EXPECT_NEAR (instance.parameter (row.id).getNormalisableRange().skew, row.skew, 1.0e-5f) << row.id;
    }
    // The cast to a reference throws if SyncTime is no longer a choice parameter, so the test
    // fails there instead of reading a wrong type.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (instance.parameter ("SyncTime")).choices, dunsk::syncTimeChoices());
    EXPECT_EQ (dunsk::syncTimeChoices().size(), 11);
}

TEST (DunskParameters, ValueTexts)
{
    // These are the texts a host sees, and they differ from the editor's boxes: 150 mSec here, 150
    // ms there. The random speed is reversed in both, so the plain value 2000 reads 100 mSec.
    Instance instance;
    const struct
    {
        const char* id;
        float plain;
        const char* text;
    } rows[] = {
        {"Repeats", 0.0f, "100%"},          {"Repeats", -3.0f, "50%"},          {"Repeats", -48.0f, "0%"},
        {"Time", 1.05f, "1 mSec"},          {"Time", 150.0f, "150 mSec"},       {"RandomSpeed", 1050.0f, "1050 mSec"},
        {"RandomSpeed", 100.0f, "2000 mSec"}, {"RandomSpeed", 2000.0f, "100 mSec"}, {"PingPongWidth", 1.0f, "width: 100%"},
        {"OutGain", -10.8f, "-10.8 dB"},    {"LowPassFreq", 1000.0f, "1000 Hz"}, {"Drive", 0.63f, "63%"},
        {"Bypass", 1.0f, "On"},             {"Sync", 0.0f, "Off"},               {"SyncTime", 10.0f, "1 bar"},
        {"BlendAmount", 0.5f, "50%"},
    };
    for (const auto& row : rows)
    {
        auto& parameter = instance.parameter (row.id);
        // getText() expects a normalised value, so the plain one is converted first, and 64 is the
        // longest text asked for.
        EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (row.plain), 64), row.text) << row.id << " " << row.plain;
    }
}

//==============================================================================
TEST (DunskProcessor, ConstructionEndsInTheCleanDefaultPreset)
{
    Instance instance;
    auto& plugin = instance.plugin();
    auto& processor = instance.processor;

    EXPECT_EQ (processor.getName(), "Dunsk");
    EXPECT_EQ (plugin.state->state.getProperty ("Name").toString(), "Default");
    EXPECT_FALSE (plugin.presetManager->dirty.load());
    EXPECT_EQ (plugin.presetManager->getFactoryPresetNames(), dunsk::factoryPresetTitles());
    EXPECT_EQ (dunsk::factoryPresetTitles().size(), 16);
    EXPECT_TRUE (plugin.setupFaults.isEmpty()) << plugin.setupFaults.joinIntoString ("; ");
    EXPECT_TRUE (orvane::getUserDocumentsFolder().getChildFile ("Orvane Tulpex").getChildFile ("Dunsk").isDirectory());
    EXPECT_EQ (processor.getBypassParameter(), nullptr)
        << "\"Bypass\" is an ordinary host parameter: a preset storing it never overrides a host's bypass";
    // Before it is prepared the delay counts at 44100 Hz, so 150 ms is 6615 samples and not the
    // 7200 it becomes at 48000.
    EXPECT_EQ (plugin.chain->delay.delaySamples.load(), static_cast<int> (150.0 / 1000.0 * 44100.0))
        << "the first delay time comes from the Default values";

    // The fresh instance reports exactly what "Default" stores.
    Instance loaded;
    ASSERT_TRUE (loaded.plugin().presetManager->loadPreset ("Default"));
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->paramID;
        EXPECT_FLOAT_EQ (loaded.value (ranged->paramID), ranged->getDefaultValue()) << ranged->paramID;
    }

    int size = 0;
    ASSERT_NE (DunskBinaryData::getNamedResource ("Default_preset", size), nullptr);
    // The exact byte count pins the embedded preset, so an edit to it has to come with a new
    // number here.
    EXPECT_EQ (size, 784);
}

TEST (DunskProcessor, BusLayoutsAcceptMonoAndStereoOutputsOnly)
{
    Instance instance;
    using Set = juce::AudioChannelSet;
    const struct
    {
        Set in, out;
        bool accepted;
    } rows[] = {{Set::mono(), Set::mono(), true},       {Set::mono(), Set::stereo(), true},
                {Set::stereo(), Set::stereo(), true},   {Set::stereo(), Set::mono(), false},
                {Set::stereo(), Set::create5point1(), false}};
    for (const auto& row : rows)
    {
        // checkBusesLayoutSupported() only asks and leaves the instance's own layout alone, so one
        // instance serves all the rows.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        EXPECT_EQ (instance.processor.checkBusesLayoutSupported (layout), row.accepted)
            << row.in.getDescription() << " -> " << row.out.getDescription();
    }
}

TEST (DunskPresets, EveryFactoryPresetLoadsSetsItsTitleAndSounds)
{
    Instance instance;
    // Long enough for the longest preset time (2.9 s), low and high enough for the darkest and
    // the brightest filter settings.
    auto input = signals::make (2, 4 * 48000);
    // Each signal helper fills its own buffer, and the two sines are then added: 150 Hz gets
    // through a dark low pass, 1500 Hz through a high high pass.
    auto high = input;
    signals::sine (input, 150.0, Instance::rate, 0.2f);
    signals::sine (high, 1500.0, Instance::rate, 0.2f);
    for (int ch = 0; ch < 2; ++ch)
        input.addFrom (ch, 0, high, ch, 0, input.getNumSamples());

    for (const auto& title : dunsk::factoryPresetTitles())
    {
        // Switched on before each load, so that a preset which does not store RandomOn can be seen
        // to leave it alone.
        instance.set ("RandomOn", 1.0f);
        ASSERT_TRUE (instance.plugin().presetManager->loadPreset (title)) << title;
        EXPECT_EQ (instance.plugin().state->state.getProperty ("Name").toString(), title);
        EXPECT_FALSE (instance.plugin().presetManager->dirty.load()) << title;

        int size = 0;
        // Spaces and dots become underscores and other signs are dropped, as in the generated
        // resource names: "Dark ping pong in space" becomes Dark_ping_pong_in_space_preset.
        auto resourceName = juce::String (title).replaceCharacters (" .", "__").retainCharacters (
                                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") +
                            "_preset";
        // A C++ identifier cannot start with a digit, so such a name carries a leading underscore.
        if (juce::CharacterFunctions::isDigit (resourceName[0]))
            resourceName = "_" + resourceName;
        const auto* data = DunskBinaryData::getNamedResource (resourceName.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << title;
        // The stored text is searched with the quotes included, so a longer name that merely
        // contains RandomOn does not count.
        const auto names = juce::String::fromUTF8 (data, size).contains ("\"RandomOn\"");
        if (!names)
        {
            EXPECT_TRUE (instance.isOn ("RandomOn")) << title << ": a preset without RandomOn keeps it";
        }
        // Switched off again before rendering, so the preset is heard with its own values and not
        // with random ones.
        instance.set ("RandomOn", 0.0f);
        expectSoundsFiniteWithinTenfold (instance, input, title);
    }

    ASSERT_TRUE (instance.plugin().presetManager->loadPreset ("Dark ping pong in space"));
    EXPECT_NEAR (plainOf (instance, "OutGain"), -10.8f, 1.0e-4f);
    EXPECT_NEAR (plainOf (instance, "Time"), 1806.1f, 1.0e-3f);
    EXPECT_EQ (plainOf (instance, "SyncTime"), 10.0f);
}

TEST (DunskProcessor, StateRoundTripAndDamagedBlobs)
{
    Instance source;
    // Values away from the defaults are needed here, because a restore that did nothing would go
    // unnoticed with default ones.
    setPlain (source, "Time", 777.0f);
    setPlain (source, "OutGain", 7.4f);
    expectStateRoundTrip (source, allParameterIds (source.processor));
    expectParametersRootedStateRestores (source, allParameterIds (source.processor));
    expectDamagedStatesChangeNothing (source, "Time");
}

TEST (DunskProcessor, RestoringAStateStartsAtItsOutputGainWithoutAFade)
{
    Instance source;
    setPlain (source, "OutGain", 7.4f);
    juce::MemoryBlock blob;
    source.processor.getStateInformation (blob);

    Instance target;
    // The target gets its own settings and runs before the restore, so the state arrives in an
    // instance already at work and not in a fresh one.
    isolateTheDelay (target);
    target.set ("BlendAmount", 0.0f);
    target.set ("TimeOn", 0.0f);
    target.prepare();
    target.runSilence (0.2);
    target.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    EXPECT_NEAR (plainOf (target, "OutGain"), 7.4f, 1.0e-4f);

    // The restore brings back the whole Default-like state of the source: make it a plain path.
    isolateTheDelay (target);
    target.set ("BlendAmount", 0.0f);
    target.set ("TimeOn", 0.0f);
    target.runSilence (0.2);
    auto buffer = signals::make (2, 512);
    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, 0.1f), buffer.setSample (1, i, 0.1f);
    target.run (buffer);
    const auto latency = target.processor.getLatencySamples();
    // 0.1 is far below the limiter's level of about 0.5, so the ratio shows the output gain alone:
    // 10^0.37 is about 2.34. Reading 10 samples past the latency steps clear of the leading edge.
    EXPECT_NEAR (buffer.getSample (0, latency + 10) / 0.1f, std::pow (10.0f, 0.37f), 0.01f)
        << "the first block after the restore runs at 10^(7.4 / 20)";
}

//==============================================================================
TEST (DunskProcessor, LatencyAndTheBypassedPathDelayedByIt)
{
    for (const auto rate : {44100.0, 48000.0, 88200.0})
    {
        Instance instance;
        instance.processor.setRateAndBufferSizeDetails (rate, 512);
        instance.processor.prepareToPlay (rate, 512);
        // 2.5 ms, cut to whole samples: 110 at 44100 Hz, 120 at 48000 and 220 at 88200. Rounding
        // instead would give 221 at the last rate.
        const auto expected = static_cast<int> (rate * 0.0025);
        EXPECT_EQ (instance.processor.getLatencySamples(), expected) << rate;
        EXPECT_EQ (instance.plugin().limiter.getLookaheadSamples(), expected) << rate;
    }

    Instance instance;
    instance.prepare();
    instance.set ("Bypass", 1.0f);
    auto input = signals::make (2, 4096);
    signals::noise (input, 3, 0.5f);
    // run() overwrites its buffer, so a copy is processed and the input stays for the comparison.
    auto output = input;
    const auto metersBefore = instance.plugin().outputMeter.left.load();
    instance.run (output);
    EXPECT_TRUE (compareDelayed (input, output, 120).within (0.0f)) << "the input, delayed by the reported 120 samples";
    EXPECT_EQ (instance.plugin().outputMeter.left.load(), metersBefore) << "bypassed, the meters keep their values";
}

TEST (DunskProcessor, BlendZeroIsTheDryInputThroughTheLimiterAndGain)
{
    Instance instance;
    instance.set ("BlendAmount", 0.0f);
    instance.prepare();
    instance.runSilence (0.2);
    auto input = signals::make (2, 8192);
    signals::sine (input, 440.0, Instance::rate, 0.25f);
    // A peak of 0.25 stays below the limiter's level of about 0.5, so the limiter adds its delay
    // but no gain change.
    auto output = input;
    instance.run (output);
    EXPECT_TRUE (compareDelayed (input, output, instance.processor.getLatencySamples()).within (1.0e-5f));
}

TEST (DunskDelay, EchoTimesFreeAndSyncedAtTwoTempi)
{
    {
        Instance instance;
        isolateTheDelay (instance);
        instance.prepare();
        auto out = impulseAfterSettling (instance, 12000);
        const auto latency = instance.processor.getLatencySamples();
        // The latency is added because the limiter holds back the whole output, echoes included.
        // 150 ms at 48000 Hz is 7200 samples.
        EXPECT_EQ (loudestSample (out, 0), latency + 3600) << "left echo at half of 150 ms";
        EXPECT_EQ (loudestSample (out, 1), latency + 7200) << "right echo at 150 ms";
    }

    for (const auto bpm : {120.0, 90.0})
    {
        // Each fraction is a share of a four-beat bar. At 120 BPM a bar is 96000 samples, so entry
        // 6 gives 24000, while at 90 BPM a bar is 128000 and the same entry gives 32000.
        const struct
        {
            int syncTime;
            double fraction;
        } notes[] = {{6, 0.25}, {7, 0.375}, {4, 0.125}};
        for (const auto& note : notes)
        {
            Instance instance;
            TestPlayHead head;
            head.bpm = bpm;
            instance.processor.setPlayHead (&head);
            isolateTheDelay (instance);
            instance.set ("Sync", 1.0f);
            setPlain (instance, "SyncTime", static_cast<float> (note.syncTime));
            instance.prepare();
            const auto expected = static_cast<int> (static_cast<float> (48000.0 * 4.0 / (bpm / 60.0) * note.fraction));
            auto out = impulseAfterSettling (instance, expected + 4000);
            EXPECT_EQ (instance.plugin().chain->delay.delaySamples.load(), expected) << bpm << " " << note.syncTime;
            EXPECT_NEAR (loudestSample (out, 1), instance.processor.getLatencySamples() + expected, 1)
                << bpm << " BPM, note " << note.syncTime;
            // The head was declared after the instance and so is destroyed first. Detaching it
            // keeps the processor from holding a pointer to a dead object.
            instance.processor.setPlayHead (nullptr);
        }
    }
}

TEST (DunskDelay, SyncedTimesFollowTheNoteTableAndTheLongestLine)
{
    Instance instance;
    auto& delay = instance.plugin().chain->delay;
    instance.processor.prepareToPlay (44100.0, 512);
    instance.set ("Sync", 1.0f);
    // The numbers belong to 120 BPM at 44100 Hz, where a bar is 88200 samples. Entry 0 is a 32nd
    // of that, 2756.25, cut to 2756, and entry 9 is three quarters, 66150.
    const struct
    {
        int index, samples;
    } rows[] = {{6, 22050}, {7, 33075}, {10, 88200}, {0, 2756}, {9, 66150}};
    for (const auto& row : rows)
    {
        setPlain (instance, "SyncTime", static_cast<float> (row.index));
        EXPECT_EQ (delay.delaySamples.load(), row.samples) << row.index;
    }

    setPlain (instance, "Time", 700.0f);
    EXPECT_EQ (delay.delaySamples.load(), 66150) << "Time changes nothing while synced";
    instance.set ("Sync", 0.0f);
    EXPECT_EQ (delay.delaySamples.load(), static_cast<int> (0.7 * 44100.0)) << "Sync off brings back Time at once";

    // "1 bar" at 20 BPM and 96 kHz asks for 1,152,000 samples; the lines hold 768,000.
    instance.processor.prepareToPlay (96000.0, 512);
    // No play head is attached, so the tempo is written directly, and before Sync and SyncTime are
    // set, which is when the time is worked out again.
    instance.plugin().chain->hostTempoBpm = 20.0;
    instance.set ("Sync", 1.0f);
    setPlain (instance, "SyncTime", 10.0f);
    // delaySamples keeps the full request although the lines are shorter, so the block that
    // follows has to cope with a time past their end.
    EXPECT_EQ (delay.delaySamples.load(), 1152000);
    auto buffer = signals::make (2, 512);
    signals::noise (buffer, 5, 0.5f);
    instance.run (buffer);
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST (DunskDelay, TwoInstancesAtDifferentTempiKeepTheirOwnTimes)
{
    Instance first, second;
    TestPlayHead slow, fast;
    slow.bpm = 60.0;
    fast.bpm = 150.0;
    first.processor.setPlayHead (&slow);
    second.processor.setPlayHead (&fast);
    for (auto* instance : {&first, &second})
    {
        instance->set ("Sync", 1.0f);
        setPlain (*instance, "SyncTime", 6.0f);
        instance->prepare();
    }
    // The two instances take turns, so a tempo kept in common would be overwritten by the other
    // one before the next round.
    for (int round = 0; round < 3; ++round)
    {
        first.runSilence (0.02);
        second.runSilence (0.02);
    }
    // Entry 6 is one beat: 48000 samples at 60 BPM and 48000 * 60 / 150 = 19200 at 150 BPM.
    EXPECT_EQ (first.plugin().chain->delay.delaySamples.load(), 48000);
    EXPECT_EQ (second.plugin().chain->delay.delaySamples.load(), 19200);
    first.processor.setPlayHead (nullptr);
    second.processor.setPlayHead (nullptr);
}

TEST (DunskDelay, TheFeedbackCrossesAndAlternatesOnAnImpulse)
{
    Instance instance;
    isolateTheDelay (instance);
    // isolateTheDelay() has switched the repeats off, so this has to come after it.
    instance.set ("RepeatsOn", 1.0f);
    // 0 dB feeds the echoes back at a gain of 1, which keeps the second ones large enough to
    // check.
    setPlain (instance, "Repeats", 0.0f);
    setPlain (instance, "Time", 100.0f); // 4800 samples right, 2400 left
    instance.prepare();
    auto out = impulseAfterSettling (instance, 20000, 0.4f);
    const auto l = instance.processor.getLatencySamples();

    // The right output at 4800 feeds the left line, and the left output at 2400 feeds the right
    // line inverted: both second echoes arrive one sample after 2400 + 4800.
    const auto at = [&] (int channel, int sample) { return out.getSample (channel, l + sample); };
    EXPECT_GT (at (0, 2400), 0.05f) << "first left echo";
    EXPECT_GT (at (1, 4800), 0.05f) << "first right echo";
    EXPECT_LT (std::abs (at (1, 2400)), 1.0e-4f) << "no left echo on the right channel";
    EXPECT_LT (std::abs (at (0, 7200)), 1.0e-3f);
    EXPECT_LT (std::abs (at (1, 7200)), 1.0e-3f);
    EXPECT_GT (at (0, 7201), 0.01f) << "the right echo came back on the left";
    EXPECT_LT (at (1, 7201), -0.01f) << "the right line's feedback is inverted";
}

TEST (DunskDelay, TheBlockFormGivesTheSampleBySampleLoopsOutputBitForBit)
{
    // Times longer than a block run as loops over the block, shorter ones sample by sample; both
    // must give exactly what the first form gave, through switches and repeats changes, on noise
    // and on the silence after it.
    struct Case
    {
        float timeMs;
        int blockSize;
    };
    // At 48000 Hz the left and right times are 3600 and 7200 samples for 150 ms, 192 and 384 for 8
    // ms, 48 and 96 for 2 ms. So the blocks are shorter than both times in the first two cases,
    // longer than both in the third, and between them in the last.
    for (const auto c : {Case{150.0f, 512}, Case{8.0f, 100}, Case{8.0f, 512}, Case{2.0f, 64}})
    {
        SCOPED_TRACE (testing::Message() << c.timeMs << " ms in blocks of " << c.blockSize);
        Instance instance;
        setPlain (instance, "Time", c.timeMs);
        setPlain (instance, "Repeats", -3.0f);
        instance.set ("RepeatsOn", 1.0f);
        instance.processor.prepareToPlay (Instance::rate, 512);
        auto& chain = *instance.plugin().chain;
        auto& delay = chain.delay;
        const auto value = [&] (const juce::String& id) { return instance.plugin().state->getRawParameterValue (id)->load(); };
        // Built after the settings and the prepare, so the reference starts from the time and the
        // feedback gain the delay itself starts from.
        ReferencePingPong reference (Instance::rate, delay.delaySamples.load(), delay.engine.getCurrentFeedbackGain());

        // The events overlap on purpose of the short case: with 64-sample blocks the 1200-sample
        // level ramp begun at block 10 is still running when TimeOn goes off at block 20. Noise
        // stops at block 40, and the last 20 blocks run on silence.
        for (int blockIndex = 0; blockIndex < 60; ++blockIndex)
        {
            if (blockIndex == 10)
                setPlain (instance, "Repeats", -9.0f); // a ramp of the feedback level
            if (blockIndex == 20)
                instance.set ("TimeOn", 0.0f);
            if (blockIndex == 24)
                instance.set ("TimeOn", 1.0f);
            if (blockIndex == 30)
                instance.set ("RepeatsOn", 0.0f);
            if (blockIndex == 34)
                instance.set ("RepeatsOn", 1.0f);

            auto buffer = signals::make (2, c.blockSize);
            if (blockIndex < 40)
                signals::noise (buffer, blockIndex + 1, 0.4f);
            // Copied before the delay runs, as both forms work in place and need the same input.
            auto expected = buffer;
            juce::dsp::AudioBlock<float> block (buffer);
            delay.process (juce::dsp::ProcessContextReplacing<float> (block));
            // The reference gets the settings of this very block, read after the changes above,
            // with the switches turned from plain values into booleans at 0.5.
            reference.process (expected, delay.delaySamples.load(), value ("Repeats"), value ("PingPongWidth"),
                               value ("TimeOn") >= 0.5f, value ("RepeatsOn") >= 0.5f, delay.engine.getDriveSteepness());

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i))
                        << "block " << blockIndex << ", channel " << ch << ", sample " << i;
        }
    }
}

TEST (DunskDelay, WidthTimeOnAndMonoBlocksFollowTheirRules)
{
    dunsk::DunskDelayChain* chain = nullptr;
    Instance instance;
    chain = instance.plugin().chain.get();
    auto& delay = chain->delay;
    // The delay is prepared and run directly, so no filter, blend or limiter touches the result
    // and no latency has to be allowed for.
    delay.prepare ({48000.0, 512, 2});
    setPlain (instance, "TimeOn", 0.0f);
    auto buffer = signals::make (2, 512);
    signals::noise (buffer, 9, 0.5f);
    const auto input = buffer;
    // The block is a view of the buffer's memory: filling the buffer with new noise below also
    // refills the block.
    juce::dsp::AudioBlock<float> block (buffer);
    delay.process (juce::dsp::ProcessContextReplacing<float> (block));
    EXPECT_TRUE (compareDelayed (input, buffer, 0).within (0.0f)) << "TimeOn off passes the input";

    // Repeats switched off mid-stream: once the lines have played out, silence in gives silence out.
    setPlain (instance, "TimeOn", 1.0f);
    setPlain (instance, "PingPongWidth", 1.0f);
    // 10 ms is 480 samples, so the four silent blocks, 2048 samples, are long enough to empty both
    // lines.
    setPlain (instance, "Time", 10.0f);
    delay.prepare ({48000.0, 512, 2});
    signals::noise (buffer, 4, 0.5f);
    delay.process (juce::dsp::ProcessContextReplacing<float> (block));
    setPlain (instance, "RepeatsOn", 0.0f);
    for (int round = 0; round < 4; ++round)
    {
        // process() has written its output into the block, so it must be cleared each round or the
        // echoes would go in again as input.
        block.clear();
        delay.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    // The larger of the maximum and the negated minimum is the peak magnitude over both channels.
    EXPECT_LT (juce::jmax (block.findMinAndMax().getEnd(), -block.findMinAndMax().getStart()), 1.0e-6f)
        << "no offset is left in the lines";
    setPlain (instance, "RepeatsOn", 1.0f);

    // Width 0: both outputs carry the right echo.
    setPlain (instance, "PingPongWidth", 0.0f);
    delay.process (juce::dsp::ProcessContextReplacing<float> (block));
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << i;
}

TEST (DunskFilters, BandsFollowTheirSwitchesAndHoldTheCutBelowNyquist)
{
    Instance instance;
    auto& filters = instance.plugin().chain->filters;
    // The cut sits at 1.425 times the knob's value, which for 12000 Hz is 17100. That fits below
    // Nyquist at 44100 Hz but not at 32000, where Nyquist is 16000, so the second rate needs the
    // frequency held down.
    for (const auto rate : {44100.0, 32000.0})
    {
        instance.processor.prepareToPlay (rate, 512);
        setPlain (instance, "LowPassFreq", 12000.0f);
        // No block runs here that would bring the redesign about, so the test calls it by hand
        // before reading any response.
        filters.design();
        EXPECT_LT (filters.highCut.getSettings().frequency, 0.62f * 12000.0f * 3.0f);
        EXPECT_TRUE (std::isfinite (filters.highCut.magnitudeAt (1000.0)));
        EXPECT_NEAR (filters.highCut.magnitudeAt (1000.0), 1.0, 0.01) << rate;
    }

    instance.processor.prepareToPlay (48000.0, 512);
    setPlain (instance, "LowPassFreq", 1000.0f);
    setPlain (instance, "HighPassFreq", 100.0f);
    filters.design();
    // Each bump is read at its own knob's frequency, where a peak reaches its full gain: 4.86 dB
    // is a factor of about 1.75 and 0.5 dB about 1.06.
    EXPECT_NEAR (filters.highBump.magnitudeAt (1000.0), std::pow (10.0, 4.86 / 20.0), 1.0e-3);
    EXPECT_NEAR (filters.lowBump.magnitudeAt (100.0), std::pow (10.0, 0.5 / 20.0), 1.0e-3);
    EXPECT_LT (filters.highCut.magnitudeAt (4000.0), 1.0e-3) << "a steep cut above 1425 Hz";
    EXPECT_LT (filters.lowCut.magnitudeAt (30.0), 1.0e-3) << "a steep cut below 62 Hz";
    EXPECT_NEAR (filters.lowCut.magnitudeAt (1000.0), 1.0, 0.01) << "eight of the nine sections ripple a little";

    setPlain (instance, "HighPassOn", 0.0f);
    setPlain (instance, "LowPassOn", 0.0f);
    EXPECT_TRUE (filters.needsUpdate.load()) << "a change marks the set for redesign";
    auto buffer = signals::make (2, 512);
    signals::noise (buffer, 2, 0.5f);
    const auto input = buffer;
    juce::dsp::AudioBlock<float> block (buffer);
    // The pending redesign is done within process(), which is why the flag is clear afterwards.
    filters.process (juce::dsp::ProcessContextReplacing<float> (block));
    EXPECT_FALSE (filters.needsUpdate.load());
    EXPECT_TRUE (compareDelayed (input, buffer, 0).within (0.0f)) << "both switches off pass the block";
}

TEST (DunskFilters, AStereoBandRunsBothChannelsAsThePlainDoubleRecursionDid)
{
    // The reference: each channel sample by sample through every section in double precision
    // (transposed direct form II), rounded to float after the last; the block form must give the
    // same bits for both cuts and a peak, on noise, on silence after it, and for an odd block.
    for (const auto type : {0, 3, 1})
    {
        dunsk::FilterBand band;
        band.prepare ({48000.0, 512, 2});
        dunsk::FilterBandSettings settings;
        settings.bypass = false;
        settings.type = type;
        // Type 0 cuts below its frequency, type 3 above it, and type 1 is the peak. 62 and 1425 Hz
        // are where the cuts lie for knobs at 100 and 1000 Hz.
        settings.frequency = type == 0 ? 62.0f : 1425.0f;
        settings.quality = type == 1 ? 0.7f : 7.0f;
        settings.gainDb = 4.86f;
        band.setParameters (settings);
        // The cuts run eight sections in a row and the peak just one, so the reference has to pick
        // its coefficients by type.
        const auto sections = type == 1 ? 1 : 8;
        ASSERT_EQ (band.getNumCutSections(), type == 1 ? 0 : 8);
        const auto section = [&] (int s) -> const auto& { return type == 1 ? band.getPeakSection() : band.getCutSection (s); };

        // One state for each section of each channel, starting at zero and kept from block to
        // block, as the band's own states must be.
        std::array<std::array<orvane::filters::BiquadState, 8>, 2> states{};
        for (int blockIndex = 0; blockIndex < 12; ++blockIndex)
        {
            // Block 5, the last with noise, has 333 samples, an odd count that leaves a remainder
            // if samples are taken in groups.
            auto buffer = signals::make (2, blockIndex == 5 ? 333 : 512);
            if (blockIndex < 6)
                signals::noise (buffer, blockIndex + 1, 0.5f);
            auto expected = buffer;
            for (int ch = 0; ch < 2; ++ch)
            {
                auto* samples = expected.getWritePointer (ch);
                for (int i = 0; i < expected.getNumSamples(); ++i)
                {
                    // The value stays in double through all the sections. Rounding to float
                    // between them would change the last bits.
                    double x = samples[i];
                    for (int s = 0; s < sections; ++s)
                        x = orvane::filters::processBiquad (section (s), states[(size_t)ch][(size_t)s], x);
                    samples[i] = static_cast<float> (x);
                }
                // Done once a block and not once a sample, after the channel's last sample, so the
                // cleaned states are what the next block starts from.
                for (auto& state : states[(size_t)ch])
                    state.sanitise();
            }

            juce::dsp::AudioBlock<float> block (buffer);
            band.process (juce::dsp::ProcessContextReplacing<float> (block));
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i))
                        << "type " << type << ", block " << blockIndex << ", channel " << ch << ", sample " << i;
        }
    }
}

//==============================================================================
TEST (DunskLimiter, CeilingAndChannelOrderAt88k2)
{
    Instance instance;
    // The rate is set on the processor before anything is prepared, so 2.5 ms comes out as 220
    // samples and not the 120 of the usual rate.
    instance.processor.setRateAndBufferSizeDetails (88200.0, 512);
    instance.set ("BlendAmount", 0.0f);
    instance.processor.prepareToPlay (88200.0, 512);
    const auto latency = instance.processor.getLatencySamples();
    EXPECT_EQ (latency, 220);

    // Full scale on the left, a quiet different sine on the right: the left is held at -6 dBFS,
    // the right comes out on the right, delayed as reported, scaled by the same gain.
    auto input = signals::make (2, 88200);
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        input.setSample (0, i, std::sin (2.0f * juce::MathConstants<float>::pi * 100.0f * static_cast<float> (i) / 88200.0f));
        input.setSample (1, i, 0.1f * std::sin (2.0f * juce::MathConstants<float>::pi * 1234.0f * static_cast<float> (i) / 88200.0f));
    }
    auto output = input;
    instance.run (output);
    float leftPeak = 0.0f;
    // Only the second half is measured, when the limiter has had half a second to settle. The
    // level expected is 10^(-6 / 20), about 0.5012.
    for (int i = 44100; i < 88200; ++i)
        leftPeak = juce::jmax (leftPeak, std::abs (output.getSample (0, i)));
    EXPECT_NEAR (leftPeak, 0.5012f, 0.005f);

    double correlation = 0.0, other = 0.0;
    // Starting at 44100 also keeps i - latency inside the input. The sines differ in frequency, so
    // their product sums to almost nothing unless the output matches that channel.
    for (int i = 44100; i < 88200; ++i)
    {
        correlation += output.getSample (1, i) * input.getSample (1, i - latency);
        other += output.getSample (1, i) * input.getSample (0, i - latency);
    }
    EXPECT_GT (correlation, 10.0 * std::abs (other)) << "the right channel stays right";

    // +6 dB after the limiter brings full scale back to about 1.
    setPlain (instance, "OutGain", 6.0f);
    // The untouched input is copied again, since the first output is already limited. The gain
    // follows the limiter, so the peak is 0.5012 * 1.995, about 1.
    auto louder = input;
    instance.run (louder);
    float peak = 0.0f;
    for (int i = 44100; i < 88200; ++i)
        peak = juce::jmax (peak, std::abs (louder.getSample (0, i)));
    EXPECT_NEAR (peak, 1.0f, 0.02f);
}

TEST (DunskProcessor, MonoInToStereoOut)
{
    Instance instance;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout has to be in place before prepare(), which sets up the processing for the
    // channels it finds.
    ASSERT_TRUE (instance.processor.setBusesLayout (layout));
    isolateTheDelay (instance);
    instance.prepare();

    instance.runSilence (3.0);
    auto buffer = signals::make (2, 12000);
    signals::impulse (buffer, 0, 0.25f);
    // If this channel were read as input, its steady 0.7 would drown the small impulse and the
    // loudest right sample would not be the echo at 7200.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (1, i, 0.7f); // whatever the host leaves in the unused channel
    instance.run (buffer);
    const auto latency = instance.processor.getLatencySamples();
    EXPECT_EQ (loudestSample (buffer, 0), latency + 3600);
    EXPECT_EQ (loudestSample (buffer, 1), latency + 7200) << "the mono input reaches both lines";
    EXPECT_TRUE (signals::allFinite (buffer));
}

TEST (DunskRandom, MovesWithinItsRangesWithoutAllocatingAndReachesTheHostOffTheAudioThread)
{
    Instance instance;
    instance.set ("RandomOn", 1.0f);
    // The range is reversed, so the top value 2000 stands for 2100 - 2000 = 100 ms, or 4800
    // samples.
    setPlain (instance, "RandomSpeed", 2000.0f); // a step every 100 ms
    instance.prepare();
    auto buffer = signals::make (2, 512);
    juce::MidiBuffer midi;

    for (int round = 0; round < 12; ++round)
    {
        {
            // The guard covers the random steps as well as the audio, so drawing new values must
            // not allocate either. Its scope ends before the parameters are updated.
            AllocationGuard guard;
            for (int b = 0; b < 10; ++b) // about 107 ms
            {
                signals::noise (buffer, round * 10 + b, 0.2f);
                instance.processor.processBlock (buffer, midi);
            }
            EXPECT_EQ (guard.allocations(), 0u) << round;
        }
        // The engine played the step's values at once; the parameters take the same values later.
        const auto& chain = *instance.plugin().chain;
        const auto playedTime = chain.played[dunsk::timeTarget].load();
        EXPECT_EQ (chain.delay.delaySamples.load(), static_cast<int> (playedTime / 1000.0 * Instance::rate)) << round;
        // Called here directly, outside processBlock(), so the test need not wait for the message
        // loop to pass the values on to the parameters.
        instance.plugin().applyRandomValues();

        const auto within = [&] (const char* id, float low, float high)
        {
            const auto v = plainOf (instance, id);
            EXPECT_GE (v, low - 1.0e-4f) << id;
            EXPECT_LE (v, high + 1.0e-4f) << id;
        };
        const std::pair<const char*, dunsk::RandomTarget> moved[] = {
            {"HighPassFreq", dunsk::highPassTarget}, {"LowPassFreq", dunsk::lowPassTarget},
            {"Time", dunsk::timeTarget},             {"PingPongWidth", dunsk::widthTarget},
            {"Repeats", dunsk::repeatsTarget},       {"Drive", dunsk::driveTarget}};
        // The engine's value and the parameter must agree, or the host would show something other
        // than what is heard.
        for (const auto& [id, target] : moved)
            EXPECT_NEAR (plainOf (instance, id), chain.played[target].load(), 1.0e-3f) << id << " as the engine plays";
        within ("HighPassFreq", 60.0f, 1299.0f);
        within ("LowPassFreq", 700.0f, 9999.0f);
        within ("Time", 100.0f, 1349.0f);
        within ("Repeats", -25.0f, 0.0f);
        within ("Drive", 0.1f, 0.89f);
    }
    // 12 rounds of 10 blocks of 512 samples are 61440 samples, and a step every 4800 makes 12.8 of
    // them. One either way is allowed for where the first step falls.
    EXPECT_GE (instance.plugin().randomSteps.load(), 11);
    EXPECT_LE (instance.plugin().randomSteps.load(), 13);

    // Synced: no Time, width or repeats draw; the host standing still takes no step.
    Instance synced;
    TestPlayHead head;
    synced.processor.setPlayHead (&head);
    synced.set ("RandomOn", 1.0f);
    synced.set ("Sync", 1.0f);
    setPlain (synced, "SyncTime", 6.0f);
    setPlain (synced, "Time", 321.0f);
    synced.prepare();
    // The position stays at 0 throughout, so 200 ms pass without a beat although the head reports
    // that it is playing.
    for (int b = 0; b < 20; ++b)
        synced.runSilence (0.01);
    EXPECT_EQ (synced.plugin().randomSteps.load(), 0) << "position constant: no steps";
    // Each round goes to the middle of a beat and then just past the next one: 0.5 and 1.01, then
    // 1.5 and 2.01. Only the second move crosses a whole number, so eight rounds make eight steps.
    for (int beat = 1; beat <= 8; ++beat)
    {
        head.ppq = beat - 0.5;
        synced.runSilence (0.01);
        head.ppq = beat + 0.01;
        synced.runSilence (0.01);
    }
    EXPECT_EQ (synced.plugin().randomSteps.load(), 8) << "one step per quarter note";
    // Gives the message loop time to deliver any waiting parameter change, so that finding Time
    // unchanged means none was sent.
    pumpMessages (100);
    EXPECT_NEAR (plainOf (synced, "Time"), 321.0f, 0.05f);
    synced.processor.setPlayHead (nullptr);
}

TEST (DunskProcessor, EveryAudioShapeIsHandled)
{
    // Half dry: the echoes of the default 150 ms come later than the check's few blocks.
    Instance instance;
    instance.set ("BlendAmount", 0.5f);
    instance.prepare();
    // The accepted shapes match the bus layout test: a mono output is taken only with a mono
    // input.
    expectEveryAudioShapeIsHandled (instance.processor,
        { .monoToMono = true, .stereoToStereo = true, .monoToStereo = true, .stereoToMono = false });
}

TEST (DunskProcessor, AFreshInstanceStartsAsItGoesOn)
{
    expectAFreshInstanceStartsAsItGoesOn<Instance>();
}

TEST (DunskBundle, LoadsRendersAndRestoresItsStateInTheHost)
{
    // The 18 parameters and the bypass the VST3 wrapper adds, since "Bypass" is not the host's.
    expectBundleRendersInHost ("Dunsk", "OutGain=0.25", {"parameters: 19", "OutGain = -9.0 dB"});
}

TEST (DunskProcessor, ParameterMovesAndPresetLoadsNeverStallTheAudioThread)
{
    // The check gets only the instance type and so makes its own instance, apart from the ones
    // used above.
    expectParameterChangesNeverStallTheAudio<Instance>();
}
