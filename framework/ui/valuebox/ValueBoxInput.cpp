/*
 * Screens each insertion before it reaches the text editor. The field asks the filter first and
 * drops refused text; accepted text goes to the base class, which runs the same filter again to
 * get the rewritten characters.
 */
#include "framework/ui/valuebox/ValueBoxInput.h"

#include "framework/core/TypedText.h"

#include <cstring>
#include <string>

namespace orvane
{
ValueBoxInputFilter::ValueBoxInputFilter (int maximum) noexcept : maximumLength (maximum) {}

std::optional<juce::String> ValueBoxInputFilter::take (const juce::String& insertion, int keptLength) const
{
    std::string taken;
    for (auto p = insertion.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = TypedText::isMinus (static_cast<char32_t> (*p)) ? U'-' : static_cast<char32_t> (*p);
        // The range test comes before the narrowing cast: U+0130 cut to a char would be 0x30 and
        // pass as "0".
        if (c >= 128 || std::strchr (characters, static_cast<char> (c)) == nullptr)
            return std::nullopt;
        // With a limit of 5 and 4 characters kept, one character fits (4 + 0 < 5); a second
        // refuses the whole insertion.
        if (maximumLength > 0 && keptLength + static_cast<int> (taken.size()) >= maximumLength)
            return std::nullopt;
        taken.push_back (static_cast<char> (c));
    }
    return juce::String (taken);
}

juce::String ValueBoxInputFilter::filterNewText (juce::TextEditor& field, const juce::String& insertion)
{
    return take (insertion, field.getTotalNumChars() - field.getHighlightedRegion().getLength())
        .value_or (juce::String());
}

//==============================================================================
ValueBoxField::ValueBoxField (int maximumLength) : juce::TextEditor ({}, 0), filter (maximumLength)
{
    // The filter is a member, so false keeps the editor from deleting it.
    setInputFilter (&filter, false);
}

void ValueBoxField::insertTextAtCaret (const juce::String& text)
{
    // An empty insertion removes the selection (cut, delete); a refused one leaves everything.
    if (text.isNotEmpty() && !filter.take (text, getTotalNumChars() - getHighlightedRegion().getLength()).has_value())
        return;

    juce::TextEditor::insertTextAtCaret (text);
}
} // namespace orvane
