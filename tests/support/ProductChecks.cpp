/*
 * Checks a product from the outside: the states and editor sizes it may be handed, what its
 * processor puts out for awkward input, and how its bundle behaves in a host run. Some functions
 * only supply cases or measurements (state blobs, stored sizes, section switches, levels) and
 * leave the expectations to their callers. The audio sweep goes from layout to sample rate to
 * block size, then feeds bad blocks, with good ones after them to flush the latency. The host
 * checks need the bundle on disk and judge the host's exit code and printed text; the render check
 * also reads the rendered file.
 */
#include "tests/support/ProductChecks.h"
#include "tests/support/PanelChecks.h"

#include "framework/identifiers/ChainIds.h"

#include "tests/support/AllocationGuard.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestPaths.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orvane::test
{
// Only the truncated case is cut from `good`, which should therefore be a real saved state; the
// others are built from literals.
std::vector<juce::MemoryBlock> damagedStateBlobs (const juce::MemoryBlock& good)
{
    std::vector<juce::MemoryBlock> blobs;
    blobs.emplace_back();                                    // empty
    blobs.emplace_back ("VC2!", 4);                          // header only
    blobs.emplace_back ("VC2!\x05", 5);                      // a cut length field
    blobs.emplace_back (good.getData(), good.getSize() / 2); // truncated
    blobs.push_back (StateBlob::writeRaw (0x12345678, 20, "<Properties/>"));       // wrong magic
    blobs.push_back (StateBlob::writeRaw (0x12345678, 20, "<Properties/>       ")); // wrong magic, padded
    // The size is given because the literal holds zero bytes: 4 of magic, 4 of length and 13 of
    // text make 21, which leaves out the closing zero byte.
    blobs.emplace_back ("VC2!\x00\x00\x00\x00<Properties/>", 21);                // a zero length field
    {
        juce::MemoryOutputStream zeroLength; // a zero length field, the text with its zero byte
        zeroLength.writeInt (static_cast<int> (StateBlob::magic));
        zeroLength.writeInt (0);
        zeroLength.write ("<Properties/>", 14);
        blobs.push_back (zeroLength.getMemoryBlock());
    }
    // The length field says 16, but only 12 bytes follow it: 11 of text and the literal's closing
    // zero byte.
    blobs.emplace_back ("VC2!\x10\x00\x00\x00<Properties", 20);                 // unclosed, length past the end
    blobs.push_back (StateBlob::writeRaw (StateBlob::magic, 10, "<Properties"));   // unclosed
    for (const auto length : {500u, 900u, 5000u})                                  // length past the end
        blobs.push_back (StateBlob::writeRaw (StateBlob::magic, length, "<Properties/>"));
    blobs.push_back (StateBlob::writeRaw (StateBlob::magic, 12, "not xml text"));
    blobs.push_back (StateBlob::writeRaw (StateBlob::magic, 12, "not xml at all"));
    blobs.push_back (StateBlob::write (juce::XmlElement ("SomethingElse")));     // another tree
    return blobs;
}

// Measures the largest jump between neighbouring samples over all channels, with `end` exclusive.
// A range that is empty after clamping gives 0. A NaN difference never replaces the maximum, so
// finiteness is a separate question for the caller.
float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    // Each step looks back one sample, so the first usable index is 1. A later start still
    // includes the jump into it from the sample before.
    start = std::max (start, 1);
    end = std::min (end, buffer.getNumSamples());
    float largest = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        for (int i = start; i < end; ++i)
            largest = std::max (largest, std::abs (data[i] - data[i - 1]));
    }
    return largest;
}

float levelDb (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    // Silence reads as -200 dB instead of the default floor of -100 dB, so very quiet signals can
    // still be told apart.
    return juce::Decibels::gainToDecibels (buffer.getRMSLevel (channel, start, length), -200.0f);
}

