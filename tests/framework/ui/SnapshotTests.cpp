/*
 * Renders a board of the kit's controls off screen, saves the board and each control as PNG, and
 * checks a few pixels whose colours tell which picture or strip frame was drawn. The board binds
 * its controls to the parameters of a PresetFixture, whose constructor also registers the pictures
 * they look up by name, so the fixture has to exist first and outlive the board. The meters read
 * atomics owned by the board itself. A second test opens the same board as a desktop window and is
 * skipped without a display.
 */
#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/ImageButtons.h"
#include "framework/ui/kit/Knobs.h"
#include "framework/ui/kit/ModeSelector.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/VUMeter.h"
#include "framework/ui/presetbar/PresetBox.h"
#include "framework/ui/valuebox/OrvaneTextBox.h"
#include "framework/ui/valuebox/ValueTextFormats.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>

using namespace orvane;
using namespace orvane::uitest;
using orvane::test::pumpMessages;

namespace
{
/** A panel holding one of every widget kind of the kit, drawn as an editor would draw it. */
struct KitBoard : juce::Component
{
    explicit KitBoard (PresetFixture& fixture)
        : presetBox (fixture.state, fixture.manager, presetParameterIds()),
          pedalBox (fixture.state, fixture.manager, presetParameterIds()), onOff (fixture.state, "Bypass"),
          oversampling (fixture.state, "Oversampling"), stripKnob (fixture.state, "Drive", 0.0f, 100.0f),
          plainKnob (fixture.state, "Blend", 0.0f, 100.0f), slider (fixture.state, "Gain", -12.0f, 12.0f),
          barMeter (&levels[0], &levels[1], &levels[2]), stripMeter (&levels[3], &levels[4]),
          selector (fixture.state, "mode_test", "Mode"),
          textBox (fixture.state, juce::Identifier ("Tone"), 0.0f, 100.0f, juce::Colour (0xFFFFFF96))
    {
        look.accentColour = juce::Colour (0xFF737373);
        // Children without a look of their own find this one through their parent, so a single
        // call on the board covers them.
        setLookAndFeel (&look);

        // The first three levels feed the bar meter, the last two (-20 and -6) the strip meter.
        levels[0] = 0.5f;
        levels[1] = 0.1f;
        levels[2] = 0.5f;
        levels[3] = -20.0f;
        levels[4] = -6.0f;
        stripMeter.useFilmStrip = true;

        presetBox.getButton (OrvanePresetButton::Kind::save)->normalImage = getImageNamed ("save");
        presetBox.getButton (OrvanePresetButton::Kind::save)->installImages (false);
        pedalBox.backgroundImage = getImageNamed ("PRESETS");

        // The registered strip has 121 frames, so Drive's default of 0.25 selects 0.25 x 120 = 30,
        // the frame the test later reads from the red channel.
        stripKnob.setKnobImage ("vombel_knob");
        plainKnob.getKnob()->plainLookAndFeel.arcColour = juce::Colour (0xFF6B6B6B);
        plainKnob.getKnob()->setLookAndFeel (&plainKnob.getKnob()->plainLookAndFeel);
        for (auto* holder :
             {static_cast<OrvaneKnobWithTextBox*> (&stripKnob), static_cast<OrvaneKnobWithTextBox*> (&plainKnob)})
        {
            // Assigning a formatter changes no text by itself, so refreshText has to follow it.
            // Showing the box here puts it into the snapshot without any mouse movement.
            holder->textBox.textFromValue = percentOnBottomText;
            holder->textBox.refreshText();
            holder->textBox.setVisible (true);
        }
        textBox.textFromValue = percentOnBottomText;
        textBox.refreshText();

        // The element type is spelled out because a braced list of pointers to different classes
        // has no type the compiler could deduce.
        for (juce::Component* c :
             std::initializer_list<juce::Component*>{&presetBox, &pedalBox, &onOff, &oversampling, &stripKnob,
                                                     &plainKnob, &slider, &barMeter, &stripMeter, &selector, &textBox})
            addAndMakeVisible (c);

        onOff.setupButtonImages();
        oversampling.setupButtonImages();
        // Leaving the initial 0 x 0 size calls resized at once, so this comes after the children
        // have been configured and added.
        setSize (520, 420);
    }

    // The look is a member and is destroyed before the Component base, and JUCE asserts when a
    // look-and-feel goes away while a component still uses it. Detaching it first keeps that order
    // valid.
    ~KitBoard() override { setLookAndFeel (nullptr); }

    // The ground is opaque, so visible pixels in the board's image prove nothing about a widget.
    // The widgets' own snapshots are taken without their parent and therefore without this fill.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF2A2A2A)); }

