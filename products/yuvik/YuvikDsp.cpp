/*
 * Turns a knob position and one of four modes into compressor and saturation settings by
 * interpolating tables of four points. In the compressor, parameter callbacks only publish
 * readouts and raise flags; applyPending() later moves the new values into the compressor itself,
 * and process() does not call it. The saturation stage is prepared first, then set by configure(),
 * and processes in place: high pass, shaper, clipper, low pass, gain, dry/wet mix.
 */
#include "YuvikDsp.h"

#include "framework/effects/saturation/ShaperCurves.h"

namespace yuvik
{
// The four entries stand at about 0, a third, two thirds and 1; the middle segment measures from
// 0.34 and the last from 0.67. For {1.6, 2.2, 3.1, 4.7} and x = 0.5 the fraction is 0.16 / 0.32 =
// 0.5, giving 2.65. x is not limited, so values outside 0 to 1 extend the end segments.
float interpolateThirds (const ThirdsRow& row, float x) noexcept
{
    // Compared as double: the float 0.33 lies just above the double 0.33 and therefore takes the
    // middle segment.
    const auto position = static_cast<double> (x);
    if (position <= 0.33)
        return row[0] + (row[1] - row[0]) * x / 0.33f;
    if (position <= 0.66)
        return row[1] + (row[2] - row[1]) * ((x - 0.34f) / (0.66f - 0.34f));
    return row[2] + (row[3] - row[2]) * ((x - 0.67f) / (1.0f - 0.67f));
}

int modeIndexOf (const juce::RangedAudioParameter* mode) noexcept
{
    if (mode == nullptr)
        return 0;
    const auto plain = mode->convertFrom0to1 (mode->getValue());
    // The result of lround is unspecified for NaN and infinity, hence the check first.
    const auto index = std::isfinite (plain) ? static_cast<int> (std::lround (plain)) : 0;
    // The condition groups as (below 0 or above 3), so any index outside the tables falls back to
    // mode 0: 2.6 rounds to 3, while 4 gives 0.
    return index < 0 || index > 3 ? 0 : index;
}

//==============================================================================
const std::array<MorphCompressor::TimeRows, 4>& MorphCompressor::timeTables() noexcept
{
    // One entry per index from modeIndexOf(). A row need not fall steadily; one in the second
    // entry ends 1, 6.
    static const std::array<TimeRows, 4> tables{{
        {{437.0f, 311.0f, 308.0f, 229.0f}, {93.0f, 34.0f, 24.0f, 1.0f}},
        {{291.0f, 199.0f, 118.0f, 90.0f}, {185.0f, 117.0f, 1.0f, 6.0f}},
        {{337.0f, 274.0f, 206.0f, 204.0f}, {267.0f, 225.0f, 124.0f, 64.0f}},
        {{367.0f, 339.0f, 291.0f, 241.0f}, {136.0f, 84.0f, 25.0f, 7.0f}},
    }};
    return tables;
}

const std::array<ThirdsRow, 4>& MorphCompressor::ratioTables() noexcept
{
    static const std::array<ThirdsRow, 4> tables{{
        {1.6f, 2.2f, 3.1f, 4.7f},
        {3.1f, 6.4f, 17.7f, 31.0f},
        {2.6f, 8.4f, 11.4f, 27.1f},
        {1.1f, 1.9f, 2.6f, 4.7f},
    }};
    return tables;
}

MorphCompressor::MorphCompressor (juce::RangedAudioParameter& speed, juce::RangedAudioParameter& ratio,
                                  juce::RangedAudioParameter& mode, MorphedValues& values)
    : readouts (values), speedParameter (speed), ratioParameter (ratio), modeParameter (mode)
{
    compressor.setThreshold (thresholdDb);
    // Makes the first applyPending() set times and ratio again, whatever happened since
    // construction.
    modePending.exchange (true);
    // Listening starts before the values are read below, so a change in between is either read
    // there or flagged. The parameters are held by reference and must outlive this object, whose
    // destructor removes the listeners.
    speedParameter.addListener (this);
    ratioParameter.addListener (this);
    modeParameter.addListener (this);
    updateTimes();
    updateRatio();
}

MorphCompressor::~MorphCompressor()
{
    speedParameter.removeListener (this);
    ratioParameter.removeListener (this);
    modeParameter.removeListener (this);
}

void MorphCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    compressor.prepare (spec);
}

float MorphCompressor::attackForCurrentValues() const noexcept
{
    // The axis is reversed: a plain speed of 1 gives x = 0 and the first column, a speed of 0 the
    // last column.
    const auto x = 1.0f - speedParameter.convertFrom0to1 (speedParameter.getValue());
    return interpolateThirds (timeTables()[(size_t) modeIndexOf (&modeParameter)].attackMs, x);
}