// Lists switch moves as a parameter id, its present normalised value and the value to move to. The
// values are read at the time of the call, so the list goes stale once a listed parameter changes.
// A plugin without chain or state gives an empty list.
std::vector<SectionSwitch> sectionSwitchesOf (CommonOrvanePlugin& plugin)
{
    std::vector<SectionSwitch> sections;
    if (plugin.chain == nullptr || plugin.state == nullptr)
        return sections;

    for (int i = 0; i < plugin.switchParameters.size(); ++i)
    {
        auto* sw = plugin.switchParameters[i];
        if (sw == nullptr || sw->paramID == ChainIds::Bypass.toString())
            continue;
        // A switch is listed only if some effect is tied to it. Effects count switches from 1, so
        // the switch at index 0 belongs to effects whose on-macro index is 1.
        auto gates = false;
        for (auto* effect : plugin.chain->effects)
            gates = gates || (effect != nullptr && effect->getOnMacroIndex() == i + 1);
        if (gates)
            sections.push_back ({sw->paramID, sw->get() ? 1.0f : 0.0f, sw->get() ? 0.0f : 1.0f});
    }

    // A choice parameter gives one entry for every choice except the present one. With four
    // choices and index 1 in force, the entries go from 1/3 to 0, 2/3 and 1. Ids that name no
    // choice parameter are skipped by the cast.
    for (const auto& id : plugin.switchParameterIds)
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (plugin.state->getParameter (id)))
            for (int index = 0; index < choice->choices.size(); ++index)
                if (index != choice->getIndex())
                    sections.push_back ({id, choice->convertTo0to1 (static_cast<float> (choice->getIndex())), choice->convertTo0to1 (static_cast<float> (index))});
    return sections;
}

void expectHalfToTwiceLimits (juce::AudioProcessorEditor& editor, EditorSize design, const std::string& when)
{
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr) << when;
    // The halves are integer divisions, so an odd design size rounds down: 401 allows 200.
    EXPECT_EQ (constrainer->getMinimumWidth(), design.width / 2) << when;
    EXPECT_EQ (constrainer->getMinimumHeight(), design.height / 2) << when;
    EXPECT_EQ (constrainer->getMaximumWidth(), design.width * 2) << when;
    EXPECT_EQ (constrainer->getMaximumHeight(), design.height * 2) << when;
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), static_cast<double> (design.width) / design.height) << when;
    EXPECT_TRUE (editor.isResizable()) << when;
}

// Halving rounds both sides down, so the width that fits the halved height can differ from the
// halved width; the larger one is returned. For 500 by 401 the halves are 250 and 200, the ratio
// gives 200 * 1.247 = 249, and the result is 250.
int smallestWidthAtDesignRatio (EditorSize design)
{
    const auto ratio = static_cast<double> (design.width) / design.height;
    return juce::jmax (design.width / 2, juce::roundToInt ((design.height / 2) * ratio));
}

// Each row holds a stored width, a stored height and the expected size as a multiple of the design
// size. A factor of 0 marks a pair that gives no usable size. An empty optional stands for a value
// that isn't stored, unlike a stored "0".
std::vector<StoredSizeCase> storedSizeCases (EditorSize design)
{
    const auto text = [] (int pixels) { return std::optional<juce::String> (juce::String (pixels)); };
    const auto none = std::optional<juce::String>();

    return {
        {"800", none, 0.0},                    // no height
        {none, "800", 0.0},                    // no width
        {"0", "0", 0.0},                       //
        {"-500", "-650", 0.0},                 // negative
        {"abc", "def", 0.0},                   // not numbers
        {"nan", "nan", 0.0},                   //
        {"inf", "inf", 0.0},                   //
        {"1e999", "1e999", 0.0},               // not finite once read
        {text (design.width), "0", 0.0},       // one good value is not enough
        {"100000", "100000", 2.0},             // far too large: the largest size
        {"100000", text (design.height), 1.0}, // off the ratio: the largest size of the ratio inside it
        {"1", "1", 0.5},                       // far too small: the smallest size
        {text (design.width * 3 / 2), text (design.height * 3 / 2), 1.5}, // a good size is taken
    };
}

