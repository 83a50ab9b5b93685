#include "tools/assetgen/AssetWriters.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace orvane::assets
{
namespace
{
juce::int64 seedFor (const juce::String& fileName)
{
    return static_cast<juce::int64> (fileName.hashCode64() & 0x7fffffffffffLL);
}

juce::String writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        return "cannot write " + file.getFullPathName();
    return {};
}

/** A calm deterministic picture: a two-colour gradient with a few soft shapes. */
void paintPicture (juce::Graphics& g, juce::Rectangle<float> area, juce::Random& random)
{
    const auto hue = random.nextFloat();
    const auto a = juce::Colour::fromHSV (hue, 0.45f, 0.35f, 1.0f);
    const auto b = juce::Colour::fromHSV (std::fmod (hue + 0.15f, 1.0f), 0.35f, 0.15f, 1.0f);
    g.setGradientFill (juce::ColourGradient (a, area.getTopLeft(), b, area.getBottomRight(), false));
    g.fillRect (area);

    for (int i = 0; i < 6; ++i)
    {
        const auto size = area.getWidth() * (0.1f + 0.3f * random.nextFloat());
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.05f * random.nextFloat()));
        g.fillEllipse (area.getX() + random.nextFloat() * area.getWidth() - size * 0.5f,
                       area.getY() + random.nextFloat() * area.getHeight() - size * 0.5f, size, size);
    }
}

juce::String writeImage (const AssetEntry& entry, const juce::File& file)
{
    const auto width = entry.intArgument (0), height = entry.intArgument (1);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return "bad image size for " + entry.fileName;

    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    juce::Random random (seedFor (entry.fileName));
    paintPicture (g, image.getBounds().toFloat(), random);
    return writePng (image, file);
}

juce::String writeStrip (const AssetEntry& entry, const juce::File& file)
{
    const auto frameWidth = entry.intArgument (0), frameHeight = entry.intArgument (1), frames = entry.intArgument (2);
    const bool horizontal = entry.arguments[3].equalsIgnoreCase ("horizontal");
    if (frameWidth < 4 || frameHeight < 4 || frames <= 0 || frames > 4096
        || static_cast<juce::int64> (frameWidth) * frameHeight * frames > 200000000)
        return "bad film-strip size for " + entry.fileName;

    juce::Image image (juce::Image::ARGB, horizontal ? frameWidth * frames : frameWidth,
                       horizontal ? frameHeight : frameHeight * frames, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    juce::Random random (seedFor (entry.fileName));
    const auto base = juce::Colour::fromHSV (random.nextFloat(), 0.5f, 0.8f, 1.0f);

    for (int i = 0; i < frames; ++i)
    {
        const juce::Rectangle<int> frame (horizontal ? i * frameWidth : 0, horizontal ? 0 : i * frameHeight, frameWidth, frameHeight);
        const auto area = frame.toFloat().reduced (frameWidth * 0.08f);
        const auto proportion = frames > 1 ? static_cast<float> (i) / static_cast<float> (frames - 1) : 0.0f;

        if (frames <= 4)
        {
            // Switch states: a small lamp, dark when off (frame 0), lit otherwise, on a clear ground.
            const auto lampSize = std::max (4.0f, std::min (frameWidth, frameHeight) * 0.25f);
            const auto lamp = juce::Rectangle<float> (lampSize, lampSize).withCentre (frame.toFloat().getCentre());
            g.setColour (i == 0 ? juce::Colour (0xff3a3a3a) : base.brighter (0.4f));
            g.fillEllipse (lamp);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawEllipse (lamp, std::max (1.0f, lampSize * 0.08f));
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.setFont (std::max (6.0f, lampSize * 0.5f));
            g.drawText (juce::String (i), lamp.translated (0.0f, lampSize).toNearestInt(), juce::Justification::centred);
        }
        else
        {
            // A knob-like body with a pointer that turns with the frame index.
            g.setColour (base.darker (0.6f));
            g.fillEllipse (area);
            const auto angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * proportion);
            const auto centre = area.getCentre();
            const auto radius = area.getWidth() * 0.45f;
            g.setColour (base);
            g.drawLine (centre.x, centre.y, centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle),
                        std::max (1.5f, frameWidth * 0.04f));

            g.setColour (juce::Colours::white);
            g.setFont (std::max (6.0f, frameHeight * 0.25f));
            g.drawText (juce::String (i), frame, juce::Justification::centred);
        }

        // The frame's index in its top-left corner, readable by tests.
        const auto marker = juce::Colour (static_cast<juce::uint8> (i % 256), static_cast<juce::uint8> (i / 256), 255, static_cast<juce::uint8> (255));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixelAt (frame.getX() + x, frame.getY() + y, marker);
    }
    return writePng (image, file);
}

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

juce::String writeWav (const AssetEntry& entry, const juce::File& file)
{
    const auto channels = entry.intArgument (0);
    const auto rate = entry.doubleArgument (1);
    const auto bits = entry.intArgument (2);
    const auto seconds = entry.doubleArgument (3);
    const auto kind = entry.arguments[4];
    const auto length = static_cast<int> (std::round (rate * seconds));

    if (channels < 1 || channels > 8 || rate < 8000.0 || rate > 384000.0 || (bits != 16 && bits != 24 && bits != 32)
        || length <= 0 || length > 384000 * 120)
        return "bad audio format for " + entry.fileName;

    juce::AudioBuffer<float> audio (channels, length);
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
            const auto decay = std::log (juce::Decibels::decibelsToGain (endDb)) / length;
            for (int i = 0; i < length; ++i)
            {
                const auto envelope = static_cast<float> (std::exp (decay * i));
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
                const auto crackle = random.nextFloat() > 0.9995f ? (2.0f * random.nextFloat() - 1.0f) * 0.5f : 0.0f;
                data[i] = 0.1f * lowpass + crackle;
            }
        }
        else
        {
            const auto step = juce::MathConstants<double>::twoPi * 440.0 / rate;
            for (int i = 0; i < length; ++i)
                data[i] = 0.5f * static_cast<float> (std::sin (step * i));
        }
    }

    file.deleteFile();
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return "cannot write " + file.getFullPathName();

    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, static_cast<unsigned int> (channels), bits, {}, 0));
    if (writer == nullptr)
        return "cannot write " + file.getFullPathName();
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, length) ? juce::String() : "cannot write " + file.getFullPathName();
}
} // namespace

juce::String writeAsset (const AssetEntry& entry, const juce::File& folder)
{
    const auto file = folder.getChildFile (entry.fileName);
    if (entry.kind == "image") return writeImage (entry, file);
    if (entry.kind == "strip") return writeStrip (entry, file);
    if (entry.kind == "font") return writeFont (entry, file);
    if (entry.kind == "wav") return writeWav (entry, file);
    return "not a generated kind: " + entry.kind;
}
} // namespace orvane::assets
