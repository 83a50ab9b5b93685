#pragma once

#include "framework/effects/filters/BleedBand.h"

#include <vector>

namespace orvane::filters
{
/** One band as an EQ preset document describes it. */
struct EqPresetBand
{
    int bandNumber = 0; ///< 1..6
    juce::int32 type = 0;
    std::array<float, BleedBandSettings::maxPoints> frequency{}, quality{}, gain{};
};

/** Reads the bands of an EQ preset document: an XML root (its tag and attributes are not read)
    holding PARAM elements with "id" and an optional "value".

    - A band N (1..6) is dropped when any entry whose id begins with "bandBypass" followed by N has
      the value text "1.0" exactly (any suffix counts; "1" or "1.00" do not).
    - The type of band N is the integer part of the value of the first entry whose id begins with
      "bandType" followed by N; a band with no such entry (or one without a value) is dropped.
    - Point a (0 .. numPoints - 1) of frequency, quality and gain is the value of the entry
      "bandFrequency<N>_<a>_0", "bandQuality<N>_<a>_0", "bandGain<N>_<a>_0"; a missing entry, a
      missing value or text that is no number gives 0.

    Text that is not XML gives no bands. Bands come in ascending order. Message thread. */
std::vector<EqPresetBand> parseEqPreset (const juce::String& documentText, int numPoints);

/** Fills one band list of an equaliser from document text: the list is emptied, then one
    BleedBandSettings and one BleedBandFilter (1000 Hz, Q 0.71, 0 dB, at the equaliser's sample
    rate) are appended per band of the document, with as many points as the equaliser's law reads.
    Message thread, before the equaliser is prepared or while no audio runs. */
void loadEqPresetText (BleedBand& equaliser, const juce::String& documentText, int listIndex = 0);

/** The same for the embedded resource whose original file name equals fileName ignoring case
    ("pimbelBass.preset"). A document that is not among the resources leaves the list empty, so
    the equaliser passes audio unchanged. */
void loadEqPreset (BleedBand& equaliser, const juce::String& fileName, int listIndex = 0);
} // namespace orvane::filters
