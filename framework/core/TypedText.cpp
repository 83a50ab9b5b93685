#include "framework/core/TypedText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace orvane::TypedText
{
bool isMinus (char32_t c) noexcept
{
    switch (c)
    {
    case U'-':
    case U'\u2010':
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2015':
    case U'\u2212':
    case U'\uFE58':
    case U'\uFE63':
    case U'\uFF0D':
        return true;
    default:
        return false;
    }
}

namespace
{
/** The characters of a text, or nothing for one longer than longestText. Linear in the text's length. */
std::optional<std::u32string> charactersOf (const juce::String& text)
{
    std::u32string characters;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (static_cast<int> (characters.size()) == longestText)
            return std::nullopt;
        characters.push_back (static_cast<char32_t> (*p));
    }
    return characters;
}

bool isDigit (char32_t c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isSign (char32_t c, bool plusAllowed) noexcept
{
    return isMinus (c) || (plusAllowed && c == '+');
}

/** The digits from `i` on; gives the index after them. */
std::size_t digitsEnd (const std::u32string& text, std::size_t i) noexcept
{
    while (i < text.size() && isDigit (text[i]))
        ++i;
    return i;
}

/** A number written from `start`: an optional sign (a minus, and "+" where allowed), digits with
    at most one ".", at least one digit, and an optional exponent ("e" or "E", an optional sign, at
    least one digit). Gives the index after it, or nothing. */
std::optional<std::size_t> numberEnd (const std::u32string& text, std::size_t start, bool plusAllowed) noexcept
{
    auto i = start;
    if (i < text.size() && isSign (text[i], plusAllowed))
        ++i;
    const auto whole = digitsEnd (text, i);
    auto end = whole;
    if (end < text.size() && text[end] == '.')
        end = digitsEnd (text, end + 1);
    if (whole == i && end <= whole + 1)
        return std::nullopt;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E'))
    {
        auto exponent = end + 1;
        if (exponent < text.size() && isSign (text[exponent], true))
            ++exponent;
        if (const auto digits = digitsEnd (text, exponent); digits > exponent)
            end = digits;
    }
    return end;
}

/** The value of a number numberEnd found (text[start, end)). A number too large for a double is
    beyondAnyRange with its sign (finite even scaled by a unit), one too small for it zero. */
double valueOf (const std::u32string& text, std::size_t start, std::size_t end)
{
    std::string ascii;
    ascii.reserve (end - start);
    for (auto i = start; i < end; ++i)
        if (text[i] != '+')
            ascii.push_back (isMinus (text[i]) ? '-' : static_cast<char> (text[i]));
    double value = 0.0;
    const auto [rest, fault] = std::from_chars (ascii.data(), ascii.data() + ascii.size(), value);
    if (fault != std::errc::result_out_of_range)
        return value;

    // Out of range: the decimal magnitude of the first significant digit and the exponent tell
    // which way.
    const auto negative = !ascii.empty() && ascii.front() == '-';
    long long magnitude = 0;
    auto i = negative ? std::size_t{1} : std::size_t{0};
    auto seenPoint = false, seenDigit = false;
    for (; i < ascii.size() && ascii[i] != 'e' && ascii[i] != 'E'; ++i)
    {
        if (ascii[i] == '.')
            seenPoint = true;
        else if (!seenDigit && ascii[i] == '0')
            magnitude -= seenPoint ? 1 : 0;
        else
        {
            seenDigit = true;
            magnitude += seenPoint ? 0 : 1;
        }
    }
    long long exponent = 0;
    if (i < ascii.size())
    {
        auto e = i + 1;
        const auto exponentNegative = e < ascii.size() && ascii[e] == '-';
        if (e < ascii.size() && (ascii[e] == '-' || ascii[e] == '+'))
            ++e;
        for (; e < ascii.size(); ++e)
            exponent = std::min (exponent * 10 + (ascii[e] - '0'), 1000000000LL);
        if (exponentNegative)
            exponent = -exponent;
    }
    const auto large = magnitude + exponent > 0;
    return large ? (negative ? -beyondAnyRange : beyondAnyRange) : (negative ? -0.0 : 0.0);
}

/** The text lower case with every space left out and every minus sign a "-". */
std::u32string squeezedCharacters (const std::u32string& text, std::size_t from = 0)
{
    std::u32string result;
    for (auto i = from; i < text.size(); ++i)
        if (!juce::CharacterFunctions::isWhitespace (static_cast<juce::juce_wchar> (text[i])))
            result.push_back (isMinus (text[i]) ? U'-'
                                                : static_cast<char32_t> (juce::CharacterFunctions::toLowerCase (
                                                      static_cast<juce::juce_wchar> (text[i]))));
    return result;
}

juce::String toString (const std::u32string& text)
{
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (text.c_str())));
}

