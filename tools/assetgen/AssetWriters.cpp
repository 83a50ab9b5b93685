/*
 * Draws, synthesises or copies one asset file for one table entry: pictures, film strips, sounds
 * or a font. Control enters at writeAsset, which picks a write function by the entry's kind; that
 * function reads its arguments by position, checks them, paints into a software image or fills an
 * audio buffer, and saves the result. Faults travel upwards as text, and an empty string means
 * success. No changing state is kept between calls: random choices come from a generator seeded
 * with the file name. Strip painters also hide the frame number in a flat spot of colour through
 * withFrameCode, and frameCodeOf reads it back.
 */
#include "tools/assetgen/AssetWriters.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>

namespace orvane::assets
{
namespace
{
// The seed depends on the file name alone, so writing an asset again repeats the same random
// sequence, while renaming it changes its hues and grain. The mask keeps the low 47 bits, which
// makes the seed non-negative.
juce::int64 seedFor (const juce::String& fileName)
{
    return static_cast<juce::int64> (fileName.hashCode64() & 0x7fffffffffffLL);
}

// Each picture writer ends here. Callers return early on bad arguments, so an existing file is
// left alone until a finished image is ready to replace it.
juce::String writePng (const juce::Image& image, const juce::File& file)
{
    // A JUCE FileOutputStream opens an existing file with its position at the end. Without the
    // delete, the new PNG would be appended to the old one, and readers would still see the old
    // picture.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    // The test for an open stream comes first, so the encoder isn't run on a stream that failed to
    // open.
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        return "cannot write " + file.getFullPathName();
    return {};
}

// Angles here are in radians, clockwise from twelve o'clock, as onCircle reads them. The ring on
// the panel and the knob frames share the same start and end angle, so a change to one constant
// moves the tick marks and the pointer together.
constexpr float pi = juce::MathConstants<float>::pi;
/** Film-strip knobs and needles turn over 270 degrees, from -135 (frame 0) to +135 (last frame). */
constexpr float knobStartAngle = -0.75f * pi, knobEndAngle = 0.75f * pi;

// The light colour for text and symbols that have no colour of their own; the title's badge uses
// it as well.
const juce::Colour ink (0xffe6e2da);
const juce::Colour shadow (0xc0000000);

juce::Font boldFont (float height)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::bold);
}

// Sine goes to x and negated cosine to y because y grows downwards: angle 0 is straight up and a
// positive angle turns clockwise. With centre (50, 50) and radius 10, an angle of pi / 2 gives
// (60, 50).
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return {centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle)};
}

/** Text with a dark outline below it, so it reads on any part of the panel. */
void drawEngraved (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Colour colour,
                   float height, juce::Justification justification = juce::Justification::centred)
{
    // The font is set once and serves both passes. The shadow has to be drawn first, one unit
    // lower, so that the coloured text covers all but its lower edge. Both passes allow one line
    // squeezed to no less than 0.8 of its width, so the two copies break off at the same place
    // when the text is too long.
    g.setFont (boldFont (height));
    g.setColour (shadow);
    g.drawFittedText (text, area.translated (0.0f, 1.0f).toNearestInt(), justification, 1, 0.8f);
    g.setColour (colour);
    g.drawFittedText (text, area.toNearestInt(), justification, 1, 0.8f);
}

/** The hue of a product's art, from its accent colour, or from the seed when it is grey. */
juce::Colour tintFor (const PanelLayout& panel, juce::Random& random)
{
    // The first control of kind "title" decides, and later ones are ignored. A saturation of 0.15
    // or less counts as grey: the colour then keeps its brightness and gets a random hue. A
    // coloured title takes no random number, so changing it from grey to coloured also shifts the
    // numbers that paintSurface draws afterwards.
    for (const auto& c : panel.controls)
        if (c.kind == "title")
            return c.colour.getSaturation() > 0.15f ? c.colour : c.colour.withHue (random.nextFloat()).withSaturation (0.2f);
    return juce::Colour::fromHSV (random.nextFloat(), 0.25f, 0.5f, 1.0f);
}