void expectOpensInAWindow (juce::Component& editor)
{
    // Without a DISPLAY variable this returns with nothing checked, so such a run says nothing
    // about the window.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return;
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    EXPECT_NE (editor.getPeer(), nullptr);
    // The window's first paint and resize events arrive as messages, so the loop runs while the
    // editor is still on the desktop.
    pumpMessages (120);
    editor.removeFromDesktop();
}

void expectFrameMarkerAt (const juce::Image& snapshot, int x, int y, int frame)
{
    EXPECT_EQ (frameMarkerAt (snapshot, x, y), frame) << "at " << x << ", " << y;
}

namespace
{
/** What one block of the sweep carries. */
enum class Input
{
    noise,
    denormals, ///< noise scaled into the denormal range
    nan,       ///< noise with NaN every few samples
    infinities ///< noise with +Inf and -Inf every few samples
};

const char* describe (Input input)
{
    switch (input)
    {
        case Input::noise: return "noise";
        case Input::denormals: return "denormals";
        case Input::nan: return "NaN";
        case Input::infinities: return "infinities";
    }
    return "";
}

/** Fills the input channels (the first `inputs`) with the input kind, and the channels past them,
    which carry no input, with NaN. */
void fill (juce::AudioBuffer<float>& buffer, Input input, juce::int64 seed, int inputs)
{
    signals::noise (buffer, seed, 0.3f);
    // A processor that reads a channel without input, or leaves it unwritten as an output, lets
    // this NaN through to the finiteness check.
    for (int ch = inputs; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), std::numeric_limits<float>::quiet_NaN(),
                                           buffer.getNumSamples());
    for (int ch = 0; ch < std::min (inputs, buffer.getNumChannels()); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Noise of at most 0.3 becomes at most 3e-40, well below the smallest normal float
            // (about 1.2e-38). NaN lands on samples 3, 10, 17 and so on; infinities land on 1, 6,
            // 11, 16 with the sign alternating, starting positive.
            if (input == Input::denormals)
                data[i] *= 1.0e-39f;
            else if (input == Input::nan && i % 7 == 3)
                data[i] = std::numeric_limits<float>::quiet_NaN();
            else if (input == Input::infinities && i % 5 == 1)
                data[i] = (i % 10 == 1 ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
        }
    }
}

/** One block through the processor; expects no allocation. */
void runBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, const juce::String& where)
{
    juce::MidiBuffer midi;
    // The guard starts after the MIDI buffer exists and is read before anything else runs, so the
    // count covers processBlock alone.
    AllocationGuard guard;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (guard.allocations(), 0u) << where;
}

