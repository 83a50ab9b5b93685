/*
 * Builds the plug-in's panel from a table of rows and paints its background, dials and needles.
 * The constructor walks the rows once, making or picking a component for each and registering it
 * with its row in placed; resized then positions them from the parsed text table. After that a 50
 * ms timer drives the display: it asks for repaints, and paint reads the input meter's smoothed
 * levels and turns them into needle angles. The preset box has to exist before the rows are
 * walked, and the timer starts only after the last control is registered.
 */
#include "OsmikEditor.h"

#include "OsmikPanelTable.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/valuebox/PlainKnob.h"

#include <cmath>

namespace osmik
{
namespace
{
juce::Rectangle<int> toRectangle (const layout::Bounds& b)
{
    return {b.x, b.y, b.width, b.height};
}

/** The VU scale's 0 lies at -21 dB of the meters' scale. */
constexpr float vuOffsetDb = 21.0f;
} // namespace

MainPanel::MainPanel (OrvanePlugin& plugin) : OrvaneMainPanel (plugin)
{
    readoutsInTopBand = true;
    auto& state = *plugin.state;

    presetBox = std::make_unique<OsmikPresetBox> (state, *plugin.presetManager);
    backgroundStereo = orvane::getImageNamed ("background");
    backgroundMono = orvane::getImageNamed ("background2");
    needleImage = orvane::getImageNamed ("needle");
    background = backgroundStereo;
    // The readouts show the RMS level 3 dB up (a sine's peak level).
    readoutOffsetDb = 3.0f;

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        meter->bottomColour = juce::Colour (0xFFFEE6C9);
        meter->topColour = juce::Colour (0xFFF27D36);
        meter->cornerSize = 6.79f;
        meter->setBallistics ({-120.0f, 100.0f, 5});
    }

    for (const auto& row : layout::panelControls)
    {
        juce::Component* control = nullptr;
        switch (row.kind)
        {
        case layout::ControlKind::presetBox:
            control = presetBox.get();
            break;
        case layout::ControlKind::levelMeter:
            // Two rows share this kind, so the name decides: "IN" takes the input meter, any other
            // name the output meter.
            control = juce::String (row.name) == "IN" ? &inputMeter : &outputMeter;
            break;
        case layout::ControlKind::stripKnob:
        case layout::ControlKind::plainKnob:
        case layout::ControlKind::led:
        case layout::ControlKind::selector:
            control = &create (row, state);
            break;
        }
        addAndMakeVisible (*control);
        placed.add (*control, row);
    }

    startTimer (50);
}

MainPanel::~MainPanel()
{
    // Ends the callbacks before the members they use are destroyed.
    stopTimer();
}

// Makes the component for one parameter row and stores it in controls, which owns it. The returned
// reference survives later growth of the vector, because only the pointers move. Rows of kind
// presetBox or levelMeter must not be passed in: they leave control null, and the last line
// dereferences it.
juce::Component& MainPanel::create (const layout::ControlPlacement& row, juce::AudioProcessorValueTreeState& state)
{
    const juce::String id (row.parameterId);
    std::unique_ptr<juce::Component> control;

    switch (row.kind)
    {
    case layout::ControlKind::stripKnob:
        control =
            orvane::withValuePopupOn (std::make_unique<orvane::RotaryKnob> (
                                          state, id, orvane::RotaryKnob::Style{.imageName = "osmik tape filmstrip"}),
                                      *this);
        break;
    case layout::ControlKind::plainKnob:
        control = orvane::withValuePopupOn (std::make_unique<orvane::PlainKnob> (state, id), *this);
        break;
    case layout::ControlKind::led:
        control = std::make_unique<orvane::ImageToggleButton> (state, id, ledLook());
        break;
    case layout::ControlKind::selector:
        control = std::make_unique<orvane::ImageToggleButton> (state, id, selectorLook());
        break;
    case layout::ControlKind::presetBox:
    case layout::ControlKind::levelMeter:
        break;
    }

    controls.push_back (std::move (control));
    return *controls.back();
}

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed on the first call and then shared by all panels, so the text is read only once.
    static const auto table = orvane::PanelLayout::parse (OsmikBinaryData::panelTable);
    return table;
}

