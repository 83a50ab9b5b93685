#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>

namespace yuvik
{
/** Four points placed at x = 0, 1/3, 2/3 and 1. */
using ThirdsRow = std::array<float, 4>;

/** Reads a row of four points: p0..p1 for x <= 0.33 (t = x / 0.33), p1..p2 for x <= 0.66 and
    p2..p3 above, the last two segments starting at 0.34 and 0.67 (so t is slightly negative just
    above each boundary). x is compared in double precision, the rest is single precision; x
    outside 0..1 extrapolates the end segments. */
float interpolateThirds (const ThirdsRow& row, float x) noexcept;

/** The compressor's present settings as the panel shows them; written with atomic exchanges. */
struct MorphedValues
{
    std::atomic<float> attackMs{0.0f}, releaseMs{0.0f}, ratio{0.0f};
};

/** The mode index of a four-way choice: its plain value rounded, an index outside 0..3 counting as 0. */
int modeIndexOf (const juce::RangedAudioParameter* mode) noexcept;

/** The compressor control: a juce::dsp::Compressor (threshold -22 dB, peak detection) whose
    attack and release follow "Speed" (read at 1 - Speed) and whose ratio follows "Ratio", both
    through per-mode tables read by interpolateThirds.

    A parameter change (any thread) publishes the new readouts at once and raises a pending flag;
    the audio thread applies the flags at the start of its stage (applyPending), so the compressor
    itself is written by the audio thread only. */
class MorphCompressor : public juce::AudioProcessorParameter::Listener
{
public:
    struct TimeRows
    {
        ThirdsRow attackMs, releaseMs;
    };

    static const std::array<TimeRows, 4>& timeTables() noexcept;
    static const std::array<ThirdsRow, 4>& ratioTables() noexcept;

    /** Registers with the three parameters and publishes the readouts of their present values. */
    MorphCompressor (juce::RangedAudioParameter& speed, juce::RangedAudioParameter& ratio,
                     juce::RangedAudioParameter& mode, MorphedValues& readouts);
    ~MorphCompressor() override;

    /** Prepares the compressor (not on the audio thread). The pending flags survive it. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Applies what the listeners left pending: mode (times and ratio), then speed, then ratio. Audio thread. */
    void applyPending() noexcept;
    /** Compresses every channel of the block in place. Audio thread. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;
    void reset() noexcept { compressor.reset(); }

    /** The attack and release (ms) and the ratio the tables give for the parameters now. */
    float attackForCurrentValues() const noexcept;
    float releaseForCurrentValues() const noexcept;
    float ratioForCurrentValues() const noexcept;

    bool isPending() const noexcept { return speedPending.load() || ratioPending.load() || modePending.load(); }

    static constexpr float thresholdDb = -22.0f;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void updateTimes() noexcept;
    void updateRatio() noexcept;
    void publishTimes() noexcept;
    void publishRatio() noexcept;
    static bool take (std::atomic<bool>& flag) noexcept;

    juce::dsp::Compressor<float> compressor;
    MorphedValues& readouts;
    std::atomic<bool> speedPending{false}, ratioPending{false}, modePending{false};
    juce::RangedAudioParameter& speedParameter;
    juce::RangedAudioParameter& ratioParameter;
    juce::RangedAudioParameter& modeParameter;
};

/** One mode's drive table: rows wet mix, drive, output gain (dB), low-pass cutoff (Hz), each read
    at the normalised "InGain". */
struct DriveTable
{
    ThirdsRow wet, drive, gainDb, cutoffHz;
};

/** The four drive tables, by mode. */
const std::array<DriveTable, 4>& driveTables() noexcept;

/** The drive stage: high-pass (20 Hz), waveshaper (FEXP2), clipper (ATAN, reading `drive`),
    low-pass, gain and dry/wet mix, set per block from the mode's drive table. Two-channel blocks
    are shaped and clipped; a one-channel block only filtered, gained and mixed. Audio thread
    except prepare. */
class WaveshaperFx
{
public:
    WaveshaperFx();

    /** Keeps the rate, block size and channels, sets the filters (13899 Hz low-pass, 20 Hz high-pass, held below half the
        rate), the mixer and the gain ramp (0.02 s), and drive 20. The mix and the gain start at
        the values the mode table gives for the morph parameter (when both are set), rather than
        ramping there from full wet and unity. Not on the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Sets wet mix, drive, gain and cutoff from `modeTable` at x (the normalised "InGain"). */
    void configure (float x) noexcept;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;
    void reset() noexcept;
    /** The "ATAN" clipper at drive k without a negative level, on n samples in place: the same
        values as orvane::waveshapers::clipCurve (1, x, k, 1) on each. */
    static void atanClipBlock (float* samples, size_t n, float k) noexcept;

    const DriveTable* modeTable = nullptr;
    std::array<std::function<float (float)>, 9> waveShapers;
    std::array<std::function<float (float)>, 4> clipers;
    juce::dsp::FirstOrderTPTFilter<float> lowPass, highPass;
    juce::dsp::DryWetMixer<float> mixer;
    juce::dsp::Gain<float> stageGain;
    const int shaperIndex = 0;
    const int clipperIndex = 1;
    float drive = 20.0f;
    juce::dsp::ProcessSpec spec{44100.0, 512, 2};
    /** The "InGain" parameter: with `modeTable`, the mix and the gain start at its table values
        when prepared. */
    const juce::RangedAudioParameter* morphParameter = nullptr;
};
} // namespace yuvik
