/*
 * Provides the shared parts of the plug-in panels: level readouts, the options pop-up, a fallback
 * panel and the base for main panels. The panels' paint code takes each meter's readout level and
 * passes it to drawLevelText, which gets its wording from levelReadoutText. The readout text is
 * therefore part of the panel's own surface, not of the meter, and refreshing it means repainting
 * that part of the panel too.
 */
#include "framework/ui/kit/Panels.h"

#include "framework/core/ResourceIndex.h"

#include <cmath>

namespace orvane
{
juce::String levelReadoutText (float level, float offsetDb)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative levels;
    // the second test stops infinity.
    if (!(level > 0.0f) || !std::isfinite (level))
        return {};

    // A level of 0.5 gives about -6.0 dB. The floor comes before the offset: a level of 0.000001
    // is -120 dB, raised to -100, and with an offset of 10 it shows as -90.0 dB.
    const auto decibels = juce::jmax (-100.0f, 20.0f * std::log10 (level)) + offsetDb;
    if (!(decibels > -97.0f))
        return {};

    return juce::String (decibels, 1) + " dB";
}

void drawLevelText (juce::Graphics& g, juce::Rectangle<int> area, float level, int fontHeight, float offsetDb,
                    bool inTopBand)
{
    const auto text = levelReadoutText (level, offsetDb);
    if (text.isEmpty())
        return;

    g.setColour (juce::Colours::white);
    g.setFont (static_cast<float> (fontHeight));
    // An area lower than 25 pixels is used in full: the 40 x 19 readouts of GenericPanel get a
    // band 19 high.
    const auto bandHeight = juce::jmin (area.getHeight(), 25);
    const auto band = inTopBand ? area.withHeight (bandHeight) : area.withSizeKeepingCentre (area.getWidth(), bandHeight);
    g.drawFittedText (text, band, juce::Justification::centred, 1);
}

//==============================================================================
OptionsWindow::OptionsWindow (bool& useAlternate) : useAlternateImage (useAlternate)
{
    optionsImage = getImageNamed ("optionsBackground");
    alternateOptionsImage = getImageNamed ("optionsBackground2");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

int OptionsWindow::rowForY (int y) noexcept
{
    // Tested from the bottom row upwards with strict limits: 81 is row 3, 80 and 48 are row 2, and
    // 47 is row 1.
    if (y > 80)
        return 3;
    if (y > 47)
        return 2;
    return 1;
}

void OptionsWindow::paint (juce::Graphics& g)
{
    // The flag is read through a reference at each paint, so a change shows at the next repaint
    // without telling the window.
    const auto& image = useAlternateImage ? alternateOptionsImage : optionsImage;
    if (!image.isValid())
        return;

    // The frame size comes from the first image even when the second is drawn, so both need the
    // same dimensions.
    const auto w = optionsImage.getWidth();
    const auto h = optionsImage.getHeight();
    // hoveredRow is public, so it is limited here to keep the index into frameOffsets within 0 to
    // 2.
    const auto row = juce::jlimit (1, 3, hoveredRow);
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, frameOffsets[row - 1], w, h / 3);
}

void OptionsWindow::mouseMove (const juce::MouseEvent& event)
{
    hoveredRow = rowForY (event.y);
    repaint();
}

void OptionsWindow::mouseExit (const juce::MouseEvent&)
{
    // The next time the window opens it starts with the resting frame.
    hoveredRow = 1;
    setVisible (false);
}

void OptionsWindow::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
    setVisible (false);
}

//==============================================================================
GenericPanel::GenericPanel (const PanelMeterSources& meters)
    : inputMeter (meters.inputLeft, meters.inputRight, meters.inputReadout),
      outputMeter (meters.outputLeft, meters.outputRight, meters.outputReadout)
{
    background = getImageNamed ("genericBackground");
    dirtImage = getImageNamed ("dirt");

    for (auto* meter : {&inputMeter, &outputMeter})
    {
        meter->bottomColour = juce::Colour (0xFFFFFFFF);
        meter->topColour = juce::Colour (0xFFFFFFFF);
        meter->cornerSize = 1.0f;
        addAndMakeVisible (*meter);
    }
}

void GenericPanel::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    drawLevelText (g, inputReadoutArea, inputMeter.getReadoutLevel(), 9);
    drawLevelText (g, outputReadoutArea, outputMeter.getReadoutLevel(), 9);
}

void GenericPanel::paintOverChildren (juce::Graphics& g)
{
    // This runs after the children have painted, which puts the picture on top of any child it
    // overlaps.
    if (dirtImage.isValid())
        g.drawImage (dirtImage, dirtArea, juce::RectanglePlacement::stretchToFit);
}

void GenericPanel::resized()
{
    // These are fixed pixels whatever the panel's size. The meters end at 99 + 445 = 544, and the
    // readouts start just below, at 545.
    inputMeter.setBounds (14, 99, 14, 445);
    outputMeter.setBounds (473, 99, 14, 445);
    inputReadoutArea = {3, 545, 40, 19};
    outputReadoutArea = {459, 545, 40, 19};
}

//==============================================================================
OrvaneMainPanel::OrvaneMainPanel (const MainPanelSources& sources)
    : tree (sources.tree), meterSources (sources.meters), firstFlag (sources.firstFlag),
      inputMeter (sources.meters.inputLeft, sources.meters.inputRight, sources.meters.inputReadout),
      outputMeter (sources.meters.outputLeft, sources.meters.outputRight, sources.meters.outputReadout),
      monoInput (sources.monoInput), optionsWindow (showAlternateOptions), genericPanel (sources.meters)
{
    // The options window keeps a reference to showAlternateOptions, which is declared before it
    // and so is destroyed after it.
    optionsButton.installImages (false);
}

// The panel keeps pointers into the plug-in object, which must outlive it. On this route firstFlag
// is null, so test it before use.
OrvaneMainPanel::OrvaneMainPanel (CommonOrvanePlugin& plugin) : OrvaneMainPanel (MainPanelSources::from (plugin)) {}

void OrvaneMainPanel::paintBackgroundAndReadouts (juce::Graphics& g, int readoutFontHeight)
{
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    drawLevelText (g, inputReadoutArea, inputMeter.getReadoutLevel(), readoutFontHeight, readoutOffsetDb,
                   readoutsInTopBand);
    drawLevelText (g, outputReadoutArea, outputMeter.getReadoutLevel(), readoutFontHeight, readoutOffsetDb,
                   readoutsInTopBand);
}

void OrvaneMainPanel::repaintMetersAndReadouts()
{
    inputMeter.repaint();
    outputMeter.repaint();
    for (const auto area : {inputReadoutArea, outputReadoutArea})
    {
        // A readout area that has not been placed is empty and asks for no repaint.
        const auto clipped = area.getIntersection (getLocalBounds());
        if (!clipped.isEmpty())
            repaint (clipped);
    }
}
} // namespace orvane