/** A dark, faintly brushed panel surface with a soft vignette. */
void paintSurface (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint, juce::Random& random)
{
    // Darker than the accent colour, so that the title drawn in it stands out.
    const auto top = tint.withSaturation (std::min (0.3f, tint.getSaturation()))
                         .withBrightness (juce::jlimit (0.12f, 0.24f, tint.getBrightness() * 0.45f));
    // The top brightness is 0.45 of the tint's, held between 0.12 and 0.24: a tint of 0.4 gives
    // 0.18, and one of 0.9 would give 0.405 and is held at 0.24. The bottom is fixed at 0.13, so
    // panels of different tints end equally dark.
    const auto bottom = top.withBrightness (0.13f);
    g.setGradientFill (juce::ColourGradient (top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
    g.fillRect (area);

    // Lines one unit high on every second row, each with its own faint alpha between 0.008 and
    // 0.02, give the brushed look. One random number is used per line, so the area's height
    // decides how many are taken.
    for (int y = static_cast<int> (area.getY()); y < static_cast<int> (area.getBottom()); y += 2)
    {
        g.setColour (juce::Colours::white.withAlpha (0.008f + 0.012f * random.nextFloat()));
        g.fillRect (area.getX(), static_cast<float> (y), area.getWidth(), 1.0f);
    }

    // The radial gradient runs from the centre to the top-left corner, so its radius is half the
    // diagonal. The full 0.35 alpha is therefore reached in the corners, and the middles of the
    // edges stay lighter.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, area.getCentreX(), area.getCentreY(),
                                   juce::Colours::black.withAlpha (0.35f), area.getX(), area.getY(), true);
    g.setGradientFill (vignette);
    g.fillRect (area);
}

/** Tick marks around a knob's face over the knob's rotary range. */
void paintRing (juce::Graphics& g, juce::Rectangle<float> face, juce::Colour colour)
{
    const auto centre = face.getCentre();
    const auto radius = std::min (face.getWidth(), face.getHeight()) * 0.5f;
    // Eleven ticks leave ten steps of 27 degrees over the 270 degree range. An odd number is
    // needed for a tick straight up: i = 5 gives -135 + 5 * 27 = 0 degrees. That tick and the two
    // end ticks are the major ones.
    const int ticks = 11;
    for (int i = 0; i < ticks; ++i)
    {
        const auto angle = knobStartAngle + (knobEndAngle - knobStartAngle) * static_cast<float> (i) / (ticks - 1);
        const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
        // Ticks start two units outside the face, so a knob picture laid over the face doesn't
        // cover them. For a face 60 wide the radius is 30, and a major tick runs from 32 to 38.
        const auto inner = onCircle (centre, radius + 2.0f, angle);
        const auto outer = onCircle (centre, radius + (major ? 8.0f : 5.5f), angle);
        g.setColour (colour.withAlpha (major ? 0.9f : 0.6f));
        g.drawLine ({inner, outer}, major ? 2.0f : 1.4f);
    }
}

/** Tick marks on both sides of a fader's track, the middle and ends longer. */
void paintLadder (juce::Graphics& g, juce::Rectangle<float> face, juce::Colour colour)
{
    // As in paintRing the number is odd, so one tick (i = 4) falls exactly on the middle. The
    // first and last ticks lie on the face's top and bottom edges.
    const int ticks = 9;
    for (int i = 0; i < ticks; ++i)
    {
        const auto y = face.getY() + face.getHeight() * static_cast<float> (i) / (ticks - 1);
        const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
        const auto length = major ? 9.0f : 5.0f;
        g.setColour (colour.withAlpha (major ? 0.85f : 0.55f));
        // The bar is 1.5 high and starts 0.75 above y, which centres it on its position. Both
        // sides leave a gap of two units to the face.
        g.fillRect (face.getX() - length - 2.0f, y - 0.75f, length, 1.5f);
        g.fillRect (face.getRight() + 2.0f, y - 0.75f, length, 1.5f);
    }
}

/** A level meter's decibel scale beside it (0 dB at the top, -60 dB at the bottom, linear in dB),
    on the side facing the panel's middle. */
void paintDecibelScale (juce::Graphics& g, juce::Rectangle<float> face, juce::Colour colour, float panelWidth)
{
    // A meter in the left half of the panel gets its scale on the right, and one in the right
    // half, or exactly in the middle, gets it on the left. panelWidth must be in the same
    // coordinates as the face, which is why paintPanel passes its area's width and not the
    // picture's.
    const bool right = face.getCentreX() < panelWidth * 0.5f;
    for (const int db : {0, -6, -12, -18, -24, -36, -48, -60})
    {
        // Position is linear in decibels: on a face 200 high, -12 dB lies 200 * 12 / 60 = 40 below
        // the top.
        const auto y = face.getY() + face.getHeight() * static_cast<float> (-db) / 60.0f;
        // The marks at -6, -18 and -60 get a shorter tick and no number.
        const bool labelled = db == 0 || db == -12 || db == -24 || db == -36 || db == -48;
        const auto length = labelled ? 6.0f : 3.5f;
        const auto x = right ? face.getRight() + 2.0f : face.getX() - 2.0f - length;
        g.setColour (colour.withAlpha (0.8f));
        g.fillRect (x, y - 0.6f, length, 1.2f);
        if (labelled)
        {
            // The number's box is 20 wide and ends or starts one unit from the tick: on the left
            // side it spans x - 21 to x - 1. The text is justified towards the tick, so short and
            // long numbers keep the same gap.
            const juce::Rectangle<float> text (right ? x + length + 1.0f : x - 21.0f, y - 5.0f, 20.0f, 10.0f);
            g.setFont (boldFont (9.0f));
            g.drawText (juce::String (db), text, right ? juce::Justification::centredLeft : juce::Justification::centredRight);
        }
    }
}

// paintPanel draws tracks and icons on the background with the same functions that paint them as
// separate pictures further down, so they are declared ahead of it.
void paintTrack (juce::Graphics& g, juce::Rectangle<float> area);
void paintIcon (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& symbol);

/** A slide switch's slot: a dark recess over the whole face with a light lower rim. */
void paintSlot (juce::Graphics& g, juce::Rectangle<float> face)
{
    const auto radius = std::min (face.getWidth(), face.getHeight()) * 0.2f;
    // The rim is a larger light shape painted first and then mostly covered by the dark recess.
    // Grown by 1.5 and moved down by 0.5, it shows one unit above the recess and two below, which
    // makes the lower edge the brighter one.
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.fillRoundedRectangle (face.expanded (1.5f).translated (0.0f, 0.5f), radius);
    g.setColour (juce::Colour (0xff080808));
    g.fillRoundedRectangle (face, radius);
}

/** The background: a surface, every control's scale marks and name at its place, and the title in
    the product's accent colour. A table whose controls say "label=none" gives the same panel without names. */
void paintPanel (juce::Graphics& g, juce::Rectangle<float> area, const PanelLayout& panel, juce::Random& random)
{
    // tintFor runs before the surface is painted, so its random numbers come ahead of those for
    // the brushed lines.
    paintSurface (g, area, tintFor (panel, random), random);

    // Marks are painted for the whole panel before the names in the second loop, so a name that
    // touches a neighbour's marks stays on top of them.
    for (const auto& c : panel.controls)
    {
        const auto face = c.face.toFloat();
        // The marks "ring", "ladder" and "slot" are tested before the kind. For an icon the same
        // field holds the symbol's name instead, so a new symbol must not reuse one of those three
        // words. Marks that match no case draw nothing.
        if (c.marks == "ring") paintRing (g, face, c.colour);
        else if (c.marks == "ladder")
        {
            paintTrack (g, face);
            paintLadder (g, face, c.colour);
        }
        else if (c.marks == "slot") paintSlot (g, face);
        else if (c.kind == "icon") paintIcon (g, face, c.marks);
        else if (c.marks == "db") paintDecibelScale (g, face, c.colour, area.getWidth());
    }

    for (const auto& c : panel.controls)
    {
        // An empty label is how a control goes without a name. writeImage uses this when it blanks
        // the labels of controls that a panel variant leaves out.
        if (c.label.isEmpty())
            continue;
        if (c.kind == "title")
        {
            const auto box = c.labelArea.toFloat();
            // Below a perceived brightness of 0.4 the title would sink into the dark surface, so
            // it is drawn flat on a light badge. This case leaves through continue and gets
            // neither the shadow nor the underline of the bright title.
            if (c.colour.getPerceivedBrightness() < 0.4f)
            {
                // A dark accent colour reads on a light badge.
                g.setColour (ink);
                g.fillRoundedRectangle (box.reduced (box.getWidth() * 0.08f, 2.0f), 6.0f);
                g.setColour (c.colour);
                g.setFont (boldFont (c.textHeight));
                g.drawFittedText (c.label, box.toNearestInt(), juce::Justification::centred, 1, 0.8f);
                continue;
            }
            drawEngraved (g, c.label, box, c.colour, c.textHeight);
            // The underline is 60 percent of the box wide and centred: for a box 200 wide it
            // starts 60 left of the centre and is 120 long.
            const auto lineY = box.getBottom() - 2.0f;
            g.setColour (c.colour.withAlpha (0.7f));
            g.fillRect (box.getCentreX() - box.getWidth() * 0.3f, lineY, box.getWidth() * 0.6f, 1.5f);
        }
        else
            drawEngraved (g, c.label, c.labelArea.toFloat(), c.colour, c.textHeight);
    }
}

/** A plain plate for pictures whose look isn't given: a dark rounded surface with a rim. */
void paintPlate (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour tint)
{
    const auto radius = std::min (area.getWidth(), area.getHeight()) * 0.12f;
    g.setGradientFill (juce::ColourGradient (tint.withBrightness (0.3f), area.getX(), area.getY(),
                                             tint.withBrightness (0.16f), area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, radius);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The outline is one unit thick and drawn half a unit inside the area, so its outer edge meets
    // the plate's edge and isn't cut off when the plate fills the picture.
    g.drawRoundedRectangle (area.reduced (0.5f), radius, 1.0f);
}

void paintIcon (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& symbol)
{
    paintPlate (g, area, juce::Colour (0xff505a64));
    // The symbol in a centred square (0.44 of the shorter side), so a flat button keeps its shape.
    const auto side = std::min (area.getWidth(), area.getHeight()) * 0.44f;
    // With the shorter side as the measure, a button of 100 by 40 gets a symbol box of 17.6 by
    // 17.6 in its middle.
    const auto box = juce::Rectangle<float> (side, side).withCentre (area.getCentre());
    juce::Path path;
    if (symbol == "prev" || symbol == "next")
    {
        // The triangle has its upright edge on the right and its tip on the left, which is "prev".
        // For "next" the same path is turned by half a circle about the box's centre, so the two
        // symbols are mirror images and need one set of points.
        path.addTriangle (box.getRight(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getCentreY());
        if (symbol == "next")
            path.applyTransform (juce::AffineTransform::rotation (pi, box.getCentreX(), box.getCentreY()));
    }
    else if (symbol == "save")
    {
        // A bar along the bottom takes 18 percent of the box's height, and the arrow above it ends
        // 25 percent from the bottom, which leaves a gap of 7 percent between them. A symbol that
        // no case knows, or an empty one, falls through to a dot.
        path.addRectangle (box.getX(), box.getBottom() - box.getHeight() * 0.18f, box.getWidth(), box.getHeight() * 0.18f);
        path.addArrow ({box.getCentreX(), box.getY(), box.getCentreX(), box.getBottom() - box.getHeight() * 0.25f},
                       box.getWidth() * 0.18f, box.getWidth() * 0.7f, box.getHeight() * 0.4f);
    }
    else if (symbol == "delete")
    {
        const auto w = box.getWidth() * 0.16f;
        path.addLineSegment ({box.getTopLeft(), box.getBottomRight()}, w);
        path.addLineSegment ({box.getTopRight(), box.getBottomLeft()}, w);
    }
    else
        path.addEllipse (box.reduced (box.getWidth() * 0.25f));
    g.setColour (ink);
    g.fillPath (path);
}

/** A fader's cap: a ridged rounded block with a bright line across its middle. */
void paintThumb (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The body is smaller than the picture, which leaves room below it for the shadow: that is
    // moved down by 5 percent of the height, inside the 10 percent margin.
    const auto body = area.reduced (area.getWidth() * 0.06f, area.getHeight() * 0.1f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (body.translated (0.0f, area.getHeight() * 0.05f), body.getHeight() * 0.15f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d8d4), body.getX(), body.getY(), juce::Colour (0xff6c6c6a),
                                             body.getX(), body.getBottom(), false));
    g.fillRoundedRectangle (body, body.getHeight() * 0.15f);
    // Four dark ridges lie at 16 and 32 percent of the body's height above and below the centre.
    // The place of i = 0 is left free for the bright line drawn afterwards.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    for (int i = -2; i <= 2; ++i)
        if (i != 0)
            g.fillRect (body.getX() + body.getWidth() * 0.12f, body.getCentreY() + i * body.getHeight() * 0.16f,
                        body.getWidth() * 0.76f, std::max (1.0f, body.getHeight() * 0.04f));
    g.setColour (juce::Colour (0xfff2efe6));
    // The line starts half its thickness above the centre, with both numbers taken from the same
    // rule. A body 40 high gives a line of 4 starting 2 above the centre; a very low one still
    // gets a line of 2 starting 1 above.
    g.fillRect (body.getX(), body.getCentreY() - std::max (1.0f, body.getHeight() * 0.05f), body.getWidth(),
                std::max (2.0f, body.getHeight() * 0.1f));
}

/** A fader's slot: a dark recessed groove down the middle. */
void paintTrack (juce::Graphics& g, juce::Rectangle<float> area)
{
    // At least three units wide, so the groove stays visible on a narrow fader. paintPanel calls
    // this with the control's face and writeImage with the whole picture, so the sizes are
    // relative to the area.
    const auto slot = area.withSizeKeepingCentre (std::max (3.0f, area.getWidth() * 0.28f), area.getHeight() * 0.96f);
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillRoundedRectangle (slot, slot.getWidth() * 0.5f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawRoundedRectangle (slot.expanded (0.5f), slot.getWidth() * 0.5f, 1.0f);
}

/** A grain overlay: faint specks and smudges, never strong enough to hide what lies beneath. */
void paintTexture (juce::Graphics& g, juce::Rectangle<float> area, juce::Random& random)
{
    // One speck for 60 square units keeps the density the same at any size: 600 by 400 gives 4000
    // specks. An area below 60 gets none. The rest of the picture stays transparent, as nothing is
    // painted behind the specks.
    const auto count = static_cast<int> (area.getWidth() * area.getHeight() / 60.0f);
    for (int i = 0; i < count; ++i)
    {
        const auto size = 0.6f + 1.6f * random.nextFloat();
        g.setColour ((random.nextBool() ? juce::Colours::black : juce::Colours::white).withAlpha (0.04f + 0.05f * random.nextFloat()));
        g.fillEllipse (area.getX() + random.nextFloat() * area.getWidth(), area.getY() + random.nextFloat() * area.getHeight(), size, size);
    }
}

// The text is 55 percent of the area's height and its box 70 percent, so letters that reach below
// the line still fit. Long text is squeezed by drawEngraved and not wrapped.
void paintLogo (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text)
{
    drawEngraved (g, text, area.reduced (area.getWidth() * 0.05f, area.getHeight() * 0.15f), ink, area.getHeight() * 0.55f);
}

/** A meter needle hanging from its top edge: a cream pointer that narrows to a red tip at the bottom. */
void paintNeedle (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto tipLength = area.getHeight() * 0.22f;
    juce::Path pointer;
    // The pointer is 60 percent of the area wide at the top and 24 percent at the bottom.
    pointer.startNewSubPath (area.getX() + area.getWidth() * 0.2f, area.getY());
    pointer.lineTo (area.getRight() - area.getWidth() * 0.2f, area.getY());
    pointer.lineTo (area.getCentreX() + area.getWidth() * 0.12f, area.getBottom());
    pointer.lineTo (area.getCentreX() - area.getWidth() * 0.12f, area.getBottom());
    pointer.closeSubPath();
    g.setColour (juce::Colour (0xfff4efe2));
    g.fillPath (pointer);
    // The tip is the same path filled again in red, with drawing clipped to the lowest 22 percent.
    // Its sides therefore continue the cream part without a step. The saved state must be
    // restored, or the clip would stay in force for whatever is drawn next.
    g.saveState();
    g.reduceClipRegion (area.withTop (area.getBottom() - tipLength).toNearestInt());
    g.setColour (juce::Colour (0xffd23c28));
    g.fillPath (pointer);
    g.restoreState();
}

void paintScrew (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto head = area.reduced (area.getWidth() * 0.1f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffbdbdb8), head.getX(), head.getY(), juce::Colour (0xff505050),
                                             head.getRight(), head.getBottom(), false));
    g.fillEllipse (head);
    g.setColour (juce::Colour (0xff262626));
    g.drawLine (head.getX() + head.getWidth() * 0.2f, head.getCentreY(), head.getRight() - head.getWidth() * 0.2f,
                head.getCentreY(), std::max (1.0f, head.getHeight() * 0.12f));
}

// Defined further down with the strip frames, but needed by the single pictures before that. There
// is a second paintLamp that takes a rectangle and a flag; this one takes a centre and diameter,
// and it carries a frame number.
void paintLamp (juce::Graphics& g, juce::Point<float> centre, float diameter, bool on, int index, juce::Colour lit);
void paintChoiceFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::StringArray& names, int chosen, int index,
                       juce::Colour lit);