/** What a unit multiplies its number by: its family's own unit is 1. */
double scaleOfUnit (const juce::String& squeezedUnit)
{
    struct Scaled
    {
        const char* unit;
        double scale;
    };
    static constexpr Scaled table[]{{"khz", 1000.0}, {"k", 1000.0}, {"s", 1000.0}, {"sec", 1000.0}};
    for (const auto& row : table)
        if (squeezedUnit == row.unit)
            return row.scale;
    return 1.0;
}

/** A shown number as the search orders it: a negative zero ("-0", "-0.0 dB", a text of its own)
    just below zero, a positive zero just above it, so that each is found as itself. */
double ordered (double number) noexcept
{
    constexpr auto besideZero = 1.0e-300;
    return number != 0.0 ? number : (std::signbit (number) ? -besideZero : besideZero);
}

/** One value of the parameter with its shown text as read. */
struct Shown
{
    float normalised = 0.0f;
    juce::String key;
    std::optional<Reading> reading;
};

class Search
{
public:
    Search (const juce::RangedAudioParameter& p, const juce::NormalisableRange<float>& s) : parameter (p), steps (s) {}

    /** The normalised value of the step nearest to a normalised value. */
    float onStep (float normalised) const
    {
        const auto clamped = juce::jlimit (0.0f, 1.0f, normalised);
        return juce::jlimit (0.0f, 1.0f,
                             steps.convertTo0to1 (steps.snapToLegalValue (steps.convertFrom0to1 (clamped))));
    }

    Shown show (float normalised) const
    {
        const auto value = onStep (normalised);
        const auto text = parameter.getText (value, 0);
        return {value, squeezed (text), read (text)};
    }

    /** The values the search starts from: every step of a short range, else an even spread. */
    std::vector<Shown> samples() const
    {
        std::vector<Shown> shown;
        const auto span = static_cast<double> (steps.end) - static_cast<double> (steps.start);
        const auto count = steps.interval > 0.0f ? std::floor (span / steps.interval + 1.0e-6) + 1.0 : 0.0;
        if (count >= 1.0 && count <= static_cast<double> (maximumSteps))
        {
            for (int i = 0; i < static_cast<int> (count); ++i)
                shown.push_back (show (steps.convertTo0to1 (juce::jmin (
                    steps.end, static_cast<float> (steps.start + static_cast<double> (i) * steps.interval)))));
            if (shown.empty() || shown.back().normalised < 1.0f)
                shown.push_back (show (1.0f));
        }
        else
        {
            for (int i = 0; i <= spread; ++i)
                shown.push_back (show (static_cast<float> (i) / static_cast<float> (spread)));
        }
        return shown;
    }

    /** The value whose shown number lies nearest `typed` and how far it lies (relative to the
        typed number's size). A number beyond every shown one is looked for at the end it lies
        past, so that it lands there (far out, doubles would tell no shown number nearer). */
    std::pair<float, double> nearest (const std::vector<Shown>& shown, double typed) const
    {
        auto lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
        for (const auto& candidate : shown)
            if (candidate.reading.has_value())
            {
                lowest = std::min (lowest, ordered (candidate.reading->scaled()));
                highest = std::max (highest, ordered (candidate.reading->scaled()));
            }
        const auto target = lowest <= highest ? std::clamp (typed, lowest, highest) : typed;
        const auto beyond = std::abs (typed - target);

        auto best = parameter.getValue();
        auto bestDistance = std::numeric_limits<double>::infinity();
        const auto consider = [&] (const Shown& candidate)
        {
            if (!candidate.reading.has_value())
                return;
            const auto distance = std::abs (ordered (candidate.reading->scaled()) - target);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = candidate.normalised;
            }
        };

        for (const auto& candidate : shown)
            consider (candidate);

