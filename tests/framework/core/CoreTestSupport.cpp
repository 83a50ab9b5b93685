/*
 * Builds what the core tests share: a parameter layout of three floats and two switches, and a
 * small set of embedded resources. The layout is returned by value, so each processor built from
 * it owns its parameters. The resources go into the process-wide index under a resource name and a
 * file name, and the tests later reach them by preset name.
 */
#include "CoreTestSupport.h"

#include "framework/core/ResourceIndex.h"

namespace orvane::test
{
juce::AudioProcessorValueTreeState::ParameterLayout makeGainLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Gain alone has a range that differs from 0..1, so a test must convert between dB and the
    // host's value: 0 dB is 0.5 there.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Gain", 1 }, "Gain",
                                                             juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Input", 1 }, "Input",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Output", 1 }, "Output",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "AutoGain", 1 }, "AutoGain", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "Bypass", 1 }, "Bypass", false));
    return layout;
}

void registerTestResources()
{
    static const char defaultPreset[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                        "<Parameters Preset=\"Default\">\r\n"
                                        "  <PARAM id=\"Gain\" value=\"3.0\"/>\r\n"
                                        "</Parameters>\r\n";
    static const char warmPreset[] = "<Parameters Preset=\"Warm\"><PARAM id=\"Gain\" value=\"-6.0\"/>"
                                     "<PARAM id=\"Input\" value=\"0.7\"/></Parameters>";
    // Stops inside an attribute, so the XML parser has to reject it.
    static const char brokenPreset[] = "<Parameters Preset=\"Broken\"><PARAM id=";
    // Static like the texts, because the index is handed a bare pointer into this block.
    static juce::MemoryBlock png;

    // The initialiser of a static runs once, so later calls add no second set of entries.
    static const bool registered = [&]
    {
        juce::Image image (juce::Image::ARGB, 4, 3, true);
        juce::MemoryOutputStream out (png, false);
        juce::PNGImageFormat().writeImageToStream (image, out);
        // Trims the block to the bytes written; getSize below would otherwise count spare
        // capacity.
        out.flush();

        auto* index = BinaryDataWrapper::getInstance();
        // The size leaves out the literal's closing zero byte.
        index->addEntry ({ "Default_preset", "Default.preset", defaultPreset, static_cast<int> (sizeof (defaultPreset) - 1) });
        index->addEntry ({ "Warm_preset", "Warm.preset", warmPreset, static_cast<int> (sizeof (warmPreset) - 1) });
        index->addEntry ({ "Broken_preset", "Broken.preset", brokenPreset, static_cast<int> (sizeof (brokenPreset) - 1) });
        index->addEntry ({ "Knob_png", "Knob.png", static_cast<const char*> (png.getData()), static_cast<int> (png.getSize()) });
        return true;
    }();
    juce::ignoreUnused (registered);
}
} // namespace orvane::test