    void resized() override
    {
        presetBox.setBounds (10, 10, 320, 28);
        pedalBox.setBounds (10, 50, 261, 26);
        onOff.setBounds (10, 90, 170, 114);
        oversampling.setBounds (190, 90, 328, 114);
        stripKnob.setBounds (10, 220, 54, 62);
        plainKnob.setBounds (80, 220, 54, 62);
        slider.setBounds (150, 220, 40, 150);
        // Relative to the slider: 110 px for the knob, a gap of 5, then a box of 30 that ends at
        // 145 of the 150 px. Both calls follow the slider's own setBounds, since that runs its
        // resized and could move the children.
        slider.getKnob()->setBounds (0, 0, 40, 110);
        slider.textBox.setBounds (0, 115, 40, 30);
        barMeter.setBounds (210, 220, 20, 150);
        stripMeter.setBounds (250, 220, 20, 99);
        selector.setBounds (300, 220, 60, 30);
        selector.layoutRegions();
        textBox.setBounds (380, 220, 50, 30);
    }

    // Declared before the widgets because members are built in this order and destroyed in
    // reverse: the meters hold pointers to these atomics from construction on.
    std::array<std::atomic<float>, 5> levels{};
    CustomLookAndFeel look;
    ModernPresetBox presetBox;
    ModernPedalPresetBox pedalBox;
    modern::OnOffButton onOff;
    modern::OversamplingButton oversampling;
    classics::Plain::PercentageOnBottom stripKnob;
    classics::Plain::PercentageOnBottom plainKnob;
    OrvaneVerticalSliderWithTextBox slider;
    VUMeter barMeter;
    VUMeter stripMeter;
    ModeSelector selector;
    OrvaneTextBox textBox;
};
} // namespace

TEST (Snapshots, EveryWidgetKindRendersAndIsSavedAsPng)
{
    PresetFixture fixture;
    KitBoard board (fixture);

    // Two paints let the meters settle.
    board.createComponentSnapshot (board.getLocalBounds());
    // Rendered at scale 1, so board coordinates are pixel coordinates, which the clipping and the
    // pixel checks below depend on.
    const auto image = saveSnapshot (board, "kit-board");
    ASSERT_EQ (image.getWidth(), 520);

    // Clipping to an area wholly outside the image gives a null image. The isNull check therefore
    // shows that a widget's bounds overlap the board, while the pixel count of its own snapshot
    // shows that it paints.
    const auto inside = [&] (juce::Component& c) { return image.getClippedImage (c.getBoundsInParent()); };
    struct Widget
    {
        const char* name;
        juce::Component& component;
    };
    for (const auto& w : {Widget{"preset-box", board.presetBox}, Widget{"pedal-preset-box", board.pedalBox},
                          Widget{"on-off", board.onOff}, Widget{"oversampling", board.oversampling},
                          Widget{"film-strip-knob", board.stripKnob}, Widget{"vector-knob", board.plainKnob},
                          Widget{"vertical-slider", board.slider}, Widget{"bar-meter", board.barMeter},
                          Widget{"strip-meter", board.stripMeter}, Widget{"mode-selector", board.selector},
                          Widget{"text-box", board.textBox}})
    {
        const auto own = saveSnapshot (w.component, w.name);
        EXPECT_GT (countVisiblePixels (own), 0) << w.name;
        EXPECT_FALSE (inside (w.component).isNull()) << w.name;
    }

    // What the pixels show: the knob's frame for Drive 0.25 (frame 30), the selector's first
    // slice, the strip meter's frame for -6 dB (frame 1).
    EXPECT_EQ (board.stripKnob.getKnob()->knobLookAndFeel.frameIndexFor (0.25f), 30);
    // Half of the 54 px width is 27. The point has to miss the white ring drawn in each frame,
    // where red would read 255 instead of the frame number.
    EXPECT_EQ (image.getPixelAt (board.stripKnob.getX() + 27, board.stripKnob.getY() + 17).getRed(), 30);
    // The centre of the 60 x 30 selector. Mode starts at index 0, and the upper half of the
    // mode_test picture is red, the lower half blue.
    EXPECT_EQ (image.getPixelAt (board.selector.getX() + 30, board.selector.getY() + 15), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (board.stripMeter.getX() + 12, board.stripMeter.getY() + 50).getRed(), 1);

    // Three levels serve all six sources. The panel is declared after the board and so is
    // destroyed before the atomics it points to.
    GenericPanel generic (PanelMeterSources{&board.levels[0], &board.levels[1], &board.levels[2], &board.levels[0],
                                            &board.levels[1], &board.levels[2]});
    generic.setSize (500, 625);
    EXPECT_GT (countVisiblePixels (saveSnapshot (generic, "generic-panel")), 0);

    bool alternate = false;
    OptionsWindow options (alternate);
    options.setSize (40, 110);
    EXPECT_GT (countVisiblePixels (saveSnapshot (options, "options-window")), 0);
}

TEST (Snapshots, TheEditorWindowOpensUnderADisplay)
{
    if (!hasDisplay())
        GTEST_SKIP() << "a real window needs a display";

    PresetFixture fixture;
    KitBoard board (fixture);
    // Creates the native window, which is what getPeer returns; until then the board has no peer.
    board.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    board.setVisible (true);
    EXPECT_NE (board.getPeer(), nullptr);
    // Lets queued window messages run while the board is still on the desktop.
    pumpMessages (50);
    board.removeFromDesktop();
}
