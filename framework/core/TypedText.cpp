#include "framework/core/TypedText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orvane::TypedText
{
namespace
{
bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

/** A number written from `start`: an optional sign ("-", and "+" where allowed), digits with at
    most one ".", at least one digit. Gives the index after it, or -1. */
int numberEnd (const juce::String& text, int start, bool plusAllowed)
{
    auto i = start;
    if (i < text.length() && (text[i] == '-' || (plusAllowed && text[i] == '+')))
        ++i;
    auto digits = 0;
    auto points = 0;
    for (; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (isDigit (c))
            ++digits;
        else if (c == '.' && points == 0)
            ++points;
        else
            break;
    }
    return digits > 0 ? i : -1;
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

    /** The value whose shown number lies nearest `target` and how far it lies (relative to the
        target's size). */
    std::pair<float, double> nearest (const std::vector<Shown>& shown, double target) const
    {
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
        return {best, bestDistance / std::max (std::abs (target), 1.0e-12)};
    }

    static constexpr int maximumSteps = 512, spread = 256, maximumBrackets = 8, bisections = 40;

private:
    const juce::RangedAudioParameter& parameter;
    const juce::NormalisableRange<float>& steps;
};
} // namespace

std::optional<double> wholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (numberEnd (trimmed, 0, false) != trimmed.length())
        return std::nullopt;
    const auto value = trimmed.getDoubleValue();
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}

std::optional<Reading> read (const juce::String& text)
{
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (!isDigit (c) && !(c == '.' && isDigit (text[i + 1])))
            continue;
        // A sign directly before the number belongs to it.
        const auto start = i > 0 && (text[i - 1] == '-' || text[i - 1] == '+') ? i - 1 : i;
        const auto end = numberEnd (text, start, true);
        if (end < 0)
            return std::nullopt;
        const auto number = text.substring (start, end).getDoubleValue();
        if (!std::isfinite (number))
            return std::nullopt;
        const auto unit = squeezed (text.substring (end));
        return Reading{number, scaleOfUnit (unit), unit.isNotEmpty()};
    }
    return std::nullopt;
}

juce::String squeezed (const juce::String& text)
{
    juce::String result;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (!juce::CharacterFunctions::isWhitespace (*p))
            result << juce::String::charToString (juce::CharacterFunctions::toLowerCase (*p));
    return result;
}

float valueForText (const juce::RangedAudioParameter& parameter, const juce::NormalisableRange<float>& steps,
                    const juce::String& text)
{
    const auto current = parameter.getValue();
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