// Runs one layout at one rate through a single prepareToPlay. Nothing is reset between blocks, so
// damage left in filters or delays by one block shows in the later ones.
void sweepOneShape (juce::AudioProcessor& processor, int inputs, int outputs, double rate)
{
    constexpr int prepared = 256;
    // JUCE processes in place, so the buffer needs room for whichever side has more channels.
    const auto channels = std::max (inputs, outputs);
    const auto shape = juce::String (inputs) + " in, " + juce::String (outputs) + " out at " + juce::String (rate) + " Hz";
    // prepareToPlay doesn't store the rate and block size in the processor itself; this call does,
    // so getSampleRate and getBlockSize answer correctly during preparation.
    processor.setRateAndBufferSizeDetails (rate, prepared);
    processor.prepareToPlay (rate, prepared);
    juce::int64 seed = 1;

    // The sizes include an empty block, odd lengths and one of 589 samples, more than twice the
    // 256 announced to prepareToPlay.
    for (const auto size : { 0, 1, 7, 33, 255, prepared, 2 * prepared + 77 })
    {
        auto buffer = signals::make (channels, size);
        fill (buffer, Input::noise, ++seed, inputs);
        runBlock (processor, buffer, shape + ", " + juce::String (size) + " samples");
        EXPECT_TRUE (signals::allFinite (buffer)) << shape << ", " << size << " samples";
    }

    // After a bad block, the samples already inside the product come out over its latency; the
    // block after that is finite and carries the noise again, on every output channel.
    const auto flushBlocks = (processor.getLatencySamples() + prepared - 1) / prepared;
    for (const auto input : { Input::denormals, Input::nan, Input::infinities })
    {
        const auto where = shape + " after " + describe (input);
        auto bad = signals::make (channels, prepared);
        fill (bad, input, ++seed, inputs);
        runBlock (processor, bad, where);
        // Denormals are finite numbers, so their own block must already come out finite. After NaN
        // or infinities only the block that follows the flush is judged.
        if (input == Input::denormals)
        {
            EXPECT_TRUE (signals::allFinite (bad)) << where;
        }

        // The count is the latency in blocks, rounded up: 300 samples take 2 blocks of 256, and no
        // latency takes none.
        for (int i = 0; i < flushBlocks; ++i)
        {
            auto flush = signals::make (channels, prepared);
            fill (flush, Input::noise, ++seed, inputs);
            runBlock (processor, flush, where);
        }
        auto next = signals::make (channels, prepared);
        fill (next, Input::noise, ++seed, inputs);
        runBlock (processor, next, where);
        EXPECT_TRUE (signals::allFinite (next)) << where;
        // Finite output alone would also pass if the product had muted itself for good, so each
        // output must carry signal again.
        for (int ch = 0; ch < outputs; ++ch)
            EXPECT_GT (signals::rms (next, ch), 1.0e-4f) << where << ": output channel " << ch << " stays silent";
    }
}
} // namespace

// Compares the layouts the processor accepts with the expected ones and sweeps each accepted one
// at seven sample rates. The layout is restored at the end, but the processor stays prepared for
// the last sweep, so a caller that processes audio afterwards has to prepare it again.
void expectEveryAudioShapeIsHandled (juce::AudioProcessor& processor, AcceptedLayouts accepted)
{
    using Set = juce::AudioChannelSet;
    struct Row
    {
        Set in, out;
        bool accepted;
        const char* name;
    };
    const Row rows[] = {
        { Set::mono(), Set::mono(), accepted.monoToMono, "mono in, mono out" },
        { Set::stereo(), Set::stereo(), accepted.stereoToStereo, "stereo in, stereo out" },
        { Set::mono(), Set::stereo(), accepted.monoToStereo, "mono in, stereo out" },
        { Set::stereo(), Set::mono(), accepted.stereoToMono, "stereo in, mono out" },
    };

    const auto original = processor.getBusesLayout();
    for (const auto& row : rows)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (row.in);
        layout.outputBuses.add (row.out);
        // Refusals are checked as well: accepting a layout that the caller expects to be rejected
        // fails too.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), row.accepted) << row.name;
        if (! row.accepted)
            continue;
        // A layout can be reported as supported and still fail to apply. Sweeping then would run
        // the wrong channel counts, so the row is skipped after the failure.
        if (! processor.setBusesLayout (layout))
        {
            ADD_FAILURE() << row.name << ": accepted, but the processor could not be set to it";
            continue;
        }
        SCOPED_TRACE (row.name);
        for (const auto rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
            sweepOneShape (processor, row.in.size(), row.out.size(), rate);
    }
    EXPECT_TRUE (processor.setBusesLayout (original));
}