float MorphCompressor::releaseForCurrentValues() const noexcept
{
    const auto x = 1.0f - speedParameter.convertFrom0to1 (speedParameter.getValue());
    return interpolateThirds (timeTables()[(size_t) modeIndexOf (&modeParameter)].releaseMs, x);
}

float MorphCompressor::ratioForCurrentValues() const noexcept
{
    const auto x = ratioParameter.convertFrom0to1 (ratioParameter.getValue());
    return interpolateThirds (ratioTables()[(size_t) modeIndexOf (&modeParameter)], x);
}

// Writes the readouts without touching the compressor, so a parameter callback can use it while
// audio runs.
void MorphCompressor::publishTimes() noexcept
{
    readouts.attackMs.exchange (attackForCurrentValues());
    readouts.releaseMs.exchange (releaseForCurrentValues());
}

void MorphCompressor::publishRatio() noexcept
{
    readouts.ratio.exchange (ratioForCurrentValues());
}

// Each time is computed once, so the readout shows exactly what the compressor received.
void MorphCompressor::updateTimes() noexcept
{
    const auto attack = attackForCurrentValues();
    const auto release = releaseForCurrentValues();
    compressor.setAttack (attack);
    compressor.setRelease (release);
    readouts.attackMs.exchange (attack);
    readouts.releaseMs.exchange (release);
}

void MorphCompressor::updateRatio() noexcept
{
    const auto ratio = ratioForCurrentValues();
    // The compressor asserts a ratio of at least 1; every table entry is.
    compressor.setRatio (juce::jmax (1.0f, ratio));
    readouts.ratio.exchange (ratio);
}

// JUCE may call this from any thread, so the compressor is left to applyPending(). The new value
// is ignored because the readouts are computed from the parameters themselves. A mode change
// selects other rows for times and ratio, so it publishes both.
void MorphCompressor::parameterValueChanged (int parameterIndex, float)
{
    if (parameterIndex == speedParameter.getParameterIndex())
    {
        publishTimes();
        speedPending.exchange (true);
    }
    else if (parameterIndex == ratioParameter.getParameterIndex())
    {
        publishRatio();
        ratioPending.exchange (true);
    }
    else if (parameterIndex == modeParameter.getParameterIndex())
    {
        publishTimes();
        publishRatio();
        modePending.exchange (true);
    }
}

// Clears the flag and reports whether it was set. Since it is cleared before the values are read,
// a change arriving during the update raises it again for the next call.
bool MorphCompressor::take (std::atomic<bool>& flag) noexcept
{
    auto expected = true;
    return flag.compare_exchange_strong (expected, false);
}

void MorphCompressor::applyPending() noexcept
{
    // A mode change covers both updates; if speed or ratio is pending too, its update merely runs
    // again.
    if (take (modePending))
    {
        updateTimes();
        updateRatio();
    }
    if (take (speedPending))
        updateTimes();
    if (take (ratioPending))
        updateRatio();
}

void MorphCompressor::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    compressor.process (context);
}

//==============================================================================
const std::array<DriveTable, 4>& driveTables() noexcept
{
    // One entry per mode. A row of four equal numbers keeps its setting still as the morph moves;
    // only the third entry's last row moves, from 19286 down to 5001.
    static const std::array<DriveTable, 4> tables{{
        {{0.48f, 0.57f, 0.61f, 0.70f}, {5.21f, 5.21f, 5.84f, 6.94f}, {-4.53f, -4.53f, -4.53f, -4.97f},
         {13899.0f, 13899.0f, 13899.0f, 13899.0f}},
        {{0.19f, 0.38f, 0.38f, 0.65f}, {5.21f, 5.21f, 5.21f, 5.21f}, {-4.53f, -4.53f, -4.53f, -4.53f},
         {20000.0f, 20000.0f, 20000.0f, 20000.0f}},
        {{0.07f, 0.27f, 0.63f, 0.66f}, {5.21f, 5.21f, 5.21f, 5.21f}, {-4.53f, -4.53f, -4.53f, -4.53f},
         {19286.0f, 12202.0f, 7308.0f, 5001.0f}},
        {{0.01f, 0.07f, 0.13f, 0.60f}, {5.21f, 5.21f, 5.21f, 5.21f}, {-4.53f, -4.53f, -4.53f, -4.53f},
         {13899.0f, 13899.0f, 13899.0f, 13899.0f}},
    }};
    return tables;
}

