/*
 * Supplies what the UI tests run on: a processor with fixed parameters, generated pictures and
 * preset texts registered under the names the widgets look up, and helpers to render components
 * and count pixels. The pictures are drawn here with known colours, so a test can tell from a
 * single pixel which frame or band was shown. PresetFixture ties this together: it registers the
 * resources, initialises the application settings and empties the user preset folder before a
 * test, then deletes the folder afterwards. Tests rely on the parameter defaults and picture sizes
 * set here, so changing one means changing the expected values too.
 */
#include "tests/framework/ui/UiTestSupport.h"

#include "framework/core/AppSettings.h"
#include "framework/core/ResourceIndex.h"
#include "framework/identifiers/ChainIds.h"
#include "tests/support/TestMouse.h"
#include "tests/support/TestResources.h"

namespace orvane::uitest
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"Bypass", 0}, "Bypass", false));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"Blend", 0}, "Blend",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"Drive", 0}, "Drive",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"Tone", 0}, "Tone",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"Gain", 0}, "Gain",
                                                             juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{"Mode", 0}, "Mode",
                                                              juce::StringArray{"Home", "Studio"}, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{"Voicing", 0}, "Voicing",
                                                              juce::StringArray{"A", "B", "C"}, 0));
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID{"Oversampling", 0}, "Oversampling", false));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{"GrValue", 0}, "GrValue",
                                                             juce::NormalisableRange<float> (-60.0f, 0.0f), 0.0f));
    return layout;
}

// Adds the .png ending itself, so callers pass the bare name that widgets also use for the lookup.
void addImage (const juce::String& name, const juce::Image& image)
{
    test::addTestImage (name + ".png", image);
}

// The byte count leaves out the terminating zero, so the resource holds exactly the characters of
// the text.
void addText (const juce::String& fileName, const juce::String& text)
{
    test::addTestResource (fileName, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

/** The colour of film-strip frame i: its red channel is i mod 256, so a render tells the frame. */
juce::Colour frameColour (int i)
{
    // Green rises by 40 after every 256 frames, which separates frames with equal red: frame 299
    // has red 43 and green 120, frame 43 has red 43 and green 80. Green fits its byte up to frame
    // 1279.
    return juce::Colour (static_cast<juce::uint8> (i % 256), static_cast<juce::uint8> (80 + (i / 256) * 40), 200);
}

/** frames square frames of side w stacked vertically, each a ring on its frame colour. */
juce::Image filmStrip (int w, int frames)
{
    juce::Image image (juce::Image::ARGB, w, w * frames, true);
    juce::Graphics g (image);
    for (int i = 0; i < frames; ++i)
    {
        g.setColour (frameColour (i));
        g.fillRect (0, i * w, w, w);
        g.setColour (juce::Colours::white);
        // Pulled in by 1 px so that the line stays inside its own frame and does not bleed into
        // the next one. Tests that read the frame colour have to sample a point off this ring.
        g.drawEllipse (
            juce::Rectangle<float> (0.0f, static_cast<float> (i * w), static_cast<float> (w), static_cast<float> (w))
                .reduced (1.0f),
            1.0f);
    }
    return image;
}

/** An image of horizontal bands of the given colours, top to bottom. */
juce::Image bands (int w, int h, std::initializer_list<juce::Colour> colours)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    const auto count = static_cast<int> (colours.size());
    int i = 0;
    for (auto colour : colours)
    {
        g.setColour (colour);
        // Each height is the next band's start minus its own, so rounding leaves no gap: 625 rows
        // in two bands become 312 and 313. An empty list never reaches the division.
        g.fillRect (0, i * h / count, w, (i + 1) * h / count - i * h / count);
        ++i;
    }
    return image;
}

// Builds the text of a preset file. Mode is always 0 and Oversampling is left out although
// presetParameterIds lists it. The name goes into the attribute as it stands, so it has to be
// plain text.
juce::String presetDocument (const juce::String& name, float blend, float drive, float tone)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters Preset=\"" + name + "\">" +
           "<PARAM id=\"Blend\" value=\"" + juce::String (blend) + "\"/>" + "<PARAM id=\"Drive\" value=\"" +
           juce::String (drive) + "\"/>" + "<PARAM id=\"Tone\" value=\"" + juce::String (tone) + "\"/>" +
           "<PARAM id=\"Mode\" value=\"0\"/></Parameters>\n";
}
} // namespace

// The null argument means that the state has no undo manager.
UiProcessor::UiProcessor() : TestProcessor ("UiKit"), state (*this, nullptr, "Properties", makeLayout()) {}

juce::StringArray presetParameterIds()
{
    return {"Blend", "Drive", "Tone", "Mode", "Oversampling", "Missing"};
}

