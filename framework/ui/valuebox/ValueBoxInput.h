#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace orvane
{
/** What a value box's field takes from typing and pasting, one insertion at a time (a key's
    character, or a pasted text): every minus sign the typed-text reading knows
    (TypedText::isMinus) is written as "-"; the insertion is then taken whole when each of its
    characters is one of `characters` and the field's text stays within the length limit, and
    refused whole otherwise, so that the field never holds a text other than the one the user
    gave it. A juce::TextEditor input filter; message thread. */
class ValueBoxInputFilter : public juce::TextEditor::InputFilter
{
public:
    /** A limit of 0 or less limits nothing. */
    explicit ValueBoxInputFilter (int maximumLength) noexcept;

    /** The insertion as the field takes it, or nothing when it is refused; `keptLength` is the
        number of characters the field keeps beside it (its text less the selection it replaces). */
    std::optional<juce::String> take (const juce::String& insertion, int keptLength) const;

    /** The insertion as taken, or an empty text when it is refused. */
    juce::String filterNewText (juce::TextEditor& field, const juce::String& insertion) override;

    int getMaximumLength() const noexcept { return maximumLength; }

    /** The characters a value box takes: digits, the point, the minus, and the exponent's "e"
        or "E" (the reading takes "1e3" and "2.5E-1"). */
    static constexpr const char* characters = ".-0123456789eE";

private:
    int maximumLength;
};

/** A value box's text field: a juce::TextEditor whose typing and pasting go through a
    ValueBoxInputFilter. An insertion the filter refuses changes nothing: the text, the caret and
    the selection stay as they were (a plain juce::TextEditor would still remove the selected
    text). Message thread. */
class ValueBoxField : public juce::TextEditor
{
public:
    /** A field taking at most that many characters (none: no limit); empty name, no password
        character. */
    explicit ValueBoxField (int maximumLength);

    /** Every insertion by typing or pasting (keys, paste, an input method) comes through here. */
    void insertTextAtCaret (const juce::String& text) override;

    const ValueBoxInputFilter& getInputFilter() const noexcept { return filter; }

private:
    ValueBoxInputFilter filter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBoxField)
};
} // namespace orvane
