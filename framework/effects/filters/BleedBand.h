#pragma once

#include "framework/effects/filters/Biquad.h"
#include "framework/effects/filters/FilterCascade.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace orvane::filters
{
/** The stored points of one band of a morphing equaliser, as an EQ preset document gives them.
    The three-point law uses entries 0..2, the four-point law 0..3. */
struct BleedBandSettings
{
    static constexpr int maxPoints = 4;

    juce::int32 type = 0;                     ///< 0 high-pass, 1 low shelf, 2 and 3 peak, 4 high shelf, 5 low-pass
    std::array<float, maxPoints> frequency{}; ///< Hz, per morph point
    std::array<float, maxPoints> quality{};   ///< per morph point (for the cut types: the last running section)
    std::array<float, maxPoints> gain{};      ///< dB, per morph point
    /** The driving value of the last processed block; written by the audio thread, readable anywhere. */
    std::atomic<float> morphPosition{0.0f};
};

/** The filters of one band of a morphing equaliser and the values they were last designed from.
    Shelf and peak types use `filter` (one coefficient set, one state per channel); the cut types use
    `cascades` (channel 0 and channel 1), eight sections of an 18th-order Butterworth design. */
struct BleedBandFilter
{
    double sampleRate = 0.0; ///< copied from the equaliser at creation and at every prepare
    BiquadFilter filter;
    std::array<FilterCascade, 2> cascades;
    juce::int32 type = 0;
    float frequency = 1000.0f; ///< Hz, the interpolated value of the last processed block
    float quality = 0.71f;
    float gain = 0.0f; ///< dB

    /** Designs the filters from frequency, quality and gain at sampleRate (audio thread, no allocation).
        Frequencies are held below half the sample rate. A type outside 0..5 keeps its design. */
    void redesign() noexcept;
    /** Filters the block in place (see BleedBand::process for which channels each type touches). */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;
    /** Clears every filter state. */
    void reset() noexcept;
    /** The band's present response at a frequency, on channel 0. */
    double magnitudeAt (double frequencyHz) const noexcept;

    bool isCutType() const noexcept { return type == 0 || type == 5; }

    // The morph value the present design was made from (NaN: none yet).
    float designedMorph = std::numeric_limits<float>::quiet_NaN();
};

/** How a morphing equaliser places its stored points along its driving value p. */
enum class MorphLaw
{
    /** Points 0, 1, 2 at p = -1, 0, +1; linear between, extrapolated along the nearer segment outside. */
    threePoint,
    /** Points 0..3 at p = 0, 0.33, 0.66, 1: w = p / 0.33 up to 0.33, (p - 0.33) / 0.33 up to 0.66,
        (p - 0.66) / 0.34 above. */
    fourPoint
};

/** The options of one morphing equaliser, by product. */
struct BleedBandOptions
{
    MorphLaw law = MorphLaw::threePoint;
    /** Read the driving parameter's normalised value (0..1) instead of its plain value. */
    bool normalisedMorph = false;
    /** A switch parameter: while it is below 0.5 the equaliser leaves the block untouched, updates no
        morph position and keeps its filter states. Null: always on. */
    juce::RangedAudioParameter* onSwitch = nullptr;
    /** A choice parameter that selects one of numBandLists band lists (its plain value rounded; an
        index outside the lists counts as 0). Null: list 0. */
    juce::RangedAudioParameter* modeParameter = nullptr;
    int numBandLists = 1;
};

/** A morphing equaliser: up to six filter bands in series whose frequency, quality and gain move
    between stored points (from an EQ preset document, see loadEqPreset) as one host parameter moves.

    Band types: 0 high-pass and 5 low-pass (an 18th-order Butterworth design whose sections 0 to
    min(int(quality), 7) run; channel 0 through one cascade, channel 1 through a second one only in a
    block of exactly two channels), 1 low shelf, 2 and 3 peak, 4 high shelf (JUCE's second-order
    forms with gain factor 10^(dB / 20), 0 at -100 dB or below, on every prepared channel); other codes
    pass the signal unchanged.

    Each block reads the driving parameter once, stores it in every band's morphPosition and, when
    it differs from the value the band was last designed from, redesigns the band into its
    preallocated coefficients (the result is the same as a redesign every block). prepare sizes
    everything; process never allocates, locks or throws. */
class BleedBand
{
public:
    /** One list of bands: filters and settings of the same length and order. */
    struct BandList
    {
        juce::OwnedArray<BleedBandFilter> filters;
        juce::OwnedArray<BleedBandSettings> settings;

        int size() const noexcept { return juce::jmin (filters.size(), settings.size()); }
        void clear();
    };

    /** morphParameter: the driving parameter (not owned; may be null, then the position is 0). */
    explicit BleedBand (juce::RangedAudioParameter* morphParameter, BleedBandOptions options = {});
    virtual ~BleedBand();

    /** Stores the rate, prepares every band of every list for the block size and channels and clears their states
        (message thread, before processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the states of every band of every list; the designs stay (audio thread, between blocks). */
    void reset() noexcept;

    /** Morphs and filters the block in place (audio thread). A bypassed context leaves the block as it is. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** The band list of one mode (0 when the index is outside the lists). Message thread, before processing. */
    BandList& getBandList (int listIndex = 0) noexcept;
    const BandList& getBandList (int listIndex = 0) const noexcept;
    int getNumBandLists() const noexcept { return (int)lists.size(); }

    const BleedBandOptions& getOptions() const noexcept { return options; }
    /** Number of stored points per band that the morph law reads (3 or 4). */
    int getNumPoints() const noexcept { return options.law == MorphLaw::fourPoint ? 4 : 3; }
    double getSampleRate() const noexcept { return sampleRate; }
    /** The channel count of the last prepare (0 before it). */
    int getPreparedChannels() const noexcept { return preparedChannels; }

    /** The driving value as the law reads it now (plain or normalised). Any thread. */
    float readMorphPosition() const noexcept;
    /** The band list the mode parameter selects now. Any thread. */
    int readBandListIndex() const noexcept;

    /** The value of one stored quantity at a morph position, by the given law. */
    static float interpolate (MorphLaw law, const std::array<float, BleedBandSettings::maxPoints>& points,
                              float position) noexcept;

    /** The product of the response magnitudes of the current list's bands at a frequency (channel 0). */
    double magnitudeAt (double frequencyHz) const noexcept;

private:
    static constexpr int maxBandLists = 8;

    juce::RangedAudioParameter* morphParameter = nullptr;
    BleedBandOptions options;
    std::vector<BandList> lists;
    double sampleRate = 0.0;
    int preparedChannels = 0;
    int lastListIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (BleedBand)
};
} // namespace orvane::filters