void registerUiResources()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts and kept for the whole process, so later fixtures share the
    // resources of the first.
    registered = true;

    // These three values equal the parameters' defaults, so applying Default to a new processor
    // changes none of them, while Warm differs in all three.
    addText ("Default.preset", presetDocument ("Default", 0.5f, 0.25f, 0.25f));
    addText ("Warm.preset", presetDocument ("Warm", 0.7f, 0.8f, 0.1f));

    const auto grey = juce::Colour (0xFF505050), green = juce::Colour (0xFF20C040);
    // Two bands of 114 rows each, grey above green.
    addImage ("MainOnOff", bands (170, 228, {grey, green}));
    {
        // The oversampling strip: on frame on top, off frame from y 116.
        juce::Image strip (juce::Image::ARGB, 328, 230, true);
        juce::Graphics g (strip);
        g.setColour (green);
        g.fillRect (0, 0, 328, 114);
        g.setColour (grey);
        // Rows 114 and 115 stay transparent between the two pictures, so the lower one starts at
        // 116 and not at half of the 230 rows.
        g.fillRect (0, 116, 328, 114);
        addImage ("Oversampling", strip);
    }
    addImage ("vombel_knob", filmStrip (12, 121));
    // With 300 frames this strip passes 256, where red starts over and only green tells the frames
    // apart.
    addImage ("filter_knob", filmStrip (4, 300));
    addImage ("mystery_knob", filmStrip (10, 5));
    addImage ("grMeter", filmStrip (10, 19));
    // Two bands for the two choices of Mode; mode3_test below has three, as many as Voicing has
    // choices.
    addImage ("mode_test", bands (20, 20, {juce::Colours::red, juce::Colours::blue}));
    addImage ("mode3_test", bands (12, 30, {juce::Colours::red, juce::Colours::green, juce::Colours::blue}));
    addImage ("genericBackground", bands (500, 625, {juce::Colour (0xFF202830), juce::Colour (0xFF303840)}));
    addImage ("dirt", bands (411, 208, {juce::Colour (0x30FFFFFF)}));
    addImage ("optionsBackground",
              bands (40, 990, {juce::Colours::darkgrey, juce::Colours::orange, juce::Colours::purple}));
    addImage ("optionsBackground2",
              bands (40, 990, {juce::Colours::black, juce::Colours::cyan, juce::Colours::yellow}));
    addImage ("save", bands (27, 27, {juce::Colours::green}));
    addImage ("delete", bands (27, 27, {juce::Colours::red}));
    addImage ("prev", bands (27, 27, {juce::Colours::yellow}));
    addImage ("next", bands (27, 27, {juce::Colours::cyan}));
    addImage ("PRESETS", bands (300, 27, {juce::Colour (0xFF1A1A1A)}));

    test::addTestFont ("Baumans-Regular.ttf");
}

// The processor is declared before the manager and the state reference, so its parameter tree
// exists when both are bound to it.
PresetFixture::PresetFixture() : manager (processor.state), state (processor.state)
{
    registerUiResources();
    ApplicationSettings::getInstance()->initialise ("UiKit Tests", companyName);
    manager.setFactoryPresetNames ({"Default", "Warm"});
    // Deleted before it is created, so presets left by a run that ended without the destructor
    // cannot show up in this test.
    manager.getPresetFolder().deleteRecursively();
    manager.getPresetFolder().createDirectory();
    // Sets only the name of the current preset. No parameter is touched, since the defaults
    // already match Default.
    state.state.setProperty (ChainIds::Preset, "Default", nullptr);
}

PresetFixture::~PresetFixture()
{
    manager.getPresetFolder().deleteRecursively();
}

// Takes a normalised value, whatever the parameter's range: 0.75 on Gain means -24 + 0.75 x 48 =
// 12 dB. The begin and end calls make it one complete gesture for listeners. The id has to exist.
void PresetFixture::setParameter (const juce::String& id, float normalisedValue)
{
    auto* parameter = state.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalisedValue);
    parameter->endChangeGesture();
}

// Blend and Tone are fixed at 0.5, so presets written here differ in name and Drive only. An
// existing file of that name is replaced.
void PresetFixture::writeUserPreset (const juce::String& name, float drive)
{
    manager.getUserPresetFile (name).replaceWithText (presetDocument (name, 0.5f, drive, 0.5f));
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<int> position, juce::ModifierKeys modifiers,
                             int clicks, juce::Component* originator)
{
    return test::mouseEventAt (component, position.toFloat(), modifiers, clicks, originator);
}

GestureCounter::GestureCounter (juce::AudioProcessorParameter& parameterToWatch) : parameter (parameterToWatch)
{
    // The parameter keeps only a pointer to its listener, so the destructor has to remove it
    // again, and the parameter has to outlive the counter.
    parameter.addListener (this);
}

GestureCounter::~GestureCounter()
{
    parameter.removeListener (this);
}

// Looks only at the DISPLAY environment variable; where it is unset or empty the answer is false.
bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

juce::Image saveSnapshot (juce::Component& component, const juce::String& name)
{
    // The fixed scale of 1 gives one pixel per component unit, so tests can use component
    // coordinates on the returned image.
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    test::writeTestSnapshot (image, "ui-snapshots", name);
    return image;
}

int countVisiblePixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ++count;
    return count;
}
} // namespace orvane::uitest