// The curve functions capture this object's address, so a copied or moved object would still call
// into the old one. The clippers read drive at each call and follow configure() without being
// rebuilt.
WaveshaperFx::WaveshaperFx()
{
    for (size_t i = 0; i < waveShapers.size(); ++i)
        waveShapers[i] = [this, i] (float s)
        {
            juce::ignoreUnused (this);
            return orvane::waveshapers::shape ((int) i, s);
        };
    // Yuvik's clippers have no separate level for the negative half.
    for (size_t i = 0; i < clipers.size(); ++i)
        clipers[i] = [this, i] (float s) { return orvane::waveshapers::clipCurve ((int) i, s, drive, 1.0f); };

    lowPass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    highPass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void WaveshaperFx::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // Keeps cutoffs 1 Hz below half the sample rate, as the filters need: at 44100 Hz the limit is
    // 22049 and 13899 stands, at 16000 Hz it is 7999.
    const auto limit = static_cast<float> (spec.sampleRate / 2.0 - 1.0);
    lowPass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    highPass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
    lowPass.setCutoffFrequency (juce::jmin (limit, 13899.0f));
    highPass.setCutoffFrequency (juce::jmin (limit, 20.0f));
    lowPass.prepare (spec);
    highPass.prepare (spec);
    // Mix and gain get their targets before prepare() on each, which ends any ramp, so sound
    // starts at these values without a fade.
    if (modeTable != nullptr && morphParameter != nullptr)
    {
        const auto x = morphParameter->getValue();
        mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, interpolateThirds (modeTable->wet, x)));
        const auto gainDb = interpolateThirds (modeTable->gainDb, x);
        // Decibels to a linear factor: -4.53 dB gives about 0.594. At -100 dB or below the factor
        // is exactly 0.
        stageGain.setGainLinear (gainDb > -100.0f ? std::pow (10.0f, gainDb / 20.0f) : 0.0f);
    }
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.prepare (spec);
    stageGain.setRampDurationSeconds (0.02);
    stageGain.prepare (spec);
    // Stays in force until configure() sets the mode's own drive; the low-pass cutoff set above
    // likewise.
    drive = 20.0f;
}

void WaveshaperFx::configure (float x) noexcept
{
    if (modeTable == nullptr)
        return;
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, interpolateThirds (modeTable->wet, x)));
    drive = interpolateThirds (modeTable->drive, x);
    const auto gainDb = interpolateThirds (modeTable->gainDb, x);
    stageGain.setGainLinear (gainDb > -100.0f ? std::pow (10.0f, gainDb / 20.0f) : 0.0f);
    const auto cutoff = interpolateThirds (modeTable->cutoffHz, x);
    lowPass.setCutoffFrequency (juce::jmin (static_cast<float> (spec.sampleRate * 0.5 - 1.0), cutoff));
}

void WaveshaperFx::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    // Taken before the high pass, so the dry side of the mix stays unfiltered.
    mixer.pushDrySamples (block);
    highPass.process (context);

    // Other channel counts skip both curves and get only the filters, the gain and the mix.
    if (block.getNumChannels() == 2)
    {
        // The fixed pair FEXP2 then ATAN runs as plain loops (the shaper's vectorises); the same
        // curves as the lists' entries 0 and 1, so the result is identical.
        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto* samples = block.getChannelPointer (ch);
            const auto n = block.getNumSamples();
            if (shaperIndex == 0)
                for (size_t i = 0; i < n; ++i)
                    samples[i] = orvane::waveshapers::fexp2 (samples[i]);
            else
                for (size_t i = 0; i < n; ++i)
                    samples[i] = waveShapers[(size_t) shaperIndex](samples[i]);
        }
        for (size_t ch = 0; ch < 2; ++ch)
        {
            auto* samples = block.getChannelPointer (ch);
            const auto n = block.getNumSamples();
            if (clipperIndex == 1)
                atanClipBlock (samples, n, drive);
            else
                for (size_t i = 0; i < n; ++i)
                    samples[i] = clipers[(size_t) clipperIndex](samples[i]);
        }
    }

    lowPass.process (context);
    // Comes before the mix, so it scales the wet signal alone.
    stageGain.process (context);
    mixer.mixWetSamples (block);
}

// Dividing by atan (k) keeps an input of 1 at 1 for any positive drive: with k = 5.21, 0.5 becomes
// about 0.87. For k near 0 the quotient would divide by almost nothing; the curve tends to a
// straight line there, so the samples are left unchanged.
void WaveshaperFx::atanClipBlock (float* samples, size_t n, float k) noexcept
{
    // With no separate level for the negative half (c = 1) both sides are atan (k x) / atan (k):
    // the negative side's k / 1 and 1 x (...) are exact, so one branch-free loop gives the same bits.
    if (std::abs (k) < orvane::waveshapers::degenerate)
        return;
    const auto atK = orvane::fastmath::fastAtan (k);
    for (size_t i = 0; i < n; ++i)
        samples[i] = orvane::fastmath::fastAtan (k * samples[i]) / atK;
}

// Clears the filter memories and ends the ramps of mix and gain; drive and the mode table stay as
// set.
void WaveshaperFx::reset() noexcept
{
    lowPass.reset();
    highPass.reset();
    mixer.reset();
    stageGain.reset();
}
} // namespace yuvik