/** "buttons | count | lit | x y w h": a column (or row) of blank push buttons on a dark plate in
    that area of the picture (the whole picture without one), the button `lit` lit; the lit
    button's colour carries `lit` as its frame code. */
juce::String paintButtonColumn (juce::Graphics& g, const AssetEntry& entry, juce::Rectangle<float> area, juce::Random& random)
{
    // Arguments 0 to 2 are the picture's width, height and style, so a style's own arguments start
    // at 3. The lit button is counted from 0 and must be below the count.
    const auto count = entry.intArgument (3), lit = entry.intArgument (4);
    if (count < 1 || count > 64 || lit < 0 || lit >= count)
        return "bad button count or lit button for " + entry.fileName;
    if (entry.arguments.size() > 5)
    {
        juce::StringArray n;
        n.addTokens (entry.arguments[5], " ", {});
        n.removeEmptyStrings();
        // Width and height are tested as whole numbers but used as floats, so a size of "0.5"
        // counts as 0 and is refused, while "20.5" is kept as it stands.
        if (n.size() != 4 || n[2].getIntValue() <= 0 || n[3].getIntValue() <= 0)
            return "bad button area \"" + entry.arguments[5] + "\" for " + entry.fileName;
        area = {n[0].getFloatValue(), n[1].getFloatValue(), n[2].getFloatValue(), n[3].getFloatValue()};
    }
    // paintChoiceFrame takes the number of cells from the list of names. A list of empty names
    // gives buttons without text, and the cells run across or down depending on the area's shape.
    juce::StringArray blanks;
    for (int i = 0; i < count; ++i)
        blanks.add ({});
    // The hue lies between 0.08 and 0.33, about 29 to 119 degrees, so a lit button is orange,
    // yellow or green.
    const auto colour = juce::Colour::fromHSV (0.08f + 0.25f * random.nextFloat(), 0.85f, 1.0f, 1.0f);
    paintChoiceFrame (g, area, blanks, lit, lit, colour);
    return {};
}

/** "names | a, b, c | chosen": the names one below the other on a transparent picture, the chosen
    one bright, the others dimmed. */
juce::String paintNameColumn (juce::Graphics& g, const AssetEntry& entry, juce::Rectangle<float> area)
{
    juce::StringArray names;
    names.addTokens (entry.arguments[3], ",", {});
    names.trim();
    names.removeEmptyStrings();
    // The index counts the names that are left after empty ones are removed: in "A,,B" the name B
    // has index 1.
    const auto chosen = entry.intArgument (4);
    if (names.isEmpty() || chosen < 0 || chosen >= names.size())
        return "bad names or chosen name for " + entry.fileName;
    // Starting at 1 keeps the divisor for the text height above zero.
    int longest = 1;
    for (const auto& name : names)
        longest = std::max (longest, name.length());
    for (int i = 0; i < names.size(); ++i)
    {
        const auto cell = area.withHeight (area.getHeight() / static_cast<float> (names.size()))
                              .translated (0.0f, area.getHeight() * static_cast<float> (i) / static_cast<float> (names.size()));
        // One height serves the whole column because it is worked out from the longest name,
        // taking a letter as 0.62 of the height wide. A cell of 100 by 20 with a longest name of
        // 10 letters gives min (12, 95 / 6.2 = 15.3) = 12.
        const auto height = std::min (cell.getHeight() * 0.6f, cell.getWidth() * 0.95f / (0.62f * static_cast<float> (longest)));
        drawEngraved (g, names[i], cell, i == chosen ? juce::Colours::white : ink.withAlpha (0.45f), height);
    }
    return {};
}

// Paints one picture in the style named by argument 2. A fault in a style's arguments returns
// before writePng is reached, so no half-painted picture is saved. An empty style means the plain
// plate, while an unknown one is refused, so a misspelt style shows up as a message.
juce::String writeImage (const AssetEntry& entry, const juce::File& file, const PanelLayout& panel)
{
    const auto width = entry.intArgument (0), height = entry.intArgument (1);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return "bad image size for " + entry.fileName;

    // The image starts out cleared, so whatever a style doesn't paint stays transparent. The
    // software image type keeps the pixels in plain memory and needs no native graphics backend.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // One generator serves the whole picture, so the order in which styles draw numbers from it is
    // part of the look. An extra draw early on changes what comes after it.
    juce::Random random (seedFor (entry.fileName));
    const auto area = image.getBounds().toFloat();
    const auto style = entry.arguments[2];

    if (style == "panel")
    {
        // "panel | WIDTH, ..." leaves those controls unnamed (a variant of the panel without them);
        // "panel | design=1110 569" paints the table's panel of that design size stretched over a
        // picture of another size, as the editor stretches the picture over the panel; "| 739"
        // gives the design width alone (the picture keeps the panel's shape).
        auto shown = panel;
        // Names of controls to leave unnamed, gathered from the arguments that are neither a
        // design size nor a plain number. A control whose key consists of digits alone can't be
        // listed, as it would be read as the design width.
        juce::StringArray left;
        auto design = area;
        for (int i = 3; i < entry.arguments.size(); ++i)
        {
            const auto argument = entry.arguments[i].trim();
            if (argument.startsWith ("design="))
            {
                juce::StringArray size;
                size.addTokens (argument.fromFirstOccurrenceOf ("=", false, false), " ", {});
                size.removeEmptyStrings();
                // Reading past the end of a StringArray gives an empty string, whose value is 0. A
                // missing width or height therefore becomes 0 here and is refused by the next
                // test, as is anything below 16.
                design = {size[0].getFloatValue(), size[1].getFloatValue()};
                if (size.size() != 2 || design.getWidth() < 16.0f || design.getHeight() < 16.0f)
                    return "bad design size \"" + argument + "\" for " + entry.fileName;
            }
            else if (argument.containsOnly ("0123456789") && argument.isNotEmpty())
            {
                // "| 739": the design width alone, the height in proportion.
                const auto designWidth = argument.getFloatValue();
                if (designWidth < 16.0f)
                    return "bad design width \"" + argument + "\" for " + entry.fileName;
                // For a picture of 1478 by 800 and the argument "739" the design becomes 739 by
                // 400, so both directions are scaled by 2 and the shapes keep their proportions.
                design = {designWidth, area.getHeight() * designWidth / area.getWidth()};
            }
            else
                left.addTokens (argument, ",", {});
        }
        // Splitting at commas leaves the spaces around the names, and a key with a space would
        // match no control. The labels are then cleared on the copy, as the caller's layout must
        // stay unchanged.
        left.trim();
        for (auto& c : shown.controls)
            if (left.contains (c.key))
                c.label = {};
        // The scale has to be set before painting, because paintPanel works in the table's own
        // coordinates. With "design=1110 569" and a picture of 2220 by 569, x is scaled by 2 and y
        // by 1, so circles come out as ellipses. Without a design size the scale is 1.
        g.addTransform (juce::AffineTransform::scale (area.getWidth() / design.getWidth(), area.getHeight() / design.getHeight()));
        paintPanel (g, design, shown, random);
    }
    else if (style == "icon") paintIcon (g, area, entry.arguments[3]);
    else if (style == "thumb") paintThumb (g, area);
    else if (style == "track") paintTrack (g, area);
    else if (style == "texture") paintTexture (g, area, random);
    else if (style == "logo") paintLogo (g, area, entry.arguments[3]);
    else if (style == "tab")
    {
        // "tab | TEXT" a dark selector plate named TEXT; "tab | TEXT | AARRGGBB" the same plate lit.
        const auto lit = entry.arguments[4].trim();
        const auto plate = area.reduced (1.5f);
        // A lit plate is bright, so the text colour further down switches from light to near black
        // with it. The plate is inset by 1.5 to keep its outline inside the picture.
        g.setColour (lit.isNotEmpty() ? juce::Colour::fromString (lit) : juce::Colour (0xff2a2626));
        g.fillRoundedRectangle (plate, 5.0f);
        g.setColour (juce::Colour (0xff0c0b0b));
        g.drawRoundedRectangle (plate, 5.0f, 1.5f);
        drawEngraved (g, entry.arguments[3], plate.reduced (plate.getWidth() * 0.08f, plate.getHeight() * 0.15f),
                      lit.isNotEmpty() ? juce::Colour (0xff141010) : ink, plate.getHeight() * 0.5f);
    }
    else if (style == "screw") paintScrew (g, area);
    else if (style == "needle") paintNeedle (g, area);
    else if (style == "lamps")
    {
        // "lamps | x y w h, x y w h | AARRGGBB": a lit lamp in the first area and a dark one in the
        // second, for one picture that a widget cuts both states from.
        juce::StringArray areas;
        areas.addTokens (entry.arguments[3], ",", {});
        for (int i = 0; i < areas.size(); ++i)
        {
            juce::StringArray n;
            n.addTokens (areas[i], " ", {});
            n.removeEmptyStrings();
            if (n.size() != 4)
                return "bad lamp area \"" + areas[i] + "\" for " + entry.fileName;
            const juce::Rectangle<float> lamp (n[0].getFloatValue(), n[1].getFloatValue(), n[2].getFloatValue(), n[3].getFloatValue());
            // The diameter is 30 percent of the shorter side. A glow reaches twice the diameter,
            // 60 percent, so it stays inside its area and doesn't spill into the dark lamp's
            // place. The first area is the lit one, and any further area gets a dark lamp.
            paintLamp (g, lamp.getCentre(), std::min (lamp.getWidth(), lamp.getHeight()) * 0.3f, i == 0, i,
                       juce::Colour::fromString (entry.arguments[4].trim()));
        }
    }
    else if (style == "buttons")
    {
        if (const auto fault = paintButtonColumn (g, entry, area, random); fault.isNotEmpty())
            return fault;
    }
    else if (style == "names")
    {
        if (const auto fault = paintNameColumn (g, entry, area); fault.isNotEmpty())
            return fault;
    }
    else if (style == "lamp")
    {
        // "lamp | AARRGGBB" a lit lamp of that colour, "lamp" alone a dark one.
        const auto lit = entry.arguments[3].trim();
        // At half the shorter side, the glow of twice that diameter just touches the picture's
        // edge. The default colour passed for a dark lamp has no effect, since paintLamp uses its
        // lit colour only when on.
        paintLamp (g, area.getCentre(), std::min (area.getWidth(), area.getHeight()) * 0.5f, lit.isNotEmpty(), 0,
                   lit.isNotEmpty() ? juce::Colour::fromString (lit) : juce::Colour());
    }
    else if (style == "choice")
    {
        // "choice | A, B, C | 1 | 0 114 536 529": one picture of a selector, the names in that
        // area (the whole picture without it), the one at that index lit.
        juce::StringArray names;
        names.addTokens (entry.arguments[3], ",", {});
        names.trim();
        // A missing index becomes -1, which the range test refuses; otherwise it could pass for
        // the first name. Unlike the "names" style, empty names are kept here and take up a cell.
        const auto chosen = entry.intArgument (4, -1);
        auto namesArea = area;
        juce::StringArray cut;
        cut.addTokens (entry.arguments[5], " ", {});
        cut.removeEmptyStrings();
        // Anything other than four numbers leaves the names spread over the whole picture.
        if (cut.size() == 4)
            namesArea = {cut[0].getFloatValue(), cut[1].getFloatValue(), cut[2].getFloatValue(), cut[3].getFloatValue()};
        if (names.isEmpty() || chosen < 0 || chosen >= names.size())
            return "bad choice names or index for " + entry.fileName;
        paintPlate (g, area, juce::Colour (0xff202024));
        // The chosen index also serves as the frame code, so separate pictures of one selector can
        // be told apart in the same way as the frames of a strip.
        paintChoiceFrame (g, namesArea, names, chosen, chosen, juce::Colour::fromHSV (0.08f + 0.25f * random.nextFloat(), 0.85f, 1.0f, 1.0f));
    }
    else if (style.isEmpty() || style == "plate") paintPlate (g, area, juce::Colour::fromHSV (random.nextFloat(), 0.2f, 0.5f, 1.0f));
    else return "unknown image style \"" + style + "\" for " + entry.fileName;
    return writePng (image, file);
}