namespace
{
/** The host writes its render as 32-bit float, so a sample above full scale keeps its value: the
    file's peak must be the output peak the host reports ("peak out: 18.0 dB", to its tenth of a dB). */
void expectRenderHoldsThePeakTheHostReports (const juce::File& file, const juce::String& output)
{
    juce::WavAudioFormat wav;
    // The reader takes over the released stream; the true flag has the stream deleted as well when
    // the file can't be read as WAV.
    const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        ADD_FAILURE() << "the render " << file.getFullPathName() << " is no WAV file";
        return;
    }
    // Integer samples would clip at full scale, so a reported peak of 18 dB (a gain of about 7.9)
    // could not survive in the file.
    EXPECT_TRUE (reader->usesFloatingPointData && reader->bitsPerSample == 32)
        << "the render is written with " << reader->bitsPerSample << (reader->usesFloatingPointData ? "-bit float" : "-bit integers");

    std::vector<juce::Range<float>> levels (reader->numChannels);
    reader->readMaxLevels (0, reader->lengthInSamples, levels.data(), static_cast<int> (reader->numChannels));
    float peak = 0.0f;
    // The lowest sample is negated so that both directions count: a channel running from -0.9 to
    // 0.7 has a peak of 0.9.
    for (const auto& level : levels)
        peak = std::max ({peak, -level.getStart(), level.getEnd()});

    const auto reported = output.fromFirstOccurrenceOf ("peak out: ", false, false).upToFirstOccurrenceOf (" dB", false, false);
    ASSERT_TRUE (reported.isNotEmpty()) << output;
    // A silent render is reported as text that can't be compared as a number, so it is matched
    // against a peak of exactly 0.
    if (reported == "-inf")
        EXPECT_EQ (peak, 0.0f) << "the host reports a silent render";
    else
        EXPECT_NEAR (juce::Decibels::gainToDecibels (peak), reported.getFloatValue(), 0.051)
            << "the file's peak is " << peak << ", the host reports " << reported << " dB";
}
} // namespace

// Renders through the bundle in the host and returns the host's printed text, so callers can check
// more of it. The result is empty when the bundle is missing.
juce::String expectBundleRendersInHost (const juce::String& productName, const juce::String& setting,
                                        const juce::StringArray& expectedLines)
{
    const auto bundle = productBundle();
    EXPECT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
    // ASSERT macros need a function that returns void, so the missing bundle is reported by the
    // expectation above and the function left by hand.
    if (!bundle.isDirectory())
        return {};
    EXPECT_EQ (bundle.getFileName(), productName + ".vst3");

    const auto out = juce::File::createTempFile (".wav");
    juce::String output;
    const auto code = runHost ({bundle.getFullPathName(), "--preset", "Default", "--list", "--check-state", "--set",
                                setting, "--output", out.getFullPathName()},
                               output);
    EXPECT_EQ (code, 0) << output;
    EXPECT_TRUE (output.contains ("plugin: " + productName)) << output;
    EXPECT_TRUE (output.contains ("state: round trip ok")) << output;
    for (const auto& line : expectedLines)
        EXPECT_TRUE (output.contains (line)) << line << "\n" << output;
    EXPECT_TRUE (out.existsAsFile());
    // A WAV header alone takes only some tens of bytes, so this size shows that audio was written.
    EXPECT_GT (out.getSize(), 1000);
    // The reader is closed when this returns, which lets the file be deleted next. A failed
    // assertion inside leaves only that helper, so the deletion still happens.
    expectRenderHoldsThePeakTheHostReports (out, output);
    out.deleteFile();
    return output;
}

// Has the host run the given number of life cycles in one call; a non-zero exit code fails the
// check, and the host's whole output is shown.
void expectInstanceLifecyclesInHost (const juce::String& productName, int cycles)
{
    const auto bundle = productBundle();
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
    EXPECT_EQ (bundle.getFileName(), productName + ".vst3");

    juce::String output;
    const auto code = runHost ({bundle.getFullPathName(), "--lifecycles", juce::String (cycles)}, output);
    EXPECT_EQ (code, 0) << output;
    EXPECT_TRUE (output.contains ("lifecycles: " + juce::String (cycles))) << output;
}
} // namespace orvane::test
