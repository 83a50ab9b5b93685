/*
 * Runs a chain of morphing filter bands over a block in place, each band's frequency, quality and
 * gain being interpolated between stored points by one shared position. For each block, process
 * picks a band list, redesigns the bands whose last designed position differs from the current
 * one, then passes the audio through them in series. prepare comes first: it sizes the filter
 * states and marks every design as stale. The magnitude queries read the coefficients of the
 * latest redesign, so they follow the audio path rather than the parameters.
 */
#include "framework/effects/filters/BleedBand.h"

#include <cmath>

namespace orvane::filters
{
namespace
{
constexpr int butterworthSections = 9; // an 18th-order design

// -20 dB gives 0.1. At -100 dB and below, and for NaN (the comparison fails), the factor is 0,
// which soundGainFactor then raises to its floor, so a shelf never meets an exact zero.
float gainFactorOf (float gainDb) noexcept
{
    return gainDb > -100.0f ? std::pow (10.0f, gainDb * 0.05f) : 0.0f;
}

/** Sections 0 to min(int(quality), 7) run; a negative or non-finite quality runs none. */
int lastSectionOf (float quality) noexcept
{
    if (!std::isfinite (quality) || quality < 0.0f)
        return -1;
    // Limited before the cast, since converting a float too large for int is undefined. A quality
    // of 2.7 gives 2, so sections 0, 1 and 2 run.
    return (int)juce::jmin (7.0f, quality);
}
} // namespace

//==============================================================================
void BleedBandFilter::redesign() noexcept
{
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;

    switch (type)
    {
    case 0:
    case 5:
    {
        // For the cut types quality sets the number of sections, not a Q; each section's Q comes
        // from the Butterworth table position k. With last at -1 the loop designs nothing and the
        // sets keep their pass-through defaults.
        const auto last = lastSectionOf (quality);
        std::array<BiquadCoefficients, butterworthSections> sets;
        for (int k = 0; k <= juce::jmin (last, butterworthSections - 1); ++k)
        {
            const auto q = design::butterworth18SectionQ (k);
            sets[(size_t)k] = type == 0 ? design::highPass (rate, frequency, q) : design::lowPass (rate, frequency, q);
        }
        // The cascades share one design because process gives channels 0 and 1 a cascade each.
        for (auto& cascade : cascades)
            setCascadeCoefficients (cascade, sets.data(), butterworthSections, last);
        break;
    }
    case 1:
        filter.setCoefficients (design::lowShelf (rate, frequency, quality, gainFactorOf (gain)));
        break;
    case 4:
        filter.setCoefficients (design::highShelf (rate, frequency, quality, gainFactorOf (gain)));
        break;
    case 2:
    case 3:
        filter.setCoefficients (design::peak (rate, frequency, quality, gainFactorOf (gain)));
        break;
    // An unlisted type keeps the coefficients already in place.
    default:
        break;
    }
}

void BleedBandFilter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = (int)block.getNumChannels();
    const auto n = (int)block.getNumSamples();
    if (channels == 0 || n == 0)
        return;

    if (!isCutType())
    {
        filter.process (block);
        return;
    }

    // Channel 1 only in a two-channel block; further channels are left as they are.
    if (channels == 2)
        cascades[0].processPair (cascades[1], block.getChannelPointer (0), block.getChannelPointer (1), n);
    else
        cascades[0].process (block.getChannelPointer (0), n);
}

void BleedBandFilter::reset() noexcept
{
    filter.reset();
    for (auto& cascade : cascades)
        cascade.reset();
}

double BleedBandFilter::magnitudeAt (double frequencyHz) const noexcept
{
    // The same fallback rate as in redesign, so the response is evaluated at the rate it was
    // designed for.
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    if (isCutType())
        return cascades[0].magnitudeAt (frequencyHz, rate);
    return filter.getCoefficients().magnitudeAt (frequencyHz, rate);
}

//==============================================================================
void BleedBand::BandList::clear()
{
    filters.clear();
    settings.clear();
}

BleedBand::BleedBand (juce::RangedAudioParameter* morph, BleedBandOptions o)
    : morphParameter (morph), options (o)
{
    // At least one list always exists, which the fallback to index 0 in getBandList and
    // readBandListIndex relies on.
    options.numBandLists = juce::jlimit (1, maxBandLists, options.numBandLists);
    lists.resize ((size_t)options.numBandLists);
}

BleedBand::~BleedBand() = default;

BleedBand::BandList& BleedBand::getBandList (int listIndex) noexcept
{
    return lists[(size_t)(juce::isPositiveAndBelow (listIndex, (int)lists.size()) ? listIndex : 0)];
}