//==============================================================================
/** A knob: shadow, ridged skirt, shaded body, a cream pointer at the frame's angle and a flat cap
    whose colour carries the frame index. */
void paintKnobFrame (juce::Graphics& g, juce::Rectangle<float> frame, float proportion, int index, juce::Colour tint,
                     float fraction = 0.86f)
{
    // Sizes follow from the shorter side, so the knob stays round in a frame that isn't square,
    // and fraction leaves a margin for the shadow.
    const auto size = std::min (frame.getWidth(), frame.getHeight()) * fraction;
    const auto body = juce::Rectangle<float> (size, size).withCentre (frame.getCentre());
    const auto centre = body.getCentre();
    const auto radius = size * 0.5f;

    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (body.translated (0.0f, size * 0.03f).expanded (size * 0.02f));

    g.setColour (juce::Colour (0xff161616));
    g.fillEllipse (body);
    g.setColour (juce::Colour (0xff3a3a3a));
    // One ridge for each 10 degrees. They don't depend on proportion: between the frames of a
    // strip the pointer turns, while skirt and shading stay still.
    for (int i = 0; i < 36; ++i)
    {
        const auto angle = 2.0f * pi * static_cast<float> (i) / 36.0f;
        g.drawLine ({onCircle (centre, radius * 0.86f, angle), onCircle (centre, radius * 0.99f, angle)}, std::max (1.0f, size * 0.012f));
    }

    // The body's radius is 84 percent of the knob's, just inside the ridges, which start at 86
    // percent. The highlight is set towards the upper left and stays there in each frame, as light
    // on a turning knob would.
    const auto top = body.reduced (radius * 0.16f);
    juce::ColourGradient shading (tint.withBrightness (0.62f), top.getX() + top.getWidth() * 0.3f, top.getY() + top.getHeight() * 0.2f,
                                  tint.withBrightness (0.16f), top.getRight(), top.getBottom(), true);
    g.setGradientFill (shading);
    g.fillEllipse (top);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawEllipse (top.reduced (0.5f), std::max (1.0f, size * 0.01f));

    // Proportion 0 points to the lower left, 0.5 straight up and 1 to the lower right, matching
    // the ticks of paintRing.
    const auto angle = knobStartAngle + (knobEndAngle - knobStartAngle) * proportion;
    const auto width = std::max (2.0f, size * 0.07f);
    const juce::Line<float> pointer (onCircle (centre, radius * 0.3f, angle), onCircle (centre, radius * 0.8f, angle));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The same line, two units wider and dark, goes first and leaves a thin edge on both sides of
    // the cream pointer.
    g.drawLine (pointer, width + 2.0f);
    g.setColour (juce::Colour (0xfff4efe2));
    g.drawLine (pointer, width);

    const auto cap = juce::Rectangle<float> (radius * 0.4f, radius * 0.4f).withCentre (centre);
    // The frame number sits in the lowest bits of the colour, so the cap must be one flat opaque
    // fill, painted last. A gradient or a translucent layer on top would change those bits. The
    // cap's radius is 0.2 of the knob's and the pointer starts at 0.3, so they don't overlap.
    g.setColour (withFrameCode (tint.withBrightness (0.3f), index));
    g.fillEllipse (cap);
}

/** A lamp at the frame's centre: dark when off, bright with a glow when on; the centre's colour
    carries the frame index. */
void paintLamp (juce::Graphics& g, juce::Point<float> centre, float diameter, bool on, int index, juce::Colour lit)
{
    const auto lamp = juce::Rectangle<float> (diameter, diameter).withCentre (centre);
    if (on)
    {
        // The gradient fades to nothing at one diameter from the centre, exactly the radius of the
        // ellipse it fills, so the glow ends without a visible rim. It is painted first and lies
        // behind the lamp.
        juce::ColourGradient glow (lit.withAlpha (0.55f), centre.x, centre.y, lit.withAlpha (0.0f), centre.x + diameter, centre.y, true);
        g.setGradientFill (glow);
        g.fillEllipse (lamp.expanded (diameter * 0.5f));
    }
    g.setColour (juce::Colour (0xff101010));
    g.fillEllipse (lamp.expanded (diameter * 0.12f));
    const auto face = on ? lit : juce::Colour (0xff3a3632);
    g.setGradientFill (juce::ColourGradient (face.brighter (on ? 0.6f : 0.2f), centre.x - diameter * 0.2f, centre.y - diameter * 0.25f,
                                             face.darker (0.5f), lamp.getRight(), lamp.getBottom(), true));
    g.fillEllipse (lamp);
    // The coded spot is 36 percent of the lamp's diameter, a flat fill on top of the shaded face:
    // a lamp of 50 has a spot of 18. It is painted in the off state as well, so dark frames can be
    // identified too.
    g.setColour (withFrameCode (on ? lit.brighter (0.3f) : face, index));
    g.fillEllipse (lamp.reduced (diameter * 0.32f));
}

/** A switch state: a dark plate filling most of the frame with a lamp that is lit in the "on"
    state and dark in the "off" state. */
void paintSwitchFrame (juce::Graphics& g, juce::Rectangle<float> frame, bool on, int index, juce::Colour lit)
{
    const auto plate = frame.reduced (frame.getWidth() * 0.08f, frame.getHeight() * 0.12f);
    paintPlate (g, plate, on ? juce::Colour (0xff4a4a4a) : juce::Colour (0xff303030));
    // Half the plate's shorter side, so the glow, twice as wide, ends at the plate's edge.
    const auto diameter = std::min (plate.getWidth(), plate.getHeight()) * 0.5f;
    paintLamp (g, plate.getCentre(), diameter, on, index, lit);
}

/** A choice: the names side by side (or one above the other in a tall area), the chosen one lit
    on a flat bright field whose colour carries the frame index. */
void paintChoiceFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::StringArray& names, int chosen, int index,
                       juce::Colour lit)
{
    paintPlate (g, area, juce::Colour (0xff2c2c2c));
    // A square area counts as wide and puts the names side by side.
    const bool across = area.getWidth() >= area.getHeight();
    // An empty list still gives one blank cell, which avoids a division by zero.
    const auto count = std::max (1, names.size());
    int longest = 1;
    for (const auto& name : names)
        longest = std::max (longest, name.length());

    for (int i = 0; i < count; ++i)
    {
        auto cell = across ? area.withWidth (area.getWidth() / count).translated (area.getWidth() * i / count, 0.0f)
                           : area.withHeight (area.getHeight() / count).translated (0.0f, area.getHeight() * i / count);
        // The gap around a cell is 8 percent of its shorter side and at least one unit. In an area
        // of 300 by 60 with three names, a cell of 100 by 60 shrinks to 90.4 by 50.4.
        cell = cell.reduced (std::max (1.0f, std::min (cell.getWidth(), cell.getHeight()) * 0.08f));
        // As in paintNameColumn, the longest name sets one height for the whole group. For the
        // cell above and a longest name of 6 letters this is min (37.8, 81.4 / 3.72) = 21.9.
        const auto height = std::min (cell.getHeight() * 0.75f, cell.getWidth() * 0.9f / (0.62f * longest));
        if (i == chosen)
        {
            // The frame code is written with the chosen cell's field, so a chosen index outside
            // the list leaves a picture without a code. The name is drawn over the field
            // afterwards, and the code can be read beside the letters.
            g.setColour (withFrameCode (lit.withBrightness (0.55f), index));
            g.fillRoundedRectangle (cell, cell.getHeight() * 0.15f);
        }
        drawEngraved (g, names[i], cell, i == chosen ? juce::Colours::white : ink.withAlpha (0.55f), height);
    }
}

/** A needle meter's face: a cream dial with a scale from -20 to +3, the needle at the frame's
    angle and its pivot carrying the frame index. */
void paintMeterFrame (juce::Graphics& g, juce::Rectangle<float> frame, float proportion, int index)
{
    const auto face = frame.reduced (frame.getWidth() * 0.03f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff3e6c4), face.getX(), face.getY(), juce::Colour (0xffd9c79c),
                                             face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle (face, face.getHeight() * 0.06f);
    // The pivot lies near the bottom edge, and both ticks and needle are placed from it, so moving
    // it moves the whole scale.
    const juce::Point<float> pivot (face.getCentreX(), face.getBottom() - face.getHeight() * 0.08f);
    const auto radius = face.getHeight() * 0.78f;
    // The needle swings 0.28 * 180 = 50.4 degrees to either side of upright, far less than a knob
    // does.
    const auto start = -0.28f * pi, end = 0.28f * pi;

    // Eleven ticks with i = 0, 5 and 10 longer, and the last three in red.
    for (int i = 0; i <= 10; ++i)
    {
        const auto a = start + (end - start) * static_cast<float> (i) / 10.0f;
        g.setColour (i >= 8 ? juce::Colour (0xffb3261e) : juce::Colour (0xff2a2418));
        g.drawLine ({onCircle (pivot, radius * (i % 5 == 0 ? 0.84f : 0.89f), a), onCircle (pivot, radius * 0.96f, a)},
                    std::max (1.0f, face.getHeight() * 0.02f));
    }
    g.setColour (juce::Colour (0xff2a2418));
    g.setFont (boldFont (face.getHeight() * 0.13f));
    g.drawText ("VU", juce::Rectangle<float> (face.getWidth() * 0.3f, face.getHeight() * 0.16f).withCentre ({pivot.x, face.getY() + face.getHeight() * 0.55f}),
                juce::Justification::centred);

    const auto a = start + (end - start) * proportion;
    g.setColour (juce::Colour (0xff1a1a1a));
    g.drawLine ({pivot, onCircle (pivot, radius * 0.97f, a)}, std::max (1.5f, face.getHeight() * 0.022f));
    const auto cap = juce::Rectangle<float> (face.getHeight() * 0.12f, face.getHeight() * 0.12f).withCentre (pivot);
    // The cap is drawn over the foot of the needle, so its flat colour is whole in each frame and
    // the code stays readable.
    g.setColour (withFrameCode (juce::Colour (0xff303030), index));
    g.fillEllipse (cap);
}

/** A toggle lever seen from the front: a slot, a metal nut and a bat pointing up (frame 0),
    straight at the viewer (the middle frame of three) or down (the last); the nut's centre carries
    the frame index. */
void paintLeverFrame (juce::Graphics& g, juce::Rectangle<float> area, float proportion, int index)
{
    const auto size = std::min (area.getWidth(), area.getHeight());
    const auto centre = area.getCentre();
    const auto slot = juce::Rectangle<float> (size * 0.34f, area.getHeight() * 0.86f).withCentre (centre);
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRoundedRectangle (slot, slot.getWidth() * 0.5f);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawRoundedRectangle (slot.expanded (1.0f), slot.getWidth() * 0.5f, std::max (1.0f, size * 0.015f));

    // Sets the gradient from the shape's own bounds, so the nut and the lever's ball are lit from
    // the upper left alike, wherever the ball stands.
    const auto metal = [&g] (juce::Rectangle<float> r)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e2dc), r.getX(), r.getY(), juce::Colour (0xff5a5a58),
                                                 r.getRight(), r.getBottom(), false));
        g.fillEllipse (r);
    };
    metal (juce::Rectangle<float> (size * 0.3f, size * 0.3f).withCentre (centre));
    // Maps proportion 0, 0.5 and 1 to -1, 0 and 1 times 30 percent of the height. In an area 200
    // high the tip goes from 60 above the centre to 60 below it.
    const juce::Point<float> tip (centre.x, centre.y + (proportion * 2.0f - 1.0f) * area.getHeight() * 0.3f);
    // In the middle position tip and centre coincide and there is no bat to draw; the ball alone
    // then looks like a lever pointing at the viewer.
    if (tip.getDistanceFrom (centre) > 1.0f)
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawLine ({centre, tip}, size * 0.14f);
        g.setColour (juce::Colour (0xffc8c6c0));
        g.drawLine ({centre, tip}, size * 0.1f);
    }
    metal (juce::Rectangle<float> (size * 0.2f, size * 0.2f).withCentre (tip));
    // Painted last and at the centre, not at the tip, so the code is found at the same place in
    // each frame, on top of the nut, the bat or the ball.
    g.setColour (withFrameCode (juce::Colour (0xff707070), index));
    g.fillEllipse (juce::Rectangle<float> (size * 0.07f, size * 0.07f).withCentre (centre));
}

/** A slide fader's position: a slot along the area's long side and a cap that travels from one
    end (frame 0) to the other (the last frame); the cap's centre carries the frame index. */
void paintSlideFrame (juce::Graphics& g, juce::Rectangle<float> area, float proportion, int index)
{
    // The longer side decides the direction of travel, and a square area counts as horizontal.
    const bool across = area.getWidth() >= area.getHeight();
    const auto thickness = std::min (area.getWidth(), area.getHeight());
    const auto slot = across ? area.withSizeKeepingCentre (area.getWidth(), thickness * 0.28f)
                             : area.withSizeKeepingCentre (thickness * 0.28f, area.getHeight());
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRoundedRectangle (slot, thickness * 0.14f);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawRoundedRectangle (slot.expanded (0.5f), thickness * 0.14f, 1.0f);

    const auto length = thickness * 0.9f;
    // The cap is length * 0.6 long, so the travel is the long side less one cap, and the offset
    // starts at half a cap. In an area of 200 by 40 the cap is 21.6 long and its centre goes from
    // 10.8 to 189.2, which keeps it inside at both ends.
    const auto travel = (across ? area.getWidth() : area.getHeight()) - length * 0.6f;
    // A vertical fader turns the proportion round, because y grows downwards: frame 0 has the cap
    // at the bottom and the last frame at the top.
    const auto offset = length * 0.3f + travel * (across ? proportion : 1.0f - proportion);
    const auto centre = across ? juce::Point<float> (area.getX() + offset, area.getCentreY())
                               : juce::Point<float> (area.getCentreX(), area.getY() + offset);
    const auto cap = across ? juce::Rectangle<float> (length * 0.6f, thickness).withCentre (centre)
                            : juce::Rectangle<float> (thickness, length * 0.6f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e6e0), cap.getX(), cap.getY(), juce::Colour (0xff707070),
                                             cap.getRight(), cap.getBottom(), false));
    g.fillRoundedRectangle (cap, thickness * 0.12f);
    g.setColour (juce::Colour (0xff202020));
    g.drawRoundedRectangle (cap, thickness * 0.12f, 1.0f);
    // The coded spot moves with the cap, so a reader has to look for it at the cap's place in that
    // frame and not at the frame's centre.
    g.setColour (withFrameCode (juce::Colour (0xff505050), index));
    g.fillEllipse (juce::Rectangle<float> (thickness * 0.2f, thickness * 0.2f).withCentre (centre));
}

/** A bar of lamps down the area: none lit in frame 0, all lit in the last (a gain-reduction bar
    that grows from the top); the top lamp's colour carries the frame index. */
void paintBarFrame (juce::Graphics& g, juce::Rectangle<float> area, float proportion, int index, juce::Colour lit)
{
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillRoundedRectangle (area, std::min (area.getWidth(), area.getHeight()) * 0.2f);
    const int cells = 12;
    const auto cellHeight = area.getHeight() / cells;
    // Rounded to whole lamps: a strip of five frames lights 0, 3, 6, 9 and 12. With more than 13
    // frames some neighbours look the same and differ only in the frame code.
    const auto litCells = juce::roundToInt (proportion * cells);
    for (int i = 0; i < cells; ++i)
    {
        const auto cell = juce::Rectangle<float> (area.getX(), area.getY() + cellHeight * i, area.getWidth(), cellHeight)
                              .reduced (area.getWidth() * 0.18f, cellHeight * 0.15f);
        auto colour = i < litCells ? lit : juce::Colour (0xff2a2826);
        // The top lamp carries the code whether it is lit or dark, so frame 0 has one too.
        if (i == 0)
            colour = withFrameCode (colour, index);
        g.setColour (colour);
        g.fillRect (cell);
    }
}

