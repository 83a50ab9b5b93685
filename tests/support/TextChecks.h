#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane::test
{
/** How the parameters of one processor take back the texts they show. */
struct TextReadBack
{
    int parameters = 0;
    /** Parameters every text of which (and every typed form of it) reads back. */
    int readingBack = 0;
    /** One line per parameter that does not: its id, the text typed and the text it gave. */
    juce::StringArray faults;

    /** "<readingBack>/<parameters> parameters". */
    juce::String summary() const;
};

/** Types each parameter's own texts back, as a host's "type a value" box does (getValueForText),
    and reads the value it gives (getText, at most 128 characters as a VST3 host shows it). For
    v = 0, 0.1, ..., 1 and the default, the text getText(v) shows must give a value that shows the
    same text, typed as shown, in upper and in lower case, with spaces around it, with its spaces
    doubled and with none; one whose number has a unit ("%", "dB", "Hz", "ms", "mSec", "s") also
    typed as the number alone and with an exponent ("-0.006e3 dB"), and one in Hz or ms of 1000
    and more also in "kHz" or "s"; one with a "-" also with the minus sign U+2212 and with an en
    dash for it. A number far beyond the range ("100000000000000000000" and its negative) must give
    a value showing the largest (least) number the texts show, or one beyond it. Text that is no
    value ("", spaces, letters, "nan", "inf", "-inf", a text of more than 256 characters) must give
    the current value (where `settable`, after setting the parameter to a few values in turn; else
    at the value it holds). Message thread. */
TextReadBack readBackOfShownTexts (juce::AudioProcessor& processor, bool settable = true);

/** The same for the parameters of the product's built bundle, loaded through JUCE's VST3 hosting:
    each typed text goes through the plug-in's getParamValueByString. `product` is an instance of
    the same product (the bypass switch JUCE's wrapper adds where it names none is left out).
    `loaded` is cleared when the bundle does not load. */
TextReadBack readBackOfHostedTexts (const juce::File& bundle, const juce::AudioProcessor& product, bool& loaded);

/** Expects every parameter to read back (readBackOfShownTexts), naming each fault. */
void expectShownTextsReadBack (const juce::String& label, const TextReadBack& readBack);
} // namespace orvane::test
