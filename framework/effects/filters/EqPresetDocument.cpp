/*
 * Turns preset XML into bands and puts them into an equaliser's list as pairs of settings and
 * filter. The text is parsed once, then scanned for bypass entries, and after that each remaining
 * band looks up its type and its points by id. Loading by file name only fetches the text and
 * hands it to the text loader, so both ways share the same rules. The equaliser decides how many
 * points are read and supplies the sample rate and channel count for the new filters.
 */
#include "framework/effects/filters/EqPresetDocument.h"

#include "framework/core/ResourceIndex.h"
#include "framework/core/TextHelpers.h"

namespace orvane::filters
{
namespace
{
const juce::Identifier idAttribute{"id"}, valueAttribute{"value"};

/** The first element whose id equals the given one, or null. */
const juce::XmlElement* findEntry (const juce::XmlElement& root, const juce::String& id)
{
    // Document order decides between duplicate ids: the first one counts. The returned pointer
    // belongs to the root's tree and is valid only as long as that tree.
    for (auto* e : root.getChildIterator())
        if (e->getStringAttribute (idAttribute) == id)
            return e;
    return nullptr;
}

float pointValue (const juce::XmlElement& root, const juce::String& id)
{
    const auto* e = findEntry (root, id);
    if (e == nullptr || !e->hasAttribute (valueAttribute))
        return 0.0f;
    return (float)e->getStringAttribute (valueAttribute).getDoubleValue();
}
} // namespace

std::vector<EqPresetBand> parseEqPreset (const juce::String& documentText, int numPoints)
{
    std::vector<EqPresetBand> bands;
    // A document may come from outside: it goes through the guarded parser.
    const auto root = parseXmlFromOutside (documentText.toRawUTF8(), documentText.getNumBytesAsUTF8());
    if (root == nullptr)
        return bands;

    // Keeps the point index inside the four-entry arrays; entries from numPoints on stay 0.
    numPoints = juce::jlimit (1, BleedBandSettings::maxPoints, numPoints);

    // Indexed by band number, so entry 0 stands for no band.
    bool active[7] = {false, true, true, true, true, true, true};
    const juce::String bypassPrefix ("bandBypass");
    for (auto* e : root->getChildIterator())
    {
        const auto id = e->getStringAttribute (idAttribute);
        if (id.startsWith (bypassPrefix) && e->hasAttribute (valueAttribute)
            && e->getStringAttribute (valueAttribute) == "1.0")
        {
            // Just one character after the prefix is read: bandBypass3_1 gives 3, bandBypass12
            // gives 1. A non-digit gives 0, which passes the check but clears only the unused
            // entry 0.
            const auto number = id.substring (bypassPrefix.length(), bypassPrefix.length() + 1).getIntValue();
            if (juce::isPositiveAndNotGreaterThan (number, 6))
                active[number] = false;
        }
    }

    for (int n = 1; n <= 6; ++n)
    {
        if (!active[n])
            continue;

        const auto typePrefix = "bandType" + juce::String (n);
        const juce::XmlElement* typeEntry = nullptr;
        // The search stops at the first id with the prefix, so if that entry has no value the band
        // is dropped even when a later one has it.
        for (auto* e : root->getChildIterator())
            if (e->getStringAttribute (idAttribute).startsWith (typePrefix))
            {
                typeEntry = e;
                break;
            }
        if (typeEntry == nullptr || !typeEntry->hasAttribute (valueAttribute))
            continue;

        EqPresetBand band;
        band.bandNumber = n;
        band.type = typeEntry->getStringAttribute (valueAttribute).getIntValue();
        for (int a = 0; a < numPoints; ++a)
        {
            // Band 3, point 1 gives 3_1_0 and so the id bandFrequency3_1_0.
            const auto suffix = juce::String (n) + "_" + juce::String (a) + "_0";
            band.frequency[(size_t)a] = pointValue (*root, "bandFrequency" + suffix);
            band.quality[(size_t)a] = pointValue (*root, "bandQuality" + suffix);
            band.gain[(size_t)a] = pointValue (*root, "bandGain" + suffix);
        }
        // Dropped bands leave no gap: if only band 2 is bypassed, band 3 lands at index 1, and
        // bandNumber still tells which it was.
        bands.push_back (band);
    }
    return bands;
}

void loadEqPresetText (BleedBand& equaliser, const juce::String& documentText, int listIndex)
{
    auto& list = equaliser.getBandList (listIndex);
    // Emptied before parsing, so text that cannot be read leaves no bands of the previous preset
    // behind.
    list.clear();

    for (const auto& band : parseEqPreset (documentText, equaliser.getNumPoints()))
    {
        // Settings and filter are added in step because the same index pairs them; each array owns
        // its objects. The values are copied one by one, as the atomic member makes the struct
        // non-copyable.
        auto* settings = list.settings.add (new BleedBandSettings());
        settings->type = band.type;
        settings->frequency = band.frequency;
        settings->quality = band.quality;
        settings->gain = band.gain;

        auto* filter = list.filters.add (new BleedBandFilter());
        filter->type = band.type;
        filter->sampleRate = equaliser.getSampleRate();
        filter->filter.prepare (equaliser.getPreparedChannels()); // a reload after prepare keeps working
    }
}

void loadEqPreset (BleedBand& equaliser, const juce::String& fileName, int listIndex)
{
    const auto resource = BinaryDataWrapper::getInstance()->findIgnoringCase (fileName);
    // A missing document is parsed as empty text: no bands.
    loadEqPresetText (equaliser, resource.isValid() ? resource.asText() : juce::String(), listIndex);
}
} // namespace orvane::filters