/** A tape reel: a hub with three windows that turn a third of a circle over the strip, so the
    last frame leads back into the first; the hub's centre carries the frame index. */
void paintReelFrame (juce::Graphics& g, juce::Rectangle<float> frame, float proportion, int index, bool light)
{
    const auto size = std::min (frame.getWidth(), frame.getHeight()) * 0.94f;
    const auto reel = juce::Rectangle<float> (size, size).withCentre (frame.getCentre());
    const auto centre = reel.getCentre();
    const auto base = light ? juce::Colour (0xffd8d4cc) : juce::Colour (0xff262422);
    g.setColour (juce::Colour (0xff3b2c22));
    g.fillEllipse (reel);
    const auto hub = reel.reduced (size * 0.22f);
    g.setColour (base);
    g.fillEllipse (hub);
    juce::Path windows;
    for (int i = 0; i < 3; ++i)
    {
        // The three windows are a third of a turn apart, so turning them by a third gives the
        // starting picture again. This is why writeStrip passes i / frames here and not i /
        // (frames - 1): with 30 frames each step is 4 degrees, the last frame stands at 116, and
        // the step back to frame 0 is 4 degrees again.
        const auto a = 2.0f * pi * (proportion / 3.0f + static_cast<float> (i) / 3.0f);
        const auto c = onCircle (centre, size * 0.17f, a);
        windows.addEllipse (juce::Rectangle<float> (size * 0.14f, size * 0.14f).withCentre (c));
    }
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (windows);
    // The coded disc has a radius of 0.06 of the reel's size, and the windows start at 0.10 from
    // the centre, so they don't touch it.
    g.setColour (withFrameCode (base.darker (0.3f), index));
    g.fillEllipse (juce::Rectangle<float> (size * 0.12f, size * 0.12f).withCentre (centre));
}

// Paints a strip of frames, one below the other unless argument 3 says "horizontal". Arguments 0
// to 2 are the frame's size and the number of frames; 4 to 8 are style, state names, picture
// areas, size fraction and shown size. They are checked before the image is made.
juce::String writeStrip (const AssetEntry& entry, const juce::File& file)
{
    const auto frameWidth = entry.intArgument (0), frameHeight = entry.intArgument (1), frames = entry.intArgument (2);
    const bool horizontal = entry.arguments[3].equalsIgnoreCase ("horizontal");
    // The limit of 4096 frames is what the 12 bits of withFrameCode can tell apart. The product is
    // worked out in 64 bits, because 20000 * 20000 * 100 frames is 40000000000, too large for an
    // int.
    if (frameWidth < 4 || frameHeight < 4 || frames <= 0 || frames > 4096
        || static_cast<juce::int64> (frameWidth) * frameHeight * frames > 200000000)
        return "bad film-strip size for " + entry.fileName;

    auto style = entry.arguments[4];
    // Without a style, up to four frames are taken for a switch's states and more than that for a
    // knob's turn.
    if (style.isEmpty())
        style = frames <= 4 ? "switch" : "knob";
    juce::StringArray states;
    states.addTokens (entry.arguments[5], ",", {});
    states.trim();
    states.removeEmptyStrings();
    // Where each frame's picture lies inside the frame ("x y w h, x y w h", one for every frame or
    // one for all), as the widget cuts it out; the whole frame without it.
    juce::Array<juce::Rectangle<int>> pictureAreas;
    {
        juce::StringArray areas;
        areas.addTokens (entry.arguments[6], ",", {});
        for (const auto& text : areas)
        {
            juce::StringArray n;
            n.addTokens (text, " ", {});
            n.removeEmptyStrings();
            if (n.size() != 4)
                return "bad picture area \"" + text + "\" for " + entry.fileName;
            pictureAreas.add ({n[0].getIntValue(), n[1].getIntValue(), n[2].getIntValue(), n[3].getIntValue()});
        }
    }
    // The share of the area's shorter side that a knob or lamp fills. The other styles don't use
    // it.
    const auto fraction = entry.arguments.size() > 7 && entry.arguments[7].trim().isNotEmpty()
                              ? static_cast<float> (entry.doubleArgument (7))
                              : (style == "knob" ? 0.86f : 0.5f);
    // The size the widget draws each frame at ("| 351 400"): the pictures are painted so that
    // they look undistorted there.
    auto shownX = 1.0f, shownY = 1.0f;
    if (entry.arguments.size() > 8)
    {
        juce::StringArray n;
        n.addTokens (entry.arguments[8], " ", {});
        n.removeEmptyStrings();
        if (n.size() != 2 || n[0].getIntValue() <= 0 || n[1].getIntValue() <= 0)
            return "bad shown size \"" + entry.arguments[8] + "\" for " + entry.fileName;
        // Shown size divided by frame size. A frame of 100 by 200 shown at 351 by 400 gives 3.51
        // and 2.
        shownX = n[0].getFloatValue() / static_cast<float> (frameWidth);
        shownY = n[1].getFloatValue() / static_cast<float> (frameHeight);
    }
    // A new style has to be added here and to the chain in the loop below. One that is listed here
    // but has no branch there would be painted as a switch, since that is what the last else does.
    static const juce::StringArray styles{"knob", "switch", "lamp", "choice", "meter", "lever", "slide", "bar", "reel-dark", "reel-light"};
    if (!styles.contains (style))
        return "unknown film-strip style \"" + style + "\" for " + entry.fileName;

    juce::Image image (juce::Image::ARGB, horizontal ? frameWidth * frames : frameWidth,
                       horizontal ? frameHeight : frameHeight * frames, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    juce::Random random (seedFor (entry.fileName));
    // Both colours are drawn once, before the loop, so the frames of a strip match. They are drawn
    // for each style, used or not, and the lit hue therefore doesn't depend on the style.
    const auto tint = juce::Colour::fromHSV (random.nextFloat(), 0.18f, 0.6f, 1.0f);
    const auto lit = juce::Colour::fromHSV (0.08f + 0.25f * random.nextFloat(), 0.85f, 1.0f, 1.0f);

    for (int i = 0; i < frames; ++i)
    {
        const juce::Rectangle<int> frame (horizontal ? i * frameWidth : 0, horizontal ? 0 : i * frameHeight, frameWidth, frameHeight);
        auto area = frame.toFloat();
        // Areas are given relative to a frame, so the frame's position in the strip is added. When
        // there are fewer areas than frames the last one serves the rest, which is how a single
        // area covers the whole strip.
        if (!pictureAreas.isEmpty())
            area = pictureAreas[std::min (i, pictureAreas.size() - 1)].toFloat() + area.getPosition();
        // Divided by frames - 1 so that the last frame reaches exactly 1: five frames give 0,
        // 0.25, 0.5, 0.75 and 1. A single frame has no range to divide and gets 0.
        const auto proportion = frames > 1 ? static_cast<float> (i) / static_cast<float> (frames - 1) : 0.0f;
        // Painted in the shown size's coordinates, squeezed back into the frame.
        const juce::Graphics::ScopedSaveState saved (g);
        const auto origin = frame.getPosition().toFloat();
        // Scaling about the frame's own corner keeps the frame in its place; scaling about the
        // strip's origin would move later frames. The saved state above undoes this at the end of
        // each pass, as transforms add up otherwise.
        g.addTransform (juce::AffineTransform::translation (-origin.x, -origin.y)
                            .scaled (1.0f / shownX, 1.0f / shownY)
                            .translated (origin.x, origin.y));
        // The area grows by the same factors by which the transform shrinks it, so it ends up
        // where it was. What changes is the shape the painter sees: it draws a round knob in the
        // shown proportions, which is squeezed in the strip and round again when the widget
        // stretches the frame.
        area = (area - origin).transformedBy (juce::AffineTransform::scale (shownX, shownY)) + origin;

        if (style == "knob") paintKnobFrame (g, area, proportion, i, tint, fraction);
        else if (style == "meter") paintMeterFrame (g, area, proportion, i);
        else if (style == "lever") paintLeverFrame (g, area, proportion, i);
        else if (style == "slide") paintSlideFrame (g, area, proportion, i);
        else if (style == "bar") paintBarFrame (g, area, proportion, i, lit);
        else if (style == "reel-dark" || style == "reel-light")
            paintReelFrame (g, area, static_cast<float> (i) / static_cast<float> (frames), i, style == "reel-light");
        else if (style == "choice")
            paintChoiceFrame (g, area.reduced (2.0f), states, i, i, lit);
        else
        {
            // States name their frames ("on, off"); without names frame 0 is off.
            const bool on = states.isEmpty() ? i > 0 : states[i].equalsIgnoreCase ("on");
            // The lamp style paints the bare lamp on a transparent frame, sized by fraction, while
            // the switch puts it on a plate.
            if (style == "lamp")
                paintLamp (g, area.getCentre(), std::min (area.getWidth(), area.getHeight()) * fraction, on, i, lit);
            else
                paintSwitchFrame (g, area, on, i, lit);
        }
    }
    return writePng (image, file);
}

/** A toggle lever seen from the front: a dark plate with a screw at each end, a round nut, and the
    lever's bat pointing up (first area) or down (second area), so the two states read apart. */
juce::String writeLever (const AssetEntry& entry, const juce::File& file)
{
    const auto width = entry.intArgument (0), height = entry.intArgument (1);
    // Two areas of four numbers follow the size, at arguments 2 to 5 and 6 to 9, so at least ten
    // arguments are needed.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || entry.arguments.size() < 10)
        return "bad lever size for " + entry.fileName;

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    for (int state = 0; state < 2; ++state)
    {
        const juce::Rectangle<float> area (static_cast<float> (entry.intArgument (2 + 4 * state)),
                                           static_cast<float> (entry.intArgument (3 + 4 * state)),
                                           static_cast<float> (entry.intArgument (4 + 4 * state)),
                                           static_cast<float> (entry.intArgument (5 + 4 * state)));
        // The plate takes 42 percent of the area's width, and screws, nut and lever are measured
        // from the plate.
        const auto plate = area.withSizeKeepingCentre (area.getWidth() * 0.42f, area.getHeight() * 0.9f);
        g.setColour (juce::Colour (0xff26262a));
        g.fillRoundedRectangle (plate, plate.getWidth() * 0.2f);
        g.setColour (juce::Colour (0xff5a5a60));
        g.drawRoundedRectangle (plate, plate.getWidth() * 0.2f, 2.0f);
        const auto screw = plate.getWidth() * 0.22f;
        for (const auto y : {plate.getY() + screw, plate.getBottom() - screw})
        {
            g.setColour (juce::Colour (0xff8a8a90));
            g.fillEllipse (juce::Rectangle<float> (screw, screw).withCentre ({plate.getCentreX(), y}));
        }

        const auto centre = plate.getCentre();
        const auto nut = plate.getWidth() * 0.7f;
        // State 0 puts the tip 12 percent of the plate's height below its top edge, state 1 the
        // same distance above its bottom edge.
        const auto tip = juce::Point<float> (centre.x, state == 0 ? plate.getY() + plate.getHeight() * 0.12f
                                                                  : plate.getBottom() - plate.getHeight() * 0.12f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e8ec), centre.x - nut * 0.3f, centre.y,
                                                 juce::Colour (0xff6c6c72), centre.x + nut * 0.5f, centre.y, false));
        // The bat widens from 0.36 of the nut's width at the centre to 0.6 at the tip, and a flat
        // ellipse closes its end. It is painted before the nut, which then covers its root; the
        // other order would show the bat lying on top.
        juce::Path bat;
        bat.startNewSubPath (centre.x - nut * 0.18f, centre.y);
        bat.lineTo (tip.x - nut * 0.3f, tip.y);
        bat.lineTo (tip.x + nut * 0.3f, tip.y);
        bat.lineTo (centre.x + nut * 0.18f, centre.y);
        bat.closeSubPath();
        g.fillPath (bat);
        g.fillEllipse (juce::Rectangle<float> (nut * 0.62f, nut * 0.3f).withCentre (tip));
        g.setColour (juce::Colour (0xffb0b0b6));
        g.fillEllipse (juce::Rectangle<float> (nut, nut).withCentre (centre));
        g.setColour (juce::Colour (0xff404046));
        g.drawEllipse (juce::Rectangle<float> (nut, nut).withCentre (centre), 2.0f);
    }
    return writePng (image, file);
}

