#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace orvane
{
/** A two-channel level meter reading two values the audio thread writes (and carrying a third, a
    readout the owner prints beside it). Bar mode: two vertical gradient bars from linear levels,
    each level turned into dB and smoothed over a few paints. Film-strip mode: two frames of the
    gain-reduction strip "grMeter" from gain values in dB. The owner repaints it from its timer;
    every paint reads each value once. Only `hitArea` takes the mouse. Message thread (the values
    are read without locking). */
class VUMeter : public juce::Component
{
public:
    /** The two channel values and the readout; each pointer may be null (reads as 0) and must
        otherwise outlive the meter. */
    VUMeter (const std::atomic<float>* leftLevel, const std::atomic<float>* rightLevel,
             const std::atomic<float>* readoutLevel = nullptr);
    ~VUMeter() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool hitTest (int x, int y) override;

    /** How the bars follow their levels: the floor of the dB value, the smoothers' starting value
        (dB) and the number of paints a ramp to a new level takes. */
    struct Ballistics
    {
        float floorDb = -120.0f;
        float startDb = 100.0f;
        int rampPaints = 2;
    };

    /** Replaces the ballistics and restarts both smoothers at the starting value. */
    void setBallistics (Ballistics newBallistics);
    const Ballistics& getBallistics() const noexcept { return ballistics; }

    /** Sets both displayed bar values at once, without a ramp. */
    void setDisplayedLevelsDb (float decibels);

    /** The readout value the owner prints (0 when there is none). */
    float getReadoutLevel() const noexcept;

    /** The dB value of a linear level: 20 log10(level), floored; the floor for a level not above 0. */
    float levelToDb (float level) const noexcept;

    /** The top of a bar for a displayed dB value in a meter of height h: h x (-clamp(dB, -60, 0) / 60). */
    static float barTopFor (float displayedDb, float height) noexcept;

    /** The length of a gain-reduction bar for a displayed reduction in dB (0 or more) in a meter
        of height h: h x tanh(0.2 x min(24, dB)) x 4.7 / (tanh(0.2) x 24), tanh by JUCE's fast
        approximation; 0 for a negative or non-finite value. 1 dB fills about a fifth of the bar,
        6 dB about 83 %. */
    static float reductionBarLengthFor (float displayedDb, float height) noexcept;
    /** The film-strip frame for a gain value in dB. */
    int filmStripFrameFor (float gainDb) const noexcept;

    /** What the last paint drew for each channel: the smoothed dB value, the bar top and the
        film-strip frame. */
    struct ChannelView
    {
        float displayedDb = 0.0f;
        float barTop = 0.0f;
        int frame = 0;
    };
    const std::array<ChannelView, 2>& getLastView() const noexcept { return lastView; }

    /** Left edge of the second bar and width of each bar, from the last resized. */
    float getBarWidth() const noexcept { return barWidth; }
    float getSecondBarX() const noexcept { return secondBarX; }

    /** The smoothed levels of the last paint, clamped to -60..+6 dB, for owners that draw needles
        from them. */
    std::atomic<float> displayedLeftDb{0.0f};
    std::atomic<float> displayedRightDb{0.0f};

    juce::Image filmStrip;
    bool useFilmStrip = false;
    /** Bar mode with values that are gain reductions in dB (0 or more): each value is smoothed as
        it comes and its bar grows from the bottom by reductionBarLengthFor. */
    bool reductionBars = false;
    /** Horizontal-bar mode: two bars of `horizontalBarShare` of the height, at the top and at
        `secondBarTopShare` of the height, filled in `topColour` with corners of `cornerSize`, each
        cut short from the right by width x d / 100, d being the bar's level in whole dB below full
        scale smoothed over the ballistics' paints (the smoothers then hold that positive number:
        give a start of 100). A bar reaches the full width at 0 dB and vanishes at -100 dB. */
    bool horizontalBars = false;
    /** Horizontal bars filled from `bottomColour` at the left edge to `topColour` at the right. */
    bool horizontalGradient = false;
    /** Vertical whole-dB mode: each bar's top lies below the meter's top by height x d / 100, d
        being the bar's level in whole dB below full scale (0 to 100) smoothed over the ballistics'
        paints (give a floor of -100 and a start of 100, so that the bars rise into place); the bars
        are filled in `topColour` with corners of `cornerSize`. displayedDb holds -d. */
    bool wholeDbBars = false;
    /** Bar mode: fills each bar in `topColour` alone, with no gradient. */
    bool solidBars = false;
    /** When not transparent, bar mode first outlines each bar's whole height in this colour (one
        pixel, inset by one, corners of `outlineCornerSize`). */
    juce::Colour outlineColour{0x00000000};
    float outlineCornerSize = 5.0f;
    float horizontalBarShare = 0.23f;
    float secondBarTopShare = 0.8f;
    static constexpr float defaultCornerSize = 6.79f;
    float cornerSize = defaultCornerSize;
    float secondBarFactor = 0.95f;
    float barWidthFactor = 0.4f;
    juce::Rectangle<int> hitArea;
    juce::Colour bottomColour;
    /** The colour from mid-height upward (or, with `peakColour`, at mid-height). */
    juce::Colour topColour;
    /** When not transparent, the upper half gets a second gradient from `topColour` at mid-height
        to this colour at the top. */
    juce::Colour peakColour{0x00000000};
    float stripRangeDb = 60.0f;
    float stripDrawHeight = 99.0f;
    int stripFrames = 19;
    float stripScale = 1.0f;

private:
    static float read (const std::atomic<float>* source) noexcept;
    void paintBars (juce::Graphics&);
    void paintFilmStrip (juce::Graphics&);
    void paintHorizontalBars (juce::Graphics&);
    void paintWholeDbBars (juce::Graphics&);

    const std::atomic<float>* readoutLevel;
    const std::atomic<float>* leftLevel;
    const std::atomic<float>* rightLevel;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, 2> smoothers;
    Ballistics ballistics;
    float width = 0.0f, height = 0.0f;
    float barWidth = 0.0f;
    float secondBarX = 0.0f;
    std::array<ChannelView, 2> lastView{};
};
} // namespace orvane
