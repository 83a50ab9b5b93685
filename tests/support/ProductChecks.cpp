#include "tests/support/ProductChecks.h"
#include "tests/support/PanelChecks.h"

#include "framework/identifiers/ChainIds.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestPaths.h"

namespace orvane::test
{
std::vector<juce::MemoryBlock> damagedStateBlobs (const juce::MemoryBlock& good)
{
    std::vector<juce::MemoryBlock> blobs;
    blobs.emplace_back();                                    // empty
    blobs.emplace_back ("VC2!", 4);                          // header only
    blobs.emplace_back ("VC2!\x05", 5);                      // a cut length field
    blobs.emplace_back (good.getData(), good.getSize() / 2); // truncated
    blobs.push_back (StateBlob::writeRaw (0x12345678, 20, "<Properties/>"));       // wrong magic
    blobs.push_back (StateBlob::writeRaw (0x12345678, 20, "<Properties/>       ")); // wrong magic, padded
    blobs.emplace_back ("VC2!\x00\x00\x00\x00<Properties/>", 21);                // a zero length field
    {
        juce::MemoryOutputStream zeroLength; // a zero length field, the text with its zero byte
        zeroLength.writeInt (static_cast<int> (StateBlob::magic));
        zeroLength.writeInt (0);
        zeroLength.write ("<Properties/>", 14);
        blobs.push_back (zeroLength.getMemoryBlock());
    }
    blobs.emplace_back ("VC2!\x10\x00\x00\x00<Properties", 20);                 // unclosed, length past the end
    blobs.push_back (StateBlob::writeRaw (StateBlob::magic, 10, "<Properties"));   // unclosed
    for (const auto length : {500u, 900u, 5000u})                                  // length past the end
        blobs.push_back (StateBlob::writeRaw (StateBlob::magic, length, "<Properties/>"));
    blobs.push_back (StateBlob::writeRaw (StateBlob::magic, 12, "not xml text"));
    blobs.push_back (StateBlob::writeRaw (StateBlob::magic, 12, "not xml at all"));
    blobs.push_back (StateBlob::write (juce::XmlElement ("SomethingElse")));     // another tree
    return blobs;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end)
{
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
    return juce::Decibels::gainToDecibels (buffer.getRMSLevel (channel, start, length), -200.0f);
}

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
        auto gates = false;
        for (auto* effect : plugin.chain->effects)
            gates = gates || (effect != nullptr && effect->getOnMacroIndex() == i + 1);
        if (gates)
            sections.push_back ({sw->paramID, sw->get() ? 1.0f : 0.0f, sw->get() ? 0.0f : 1.0f});
    }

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
    EXPECT_EQ (constrainer->getMinimumWidth(), design.width / 2) << when;
    EXPECT_EQ (constrainer->getMinimumHeight(), design.height / 2) << when;
    EXPECT_EQ (constrainer->getMaximumWidth(), design.width * 2) << when;
    EXPECT_EQ (constrainer->getMaximumHeight(), design.height * 2) << when;
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), static_cast<double> (design.width) / design.height) << when;
    EXPECT_TRUE (editor.isResizable()) << when;
}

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
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return;
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    EXPECT_NE (editor.getPeer(), nullptr);
    pumpMessages (120);
    editor.removeFromDesktop();
}

void expectFrameMarkerAt (const juce::Image& snapshot, int x, int y, int frame)
{
    EXPECT_EQ (frameMarkerAt (snapshot, x, y), frame) << "at " << x << ", " << y;
}

juce::String expectBundleRendersInHost (const juce::String& productName, const juce::String& setting,
                                        const juce::StringArray& expectedLines)
{
    const auto bundle = productBundle();
    EXPECT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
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
    EXPECT_GT (out.getSize(), 1000);
    out.deleteFile();
    return output;
}
} // namespace orvane::test