// Copies the first candidate that exists on this machine, so the order of the list is the order of
// preference, and two machines may give different fonts. The entry decides the file's name and not
// which font it holds.
juce::String writeFont (const AssetEntry& entry, const juce::File& file)
{
    // No free copy of the product fonts exists here: a free font from the system stands in.
    static const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    };
    for (const auto* path : candidates)
        if (juce::File source (path); source.existsAsFile())
            return source.copyFileTo (file) ? juce::String() : "cannot write " + file.getFullPathName();
    return "no free TrueType font found for " + entry.fileName + " (install fonts-dejavu-core)";
}

/** Rewrites a WAV file with the extra chunks that recording and editing software leaves in such
    files ("bext", "minf" and "elm1" before the data, "regn", "umid" and "DGDA" after it), which a
    reader must skip. JUCE's writer already puts a "JUNK" chunk before "fmt ". */
juce::String addForeignChunks (const juce::File& file)
{
    juce::MemoryBlock original;
    if (! file.loadFileAsData (original) || original.getSize() < 12)
        return "cannot read back " + file.getFullPathName();

    // A RIFF file starts with 12 bytes: "RIFF", a length and "WAVE". The chunks follow, each with
    // a four-letter name, a little-endian length and its contents.
    const auto* bytes = static_cast<const char*> (original.getData());
    const auto total = original.getSize();
    const auto chunk = [] (juce::MemoryOutputStream& out, const char* id, int size, char fill)
    {
        out.write (id, 4);
        // The length field holds the true size, while the contents are padded to an even number of
        // bytes as RIFF requires. "DGDA" states 31 and writes 32; without the extra byte a reader
        // would look for the next chunk one byte off.
        out.writeInt (size);
        for (int i = 0; i < size + (size & 1); ++i)
            out.writeByte (fill);
    };

    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    bool dataSeen = false;
    // Walks the chunks after the 12 byte header and copies each one, adding the extra ones around
    // "data". The loop ends when fewer than 8 bytes are left, too few for another chunk header.
    for (size_t position = 12; position + 8 <= total;)
    {
        const auto size = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + position + 4));
        const auto padded = size + (size & 1);
        // The unpadded size is tested, so a last chunk of odd length is accepted even if its
        // padding byte is missing from the file.
        if (position + 8 + size > total)
            return "bad chunk in " + file.getFullPathName();
        const bool isData = std::memcmp (bytes + position, "data", 4) == 0;
        if (isData)
        {
            // These three chunks take 610 + 24 + 222 = 856 bytes with their headers, so the
            // samples start 856 bytes later than before. A reader that expects them at a fixed
            // offset fails on such a file.
            chunk (body, "bext", 602, 0);
            chunk (body, "minf", 16, 0);
            chunk (body, "elm1", 214, 0);
        }
        // Limited to what is left of the file, for a last chunk without its padding byte.
        body.write (bytes + position, juce::jmin (total - position, 8 + padded));
        if (isData)
        {
            dataSeen = true;
            chunk (body, "regn", 92, 0);
            chunk (body, "umid", 24, 0);
            chunk (body, "DGDA", 31, 0);
        }
        position += 8 + padded;
    }
    if (! dataSeen)
        return "no data chunk in " + file.getFullPathName();

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF length counts what follows it. The body already starts with "WAVE", so its size is
    // the right number: the whole file less 8 bytes.
    out.writeInt (static_cast<int> (body.getDataSize()));
    out << body.getMemoryBlock();
    return file.replaceWithData (out.getData(), out.getDataSize()) ? juce::String() : "cannot write " + file.getFullPathName();
}

// Fills a buffer with a decaying noise, a looped texture or a sine tone and writes it as WAV or
// AIFF. Arguments 0 to 4 are channels, sample rate, bits, seconds and kind; 5 is the end level for
// "ir", and 6 may be "chunks" to add the foreign chunks.
juce::String writeWav (const AssetEntry& entry, const juce::File& file)
{
    const auto channels = entry.intArgument (0);
    const auto rate = entry.doubleArgument (1);
    const auto bits = entry.intArgument (2);
    const auto seconds = entry.doubleArgument (3);
    const auto kind = entry.arguments[4];
    // Rounded to whole samples: 44100 * 0.0125 = 551.25 gives 551. A duration that rounds to 0
    // samples is refused below, which the "ir" kind relies on, as it divides by the length and
    // sets the first sample.
    const auto length = static_cast<int> (std::round (rate * seconds));

    if (channels < 1 || channels > 8 || rate < 8000.0 || rate > 384000.0 || (bits != 16 && bits != 24 && bits != 32)
        || length <= 0 || length > 384000 * 120)
        return "bad audio format for " + entry.fileName;

    juce::AudioBuffer<float> audio (channels, length);
    // One generator runs on through the channels, so each gets different noise in the two noise
    // kinds. The sine is the same in each channel.
    juce::Random random (seedFor (entry.fileName));

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* data = audio.getWritePointer (ch);
        float lowpass = 0.0f;

        if (kind == "ir")
        {
            // Exponentially decaying noise, darkening as it decays (a one-pole low-pass whose
            // cut-off falls), reaching the end level (default -40 dB; an optional sixth argument,
            // -90 to -6 dB) at the end, so it isn't silent there.
            const auto endDb = juce::jlimit (-90.0, -6.0, entry.doubleArgument (5, -40.0));
            // The envelope is exp (decay * i), so decay is the logarithm of the end gain spread
            // over the length. At -40 dB the gain is 0.01 and its logarithm -4.605; halfway
            // through, the envelope is 0.1, or -20 dB. The limit of -90 also matters here:
            // decibelsToGain returns 0 from -100 dB down, and the logarithm of 0 isn't finite.
            const auto decay = std::log (juce::Decibels::decibelsToGain (endDb)) / length;
            for (int i = 0; i < length; ++i)
            {
                const auto envelope = static_cast<float> (std::exp (decay * i));
                // Falls from 0.95 towards 0.15 with the envelope. A smaller coefficient follows
                // the noise more slowly, which takes away more of its high frequencies.
                const auto coefficient = 0.15f + 0.8f * envelope;
                lowpass += coefficient * ((2.0f * random.nextFloat() - 1.0f) - lowpass);
                data[i] = 0.5f * envelope * lowpass;
            }
            data[0] = 0.9f; // the direct sound
        }
        else if (kind == "noise")
        {
            // Band-limited hiss with a slow crackle, as a looped texture.
            for (int i = 0; i < length; ++i)
            {
                lowpass += 0.3f * ((2.0f * random.nextFloat() - 1.0f) - lowpass);
                // About one sample in 2000 clicks, roughly 24 a second at 48 kHz. A click is at
                // most 0.5 and the hiss at most 0.1, so their sum stays well below full scale.
                const auto crackle = random.nextFloat() > 0.9995f ? (2.0f * random.nextFloat() - 1.0f) * 0.5f : 0.0f;
                data[i] = 0.1f * lowpass + crackle;
            }
        }
        else
        {
            // Any other kind, a misspelt one included, gives a 440 Hz sine at half of full scale.
            // The step is the angle per sample, about 0.0576 at 48 kHz.
            const auto step = juce::MathConstants<double>::twoPi * 440.0 / rate;
            for (int i = 0; i < length; ++i)
                data[i] = 0.5f * static_cast<float> (std::sin (step * i));
        }
    }

    // As in writePng, an old file must go first because the stream would otherwise continue at its
    // end.
    file.deleteFile();
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;
    // The file's extension chooses the format: "aif" or "aiff" gives AIFF and anything else WAV.
    juce::AudioFormat& format = file.hasFileExtension ("aif;aiff") ? static_cast<juce::AudioFormat&> (aiffFormat)
                                                                   : static_cast<juce::AudioFormat&> (wavFormat);
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return "cannot write " + file.getFullPathName();

    {
        // The writer takes over the stream only when it is created. If the format refuses the
        // rate, channels or bit depth, the result is null and the unique_ptr still owns and
        // deletes the stream. Releasing it before the null test would leak it, and not releasing
        // it after would delete it twice.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, static_cast<unsigned int> (channels), bits, {}, 0));
        if (writer == nullptr)
            return "cannot write " + file.getFullPathName();
        stream.release();
        // The writer lives in its own block because its destructor completes the header and closes
        // the file. addForeignChunks below reads the file back, so the writer has to be gone by
        // then.
        if (! writer->writeFromAudioSampleBuffer (audio, 0, length))
            return "cannot write " + file.getFullPathName();
    }
    return entry.arguments[6].trim() == "chunks" ? addForeignChunks (file) : juce::String();
}
/** A lamp inside the area: dark grey when off, a warm lit glow when on. */
void paintLamp (juce::Graphics& g, juce::Rectangle<float> area, bool lit)
{
    // The halo is 1.3 times the lamp's size, which comes to 0.91 of the shorter side and so stays
    // inside the area. This lamp has fixed colours and carries no frame code.
    const auto size = std::min (area.getWidth(), area.getHeight()) * 0.7f;
    const auto lamp = juce::Rectangle<float> (size, size).withCentre (area.getCentre());
    if (lit)
    {
        g.setColour (juce::Colour (0x60ffb040));
        g.fillEllipse (lamp.expanded (size * 0.15f));
    }
    // The gradient ends at the corner of the lamp's square, 0.71 of its size from the centre,
    // while the lamp's edge is at 0.5. The edge therefore gets about 70 percent of the way to the
    // outer colour.
    g.setGradientFill (juce::ColourGradient (lit ? juce::Colour (0xffffe0a0) : juce::Colour (0xff505050), lamp.getCentre(),
                                             lit ? juce::Colour (0xffe07010) : juce::Colour (0xff202020), lamp.getTopLeft(), true));
    g.fillEllipse (lamp);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (lamp, std::max (1.0f, size * 0.05f));
}

