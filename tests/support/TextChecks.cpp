#include "tests/support/TextChecks.h"

#include "framework/core/TypedText.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ORVANE_CHECKS_LEAKS_AT_EXIT 1
#endif
#endif

#include <cstdio>
#include <optional>
#include <regex>
#include <string>

namespace orvane::test
{
namespace
{
constexpr int hostTextLength = 128;

juce::String thousandths (double number)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.10g", number / 1000.0);
    return text;
}

/** The forms a user may type a shown text in. */
juce::StringArray typedForms (const juce::String& shown)
{
    juce::StringArray forms{shown,
                            shown.toUpperCase(),
                            shown.toLowerCase(),
                            "  " + shown + " ",
                            shown.replace (" ", "  "),
                            shown.removeCharacters (" ")};

    // A number with a unit: the number alone means the unit shown; a larger unit scales it.
    static const std::regex withUnit (R"(^(.*?)([-+]?[0-9]+(?:\.[0-9]+)?)\s*(%|db|hz|ms|msec|s)$)", std::regex::icase);
    std::smatch match;
    const auto text = shown.toStdString();
    if (std::regex_match (text, match, withUnit))
    {
        const juce::String number (match[2].str());
        const auto unit = juce::String (match[3].str()).toLowerCase();
        forms.add (number);
        forms.add (juce::String (match[1].str()) + thousandths (number.getDoubleValue()) + "e3 " +
                   juce::String (match[3].str()));
        if (std::abs (number.getDoubleValue()) >= 1000.0 && unit == "hz")
            forms.add (thousandths (number.getDoubleValue()) + " kHz");
        if (std::abs (number.getDoubleValue()) >= 1000.0 && (unit == "ms" || unit == "msec"))
            forms.add (thousandths (number.getDoubleValue()) + " s");
    }
    // A minus written as the minus sign or an en dash, as hosts and documents show it.
    static const std::regex minusBeforeNumber (R"(-(?=[0-9.]))");
    if (std::regex_search (text, minusBeforeNumber))
        for (const auto* minus : {"\u2212", "\u2013"})
            forms.add (juce::String::fromUTF8 (std::regex_replace (text, minusBeforeNumber, minus).c_str()));
    return forms;
}

/** The largest (or least) number, in its unit's scale, the texts show; nothing when none shows one. */
std::optional<double> extremeShown (const juce::StringArray& texts, bool largest)
{
    std::optional<double> extreme;
    for (const auto& text : texts)
        if (const auto reading = TypedText::read (text))
            if (!extreme || (largest ? reading->scaled() > *extreme : reading->scaled() < *extreme))
                extreme = reading->scaled();
    return extreme;
}

juce::String idOf (juce::AudioProcessorParameter& parameter)
{
    if (const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->paramID;
    if (const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID() + " (" + parameter.getName (64) + ")";
    return parameter.getName (64);
}

/** The first fault of one parameter, or nothing. */
juce::String firstFault (juce::AudioProcessorParameter& parameter, bool settable)
{
    std::vector<float> values;
    for (int i = 0; i <= 10; ++i)
        values.push_back (static_cast<float> (i) / 10.0f);
    values.push_back (parameter.getDefaultValue());

    juce::StringArray shownTexts, asShown;
    for (const auto v : values)
    {
        const auto shown = parameter.getText (v, hostTextLength);
        asShown.add (shown);
        shownTexts.add (shown.removeCharacters (" ").toLowerCase());
        for (const auto& typed : typedForms (shown))
        {
            const auto back = parameter.getText (parameter.getValueForText (typed), hostTextLength);
            if (back != shown)
                return "\"" + typed + "\" (shown for " + juce::String (v) + ") gives \"" + back + "\"";
        }
    }

    // A number far beyond the range lands at that end: on a value showing the largest (least)
    // number shown, or one beyond it.
    for (const auto largest : {true, false})
    {
        const auto extreme = extremeShown (asShown, largest);
        if (!extreme.has_value())
            break;
        const juce::String typed = largest ? "100000000000000000000" : "-100000000000000000000";
        const auto back = parameter.getText (parameter.getValueForText (typed), hostTextLength);
        const auto reading = TypedText::read (back);
        if (!reading.has_value() || (largest ? reading->scaled() < *extreme : reading->scaled() > *extreme))
            return "\"" + typed + "\" gives \"" + back + "\", not the " + (largest ? "largest" : "least") +
                   " number shown (" + juce::String (*extreme) + ")";
    }

    // Text longer than any value's own is no value.
    static const juce::String longTexts[]{juce::String::repeatedString ("1", TypedText::longestText + 1),
                                          juce::String::repeatedString ("-6 dB ", 4000)};

    const auto junkFault = [&]() -> juce::String
    {
        juce::StringArray junkTexts{"", "   ", "xyzzy", "nan", "inf", "-inf", "NaN dB"};
        for (const auto& longText : longTexts)
            junkTexts.add (longText);
        for (const auto& junk : junkTexts)
        {
            if (shownTexts.contains (junk.removeCharacters (" ").toLowerCase()))
                continue;
            const auto current = parameter.getValue();
            const auto typed = parameter.getValueForText (junk);
            if (typed == current)
                continue;
            const auto named = junk.length() <= 40 ? "\"" + junk + "\""
                                                       : "\"" + junk.substring (0, 40) + "...\" (" +
                                                             juce::String (junk.length()) + " characters)";
                return named + " at \"" + parameter.getText (current, hostTextLength) +
                       "\" gives \"" + parameter.getText (typed, hostTextLength) + "\" (" + juce::String (typed) +
                       " for " + juce::String (current) + ")";
        }
        return {};
    };

    if (!settable)
        return junkFault();

    const auto held = parameter.getValue();
    juce::String fault;
    for (const auto v : {0.0f, 0.3f, 1.0f, held})
    {
        parameter.setValue (v);
        if (fault.isEmpty())
            fault = junkFault();
    }
    return fault;
}

TextReadBack readBackOf (const juce::Array<juce::AudioProcessorParameter*>& parameters, bool settable,
                         const juce::String& skippedId = {})
{
    TextReadBack result;
    for (auto* parameter : parameters)
    {
        if (skippedId.isNotEmpty())
            if (const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (hosted->getParameterID() == skippedId)
                    continue;
        ++result.parameters;
        const auto fault = firstFault (*parameter, settable);
        if (fault.isEmpty())
            ++result.readingBack;
        else
            result.faults.add (idOf (*parameter) + ": " + fault);
    }
    return result;
}
} // namespace

juce::String TextReadBack::summary() const
{
    return juce::String (readingBack) + "/" + juce::String (parameters) + " parameters";
}

TextReadBack readBackOfShownTexts (juce::AudioProcessor& processor, bool settable)
{
    return readBackOf (processor.getParameters(), settable);
}

TextReadBack readBackOfHostedTexts (const juce::File& bundle, const juce::AudioProcessor& product, bool& loaded)
{
#if ORVANE_CHECKS_LEAKS_AT_EXIT
    // With a bundle hosted beside the product's own copy of the framework, LeakSanitizer's scan at
    // exit crashes in its tracer reading the threads' dynamic thread storage (clang 14's runtime),
    // which fails the test without a leak. The process's leaks are checked here instead, before
    // the bundle loads; the bundle's own are checked where the host tool renders it.
    __lsan_do_leak_check();
#endif
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    juce::String error;
    auto instance = types.isEmpty() ? nullptr : format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    loaded = instance != nullptr;
    if (instance == nullptr)
        return {};
    // A host's value reaches the plug-in with its next block, so the hosted parameters are read as
    // they are, at their defaults. For a product that names no bypass parameter of its own, JUCE's
    // VST3 wrapper adds its own switch (id 'byps'), with JUCE's texts and parser: not the product's.
    const auto wrappersBypass = product.getBypassParameter() == nullptr ? juce::String (0x62797073) : juce::String();
    return readBackOf (instance->getParameters(), false, wrappersBypass);
}

void expectShownTextsReadBack (const juce::String& label, const TextReadBack& readBack)
{
    std::printf ("%s: %s take their texts back\n", label.toRawUTF8(), readBack.summary().toRawUTF8());
    EXPECT_EQ (readBack.readingBack, readBack.parameters) << label << ": " << readBack.summary() << "\n"
                                                          << readBack.faults.joinIntoString ("\n");
}
} // namespace orvane::test
