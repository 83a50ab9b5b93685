/*
 * Supplies fixtures for widget tests: a processor with a known set of parameters, pictures drawn
 * in code, and helpers for snapshots and mouse events. registerKitResources has to run before a
 * widget looks one of the pictures up by name. The strips are painted with frameColour, and
 * frameOfColour turns a pixel taken from a snapshot back into a frame number, which lets a test
 * tell which frame a widget drew.
 */
#include "KitTestSupport.h"

#include "tests/support/TestMouse.h"
#include "tests/support/TestResources.h"

#include <cstring>

namespace orvane::test
{
namespace
{
// The ranges are linear, so a normalised value is a plain proportion: Gain -6 becomes (-6 + 24) /
// 48 = 0.375.
juce::AudioProcessorValueTreeState::ParameterLayout makeKitLayout()
{
    using Float = juce::AudioParameterFloat;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<Float> (juce::ParameterID{"Gain", 1}, "Gain",
                                         juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
    layout.add (std::make_unique<Float> (juce::ParameterID{"Freq", 1}, "Freq",
                                         juce::NormalisableRange<float> (20.0f, 20000.0f), 1000.0f));
    layout.add (std::make_unique<Float> (juce::ParameterID{"Time", 1}, "Time",
                                         juce::NormalisableRange<float> (0.0f, 1000.0f), 250.0f));
    layout.add (std::make_unique<Float> (juce::ParameterID{"Mix", 1}, "Mix",
                                         juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    layout.add (std::make_unique<Float> (juce::ParameterID{"Drive", 1}, "Drive",
                                         juce::NormalisableRange<float> (0.0f, 10.0f), 0.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"Switch", 1}, "Switch", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"Bypass", 1}, "Bypass", false));
    return layout;
}

// Stacks the frames downwards, frame i starting at row i * frameRows. The image starts out
// cleared, so spare rows at the end stay transparent. With 101 frames of 40 rows and 7 spare rows
// the height is 4047, which integer division by 40 still turns into 101.
juce::Image strip (int width, int frames, int frameRows, int spareRows)
{
    juce::Image image (juce::Image::ARGB, width, frames * frameRows + spareRows, true);
    juce::Graphics g (image);
    for (int i = 0; i < frames; ++i)
    {
        g.setColour (frameColour (i));
        g.fillRect (0, i * frameRows, width, frameRows);
    }
    return image;
}

juce::Image plain (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

KitProcessor::KitProcessor()
    : TestProcessor ("Kit", BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      state (*this, nullptr, "Properties", makeKitLayout()) {}

// The id must be one that makeKitLayout adds, as the looked-up pointer is used straight away.
void KitProcessor::setPlain (const juce::String& id, float value)
{
    auto* parameter = state.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float KitProcessor::getPlain (const juce::String& id)
{
    auto* parameter = state.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// Frames 0 to 255 get distinct opaque colours. The casts wrap beyond that: frame 256 has the
// colour of frame 0.
juce::Colour frameColour (int frame)
{
    return juce::Colour (static_cast<juce::uint8> (frame), static_cast<juce::uint8> (255 - frame), 40);
}

// Picks the smallest sum of red and green differences; blue and alpha are not compared. On a tie
// the lower frame wins, so red 11 with green 245 gives 10. A transparent black pixel is 255 away
// from every frame and reads as 0.
int frameOfColour (juce::Colour c)
{
    auto best = 0;
    auto bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i)
    {
        const auto f = frameColour (i);
        const auto distance = std::abs (f.getRed() - c.getRed()) + std::abs (f.getGreen() - c.getGreen());
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void registerKitResources()
{
    static const char* defaultPreset = "<Parameters Name=\"Default\"><PARAM id=\"Gain\" value=\"0.0\"/>"
                                       "<PARAM id=\"Mix\" value=\"0.5\"/></Parameters>";
    static const char* warmPreset = "<Parameters Name=\"Warm\"><PARAM id=\"Gain\" value=\"-6.0\"/>"
                                    "<PARAM id=\"Mix\" value=\"0.8\"/></Parameters>";

    // The initialiser of a local static runs once, so later calls register nothing again.
    static const bool registered = []
    {
        addTestImage ("Knob.png", strip (40, 101, 40, 7));
        addTestImage ("knob.png", strip (20, 11, 20, 0));
        addTestImage ("Strip121.png", strip (30, 121, 30, 0));
        addTestImage ("Off.png", plain (24, 24, juce::Colour (0xFF303030)));
        addTestImage ("On.png", plain (24, 24, juce::Colour (0xFF00C000)));
        addTestImage ("save.png", plain (12, 12, juce::Colour (0xFF2040FF)));
        addTestImage ("delete.png", plain (12, 12, juce::Colour (0xFFFF2020)));
        addTestImage ("prev.png", plain (12, 12, juce::Colour (0xFFFFFF00)));
        addTestImage ("next.png", plain (12, 12, juce::Colour (0xFF00FFFF)));
        addTestImage ("slider_head.png", plain (50, 20, juce::Colour (0xFFFFFFFF)));
        addTestImage ("PRESETS.png", plain (335, 25, juce::Colour (0xFF402060)));

        auto lamps = plain (20, 50, juce::Colour (0xFF0000FF));
        lamps.clear ({0, 0, 20, 25}, juce::Colour (0xFFFF0000));
        addTestImage ("Lamps.png", lamps);

        // The length from strlen leaves the terminating zero out of the resource.
        addTestResource ("Default.preset", juce::MemoryBlock (defaultPreset, std::strlen (defaultPreset)));
        addTestResource ("Warm.preset", juce::MemoryBlock (warmPreset, std::strlen (warmPreset)));

        addTestFont ("Baumans-Regular.ttf");
        return true;
    }();
    juce::ignoreUnused (registered);
}

juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), false);
}

juce::File saveSnapshot (const juce::Image& image, const juce::String& name)
{
    return writeTestSnapshot (image, "uikit2_snapshots", name);
}

// A negative x in downPosition, as in the default, means the press was at position itself; y is
// not looked at.
juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                                int clicks, juce::Point<float> downPosition)
{
    return mouseEventAt (component, position, modifiers, clicks, nullptr,
                         downPosition.x < 0.0f ? position : downPosition);
}
} // namespace orvane::test