// Shared by the knob head, lamp, toggle and LED writers. Each calls it before creating its image
// and passes a non-empty answer on as its own result.
juce::String checkedSize (const AssetEntry& entry, int width, int height)
{
    if (width < 4 || height < 4 || width > 8192 || height > 8192)
        return "bad picture size for " + entry.fileName;
    return {};
}

// Paints a single knob picture with its pointer at twelve o'clock, for a widget that turns the
// picture itself, in contrast to the strips, where each angle is a frame.
juce::String writeKnobHead (const AssetEntry& entry, const juce::File& file)
{
    const auto width = entry.intArgument (0), height = entry.intArgument (1);
    if (auto error = checkedSize (entry, width, height); error.isNotEmpty())
        return error;

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The margin is 6 percent of the width on each side. The outline is about 3 percent thick and
    // lies half outside the ellipse, so it stays within the picture.
    const auto area = image.getBounds().toFloat().reduced (width * 0.06f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9a9a), area.getTopLeft(), juce::Colour (0xff2a2a2a),
                                             area.getBottomRight(), false));
    g.fillEllipse (area);
    g.setColour (juce::Colour (0xff1a1a1a));
    g.drawEllipse (area, std::max (1.0f, width * 0.03f));
    // The pointer, straight up: the knob turns the whole picture.
    const auto centre = area.getCentre();
    g.setColour (juce::Colours::white);
    g.drawLine (centre.x, centre.y - area.getHeight() * 0.12f, centre.x, area.getY() + area.getHeight() * 0.06f,
                std::max (2.0f, width * 0.06f));
    return writePng (image, file);
}

// One lamp fills the picture, lit when argument 2 isn't 0. The two states are two entries with two
// files.
juce::String writeLamp (const AssetEntry& entry, const juce::File& file)
{
    const auto width = entry.intArgument (0), height = entry.intArgument (1);
    if (auto error = checkedSize (entry, width, height); error.isNotEmpty())
        return error;

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paintLamp (g, image.getBounds().toFloat(), entry.intArgument (2) != 0);
    return writePng (image, file);
}

juce::String writeToggle (const AssetEntry& entry, const juce::File& file)
{
    const auto width = entry.intArgument (0), height = entry.intArgument (1);
    const auto stateHeight = entry.intArgument (2), onY = entry.intArgument (3), offY = entry.intArgument (4);
    if (auto error = checkedSize (entry, width, height); error.isNotEmpty())
        return error;
    // Both states must lie wholly within the picture's height: with a height of 100 and states 48
    // high, a state at 50 ends at 98 and fits, while one at 53 is refused.
    if (stateHeight < 4 || onY < 0 || offY < 0 || onY + stateHeight > height || offY + stateHeight > height)
        return "the states of " + entry.fileName + " do not fit its picture";

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The off state is painted first, so where the two places overlap the lit one covers it.
    for (const auto lit : { false, true })
    {
        const juce::Rectangle<float> state (0.0f, static_cast<float> (lit ? onY : offY), static_cast<float> (width),
                                            static_cast<float> (stateHeight));
        g.setColour (juce::Colour (0xff2c2c2c));
        g.fillRoundedRectangle (state.reduced (2.0f), 6.0f);
        paintLamp (g, state.reduced (4.0f), lit);
    }
    return writePng (image, file);
}

// Paints one frame of a horizontal bar as a file of its own. Argument 2 is the frame's index and 3
// the number of frames.
juce::String writeLedFrame (const AssetEntry& entry, const juce::File& file)
{
    const auto width = entry.intArgument (0), height = entry.intArgument (1);
    const auto index = entry.intArgument (2), count = entry.intArgument (3);
    if (auto error = checkedSize (entry, width, height); error.isNotEmpty())
        return error;
    // At least two frames are needed, because the share of lit segments is worked out with count -
    // 1 as the divisor.
    if (count < 2 || index < 0 || index >= count)
        return "bad LED frame index for " + entry.fileName;

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    constexpr int segments = 20;
    // Index 0 lights nothing and the last index all 20 segments. With a count of 41, index 20
    // lights 10, and index 1 gives 0.5, which std::round takes up to 1.
    const auto lit = static_cast<int> (std::round (segments * static_cast<double> (index) / (count - 1)));
    const auto segmentWidth = static_cast<float> (width) / segments;
    for (int s = 0; s < segments; ++s)
    {
        const juce::Rectangle<float> segment (s * segmentWidth, 0.0f, segmentWidth, static_cast<float> (height));
        const auto on = s < lit;
        // The hue falls from 0.11 at the left to almost 0 at the right, from orange to red. Dark
        // segments keep their hue but are dimmed, so the whole bar stays visible.
        const auto colour = juce::Colour::fromHSV (0.11f - 0.11f * s / segments, on ? 0.85f : 0.3f, on ? 1.0f : 0.25f, 1.0f);
        g.setColour (colour);
        g.fillRoundedRectangle (segment.reduced (segmentWidth * 0.15f, height * 0.2f), 3.0f);
    }
    // The frame's index in its top-left pixel, readable by tests (not visible on the panel).
    image.setPixelAt (0, 0, juce::Colour (static_cast<juce::uint8> (index % 256), static_cast<juce::uint8> (index / 256), 255,
                                          static_cast<juce::uint8> (255)));
    return writePng (image, file);
}
} // namespace

// Puts 12 bits of the frame number into the low four bits of red, green and blue, which shifts a
// channel by at most 15 and is hardly visible. Frame 300 is 0x12c, so 0x505050 becomes 0x5c5251.
// Numbers from 4096 on start again at 0. Alpha is forced to 255, because blending would alter the
// low bits. PNG is lossless, so the code outlasts saving; a lossy format would destroy it.
juce::Colour withFrameCode (juce::Colour colour, int frame)
{
    const auto code = [] (juce::uint8 value, int nibble)
    { return static_cast<juce::uint8> (juce::jlimit (0, 255, (value & 0xf0) | (nibble & 15))); };
    return juce::Colour (code (colour.getRed(), frame), code (colour.getGreen(), frame >> 4),
                         code (colour.getBlue(), frame >> 8), static_cast<juce::uint8> (255));
}

// The reverse of withFrameCode: 0x5c5251 gives 12 + 2 * 16 + 1 * 256 = 300. Any colour yields some
// number from 0 to 4095, so the caller must know that the pixel it reads lies in a coded spot.
int frameCodeOf (juce::Colour colour)
{
    return (colour.getRed() & 15) | ((colour.getGreen() & 15) << 4) | ((colour.getBlue() & 15) << 8);
}

// Writes the file for one entry into the folder and returns an empty string, or a message that
// says what went wrong. The panel layout is used by the "image" kind alone. A kind that isn't
// listed is reported and no file is touched, so a new kind needs its own line here.
juce::String writeAsset (const AssetEntry& entry, const juce::File& folder, const PanelLayout& panel)
{
    const auto file = folder.getChildFile (entry.fileName);
    if (entry.kind == "image") return writeImage (entry, file, panel);
    if (entry.kind == "strip") return writeStrip (entry, file);
    if (entry.kind == "font") return writeFont (entry, file);
    if (entry.kind == "wav") return writeWav (entry, file);
    if (entry.kind == "lever") return writeLever (entry, file);
    if (entry.kind == "knobhead") return writeKnobHead (entry, file);
    if (entry.kind == "lamp") return writeLamp (entry, file);
    if (entry.kind == "toggle") return writeToggle (entry, file);
    if (entry.kind == "ledframe") return writeLedFrame (entry, file);
    return "not a generated kind: " + entry.kind;
}
} // namespace orvane::assets