const BleedBand::BandList& BleedBand::getBandList (int listIndex) const noexcept
{
    return lists[(size_t)(juce::isPositiveAndBelow (listIndex, (int)lists.size()) ? listIndex : 0)];
}

void BleedBand::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    preparedChannels = (int)spec.numChannels;
    for (auto& list : lists)
        for (auto* f : list.filters)
        {
            f->filter.prepare ((int)spec.numChannels);
            f->sampleRate = sampleRate;
            f->reset();
            // NaN equals no position, so the next process redesigns the band.
            f->designedMorph = std::numeric_limits<float>::quiet_NaN(); // the rate may have changed
        }
    // Records the current list so that the first block is not taken for a switch.
    lastListIndex = readBandListIndex();
}

void BleedBand::reset() noexcept
{
    for (auto& list : lists)
        for (auto* f : list.filters)
            f->reset();
}

float BleedBand::readMorphPosition() const noexcept
{
    if (morphParameter == nullptr)
        return 0.0f;
    const auto normalised = morphParameter->getValue();
    return options.normalisedMorph ? normalised : morphParameter->convertFrom0to1 (normalised);
}

int BleedBand::readBandListIndex() const noexcept
{
    if (options.modeParameter == nullptr)
        return 0;
    // Rounded rather than truncated, so a converted value of 1.9999 selects list 2, not 1.
    const auto index = (int)std::lround (options.modeParameter->convertFrom0to1 (options.modeParameter->getValue()));
    return juce::isPositiveAndBelow (index, (int)lists.size()) ? index : 0;
}

// Three points span -1 to 1: position -0.25 lies 0.75 of the way from p[0] to p[1]. Otherwise four
// points span 0 to 1: position 0.5 lies about 0.515 of the way from p[1] to p[2]. The position is
// not clamped, so beyond the ends the outer segments extrapolate.
float BleedBand::interpolate (MorphLaw law, const std::array<float, BleedBandSettings::maxPoints>& p,
                              float position) noexcept
{
    if (!std::isfinite (position))
        position = 0.0f;

    // std::lerp lands exactly on both ends of a segment.
    if (law == MorphLaw::threePoint)
        return position < 0.0f ? std::lerp (p[0], p[1], position + 1.0f) : std::lerp (p[1], p[2], position);

    // Each segment's width is the difference of its ends, so that 0.33, 0.66 and 1 give w = 1 exactly
    // (the widths differ from 0.33 and 0.34 by a few parts in 10^8).
    constexpr float first = 0.33f, second = 0.66f;
    if (position <= first)
        return std::lerp (p[0], p[1], position / first);
    if (position <= second)
        return std::lerp (p[1], p[2], (position - first) / (second - first));
    return std::lerp (p[2], p[3], (position - second) / (1.0f - second));
}

void BleedBand::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (context.isBypassed)
        return;
    if (options.onSwitch != nullptr && options.onSwitch->convertFrom0to1 (options.onSwitch->getValue()) < 0.5f)
        return;

    const auto listIndex = readBandListIndex();
    if (listIndex != lastListIndex)
    {
        // A list that comes back into use starts from rest, not from the state it was left with.
        for (auto* f : lists[(size_t)listIndex].filters)
            f->reset();
        lastListIndex = listIndex;
    }

    auto& list = lists[(size_t)listIndex];
    const auto position = readMorphPosition();
    const auto count = list.size();

    for (int i = 0; i < count; ++i)
    {
        auto& s = *list.settings.getUnchecked (i);
        auto& f = *list.filters.getUnchecked (i);
        // Stored ahead of the skip below, so it stays current even when no redesign is due.
        s.morphPosition.store (position);

        // Only the position is compared: edited points reach the filter once designedMorph differs
        // from it, as after prepare. A NaN position never matches, so it redesigns every block, at
        // position 0.
        if (f.designedMorph == position) // unchanged: the design would come out the same
            continue;

        f.frequency = interpolate (options.law, s.frequency, position);
        f.quality = interpolate (options.law, s.quality, position);
        f.gain = interpolate (options.law, s.gain, position);
        f.redesign();
        f.designedMorph = position;
    }

    const auto& block = context.getOutputBlock();
    for (int i = 0; i < count; ++i)
        list.filters.getUnchecked (i)->process (block);
}

// Bands in series multiply, so linear magnitudes of 2 and 0.5 give 1, and an empty list gives 1.
// The list is the one process or prepare last selected.
double BleedBand::magnitudeAt (double frequencyHz) const noexcept
{
    const auto& list = lists[(size_t)juce::jlimit (0, (int)lists.size() - 1, lastListIndex)];
    double m = 1.0;
    for (auto* f : list.filters)
        m *= f->magnitudeAt (frequencyHz);
    return m;
}
} // namespace orvane::filters
