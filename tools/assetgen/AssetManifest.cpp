/*
 * Turns manifest text into entries in line order, skipping blank and comment lines. A line that
 * fails the checks adds a numbered message to errors instead of an entry, and parsing goes on, so
 * one run reports every such line.
 */
#include "tools/assetgen/AssetManifest.h"

namespace orvane::assets
{
juce::Array<AssetEntry> parseManifest (const juce::String& text, juce::StringArray& errors)
{
    static const juce::StringArray kinds { "text", "presets", "font", "image", "strip", "wav", "lever", "knobhead", "lamp", "toggle", "ledframe" };
    // Parallel to kinds: the fewest fields after the file name, so strip, at index 4, needs 3.
    static const int minimumArguments[] = { 0, 0, 0, 2, 3, 5, 10, 2, 3, 5, 4 };

    juce::Array<AssetEntry> entries;
    juce::StringArray lines;
    lines.addLines (text);

    for (int n = 0; n < lines.size(); ++n)
    {
        const auto line = lines[n].upToFirstOccurrenceOf ("#", false, false).trim();
        if (line.isEmpty())
            continue;

        juce::StringArray fields;
        // No quote characters are given, so the apostrophe in a name like 50's can't hide a
        // separator.
        fields.addTokens (line, "|", {});
        fields.trim();

        AssetEntry entry;
        entry.kind = fields[0];
        entry.fileName = fields[1];
        for (int i = 2; i < fields.size(); ++i)
            entry.arguments.add (fields[i]);

        const auto kindIndex = kinds.indexOf (entry.kind);
        // The unknown kind is tested first, since its -1 must not index minimumArguments. Only
        // committed files may name a subfolder.
        if (kindIndex < 0 || entry.fileName.isEmpty() || entry.arguments.size() < minimumArguments[kindIndex]
            || (entry.isGenerated() && (entry.fileName.containsAnyOf ("/\\") || entry.fileName.startsWith (".")))
            || entry.fileName.contains (".."))
        {
            errors.add ("line " + juce::String (n + 1) + ": cannot read \"" + lines[n] + "\"");
            continue;
        }
        entries.add (entry);
    }
    return entries;
}
} // namespace orvane::assets