        // Between two neighbours whose numbers enclose the target, a bisection finds the steps
        // on either side of it (a spread of samples leaves steps between them unread).
        auto brackets = 0;
        for (size_t i = 1; i < shown.size() && brackets < maximumBrackets && bestDistance > 0.0; ++i)
        {
            const auto& a = shown[i - 1];
            const auto& b = shown[i];
            if (!a.reading.has_value() || !b.reading.has_value())
                continue;
            const auto fa = ordered (a.reading->scaled()), fb = ordered (b.reading->scaled());
            if (fa == fb || target < std::min (fa, fb) || target > std::max (fa, fb))
                continue;
            ++brackets;
            const auto rising = fb > fa;
            auto low = a.normalised, high = b.normalised;
            for (int iteration = 0; iteration < bisections; ++iteration)
            {
                const auto middle = 0.5f * (low + high);
                if (middle <= low || middle >= high)
                    break;
                const auto probe = show (middle);
                if (!probe.reading.has_value())
                    break;
                const auto fm = ordered (probe.reading->scaled());
                if (fm == target)
                {
                    consider (probe);
                    break;
                }
                if ((fm < target) == rising)
                    low = middle;
                else
                    high = middle;
                if (onStep (low) == onStep (high))
                    break;
            }
            consider (show (low));
            consider (show (high));
        }
        return {best, (bestDistance + beyond) / std::max (std::abs (typed), 1.0e-12)};
    }

    static constexpr int maximumSteps = 512, spread = 256, maximumBrackets = 8, bisections = 40;

private:
    const juce::RangedAudioParameter& parameter;
    const juce::NormalisableRange<float>& steps;
};
} // namespace

std::optional<double> wholeNumber (const juce::String& text)
{
    const auto characters = charactersOf (text);
    if (!characters.has_value())
        return std::nullopt;
    const auto first = characters->find_first_not_of (U" \t\r\n");
    if (first == std::u32string::npos)
        return std::nullopt;
    const auto last = characters->find_last_not_of (U" \t\r\n") + 1;
    const auto end = numberEnd (*characters, first, false);
    if (!end.has_value() || *end != last)
        return std::nullopt;
    return valueOf (*characters, first, last);
}

std::optional<Reading> read (const juce::String& text)
{
    const auto characters = charactersOf (text);
    if (!characters.has_value())
        return std::nullopt;
    const auto& chars = *characters;
    for (std::size_t i = 0; i < chars.size(); ++i)
    {
        const auto c = chars[i];
        if (!isDigit (c) && !(c == '.' && i + 1 < chars.size() && isDigit (chars[i + 1])))
            continue;
        // A sign directly before the number belongs to it.
        const auto start = i > 0 && isSign (chars[i - 1], true) ? i - 1 : i;
        const auto end = numberEnd (chars, start, true);
        if (!end.has_value())
            return std::nullopt;
        const auto number = valueOf (chars, start, *end);
        if (!std::isfinite (number))
            return std::nullopt;
        const auto unit = toString (squeezedCharacters (chars, *end));
        return Reading{number, scaleOfUnit (unit), unit.isNotEmpty()};
    }
    return std::nullopt;
}

juce::String squeezed (const juce::String& text)
{
    std::u32string characters;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        characters.push_back (static_cast<char32_t> (*p));
    return toString (squeezedCharacters (characters));
}

float valueForText (const juce::RangedAudioParameter& parameter, const juce::NormalisableRange<float>& steps,
                    const juce::String& text)
{
    const auto current = parameter.getValue();
    if (!charactersOf (text).has_value())
        return current;
    const auto key = squeezed (text);
    if (key.isEmpty())
        return current;

    const Search search (parameter, steps);
    const auto shown = search.samples();
    for (const auto& candidate : shown)
        if (candidate.key == key)
            return candidate.normalised;

    const auto typed = read (text);
    if (!typed.has_value())
        return current;

    // The scales the number may be in: its own unit's, or for a bare number each the parameter shows.
    std::vector<double> scales;
    if (typed->hasUnit)
        scales.push_back (typed->scale);
    else
        for (const auto& candidate : shown)
            if (candidate.reading.has_value() &&
                std::find (scales.begin(), scales.end(), candidate.reading->scale) == scales.end())
                scales.push_back (candidate.reading->scale);
    std::sort (scales.begin(), scales.end());

    auto best = current;
    auto bestDistance = std::numeric_limits<double>::infinity();
    for (const auto scale : scales)
    {
        const auto [value, distance] = search.nearest (shown, ordered (typed->number * scale));
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = value;
        }
    }
    return best;
}
} // namespace orvane::TypedText