juce::Component* MainPanel::controlNamed (const char* name) const
{
    return placed.find (name);
}

void MainPanel::resized()
{
    placed.layOut (layout());
    inputReadoutArea = toRectangle (layout::inputLevelArea);
    outputReadoutArea = toRectangle (layout::outputLevelArea);
}

void MainPanel::paint (juce::Graphics& g)
{
    background = inputIsMono() ? backgroundMono : backgroundStereo;
    paintBackgroundAndReadouts (g, 15);
    // Comes last because paintNeedles leaves its scale and clip region set on g.
    paintNeedles (g);
}

void MainPanel::paintNeedles (juce::Graphics& g)
{
    // A meter level of -21 dB becomes 0 VU and an angle of -2.815; -31 dB becomes -10 VU and -3.6.
    needleAngles = {needleAngleFor (inputMeter.displayedLeftDb.load() + vuOffsetDb),
                    needleAngleFor (inputMeter.displayedRightDb.load() + vuOffsetDb)};

    // The two dial faces behind the needles: a scale mark at each point of the needle table,
    // red above 0 VU.
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // The same window as the needles' clip further down, here in panel pixels: 270 x 0.45 =
        // 121.5 and 545 x 0.45 = 245.25. The pivots correspond too, 404 x 0.45 = 181.8 and 748 x
        // 0.45 = 336.6, so both sets have to change together.
        g.reduceClipRegion (juce::Rectangle<float> (121.5f, 252.0f, 245.25f, 52.2f).toNearestInt());
        static constexpr float marks[] = {-20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f};
        for (const auto pivot : {juce::Point<float> (181.8f, 336.6f), juce::Point<float> (316.8f, 336.6f)})
        {
            // 98 wide, so the right face ends inside the needle window instead of under its edge.
            const auto face = juce::Rectangle<float> (pivot.x - 49.0f, 253.0f, 98.0f, 45.0f);
            g.setColour (juce::Colour (0xFFF2E8D0));
            g.fillRoundedRectangle (face, 4.0f);
            g.setColour (juce::Colour (0xFF3A2A1A));
            g.drawRoundedRectangle (face, 4.0f, 1.0f);
            for (const auto vu : marks)
            {
                const auto angle = needleAngleFor (vu);
                // The y axis (0, 1) turned by the angle, which is where the needle picture's own y
                // axis points under the same rotation. At 0 VU this gives about (0.32, -0.95), up
                // and a little to the right.
                const juce::Point<float> direction (-std::sin (angle), std::cos (angle));
                g.setColour (vu > 0.0f ? juce::Colour (0xFFC8321E) : juce::Colour (0xFF2A2018));
                g.drawLine ({pivot + direction * 60.0f, pivot + direction * 70.0f}, vu == 0.0f ? 2.0f : 1.2f);
            }
        }
    }

    // Drawn at 0.45 of the picture's pixels; the pivots lie below the window.
    g.addTransform (juce::AffineTransform::scale (0.45f));
    // These numbers are picture pixels, since the scale now applies to all that follows.
    g.reduceClipRegion (270, 560, 545, 116);
    const std::array<juce::Point<float>, 2> pivots{{{404.0f, 748.0f}, {704.0f, 748.0f}}};
    for (size_t i = 0; i < pivots.size(); ++i)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // The rotation acts first and the shift second, so the picture turns about its own top
        // left corner, which lands on the pivot.
        g.addTransform (juce::AffineTransform::rotation (needleAngles[i]).translated (pivots[i]));
        if (needleImage.isValid())
            g.drawImageAt (needleImage, 0, 0);
    }
}

void MainPanel::timerCallback()
{
    repaintMetersAndReadouts();
    // Marks only the needle window as dirty, cut to the panel's bounds, which spares a full
    // repaint on each tick.
    repaint (toRectangle (layout::needleArea).getIntersection (getLocalBounds()));

    // A change of the mono state needs the full repaint, because paint then swaps the whole
    // background picture.
    if (placed.followMono (inputIsMono()))
        repaint();
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour))
{
}
} // namespace osmik
