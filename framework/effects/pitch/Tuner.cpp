/*
 * Turns a detected pitch into a transposition ratio that pulls it toward allowed notes. Parameters
 * are kept clamped in params, and applyParameter derives from them the coefficients used for
 * audio. The two process functions cut the input into chunks; for each one the tracker analyses
 * first, the result is marked fresh, and the shifter chosen by mode renders it. updatePitch
 * consumes that mark once, repairs octave jumps, picks a target note and updates ratio, inPeriod
 * and outPeriod.
 */
#include "framework/effects/pitch/Tuner.h"

#include <algorithm>
#include <cmath>

namespace orvane::gilmot
{
namespace
{
using Info = tuner::ParameterInfo;

// label, minimum, maximum, integer-valued, default
constexpr Info voiceRows[6] = {
    {"fixed", 0.0f, 1.0f, true, 0.0f},    {"gain", -24.0f, 6.0f, false, 0.0f}, {"glide", 0.0f, 1.0f, false, 0.0f},
    {"step", -24.0f, 12.0f, true, -8.0f}, {"key", 24.0f, 108.0f, true, 60.0f}, {"fmnt", -12.0f, 12.0f, false, 0.0f},
};

// Indexed directly by parameter number, so the row order must match the Param constants.
constexpr Info mainRows[14] = {
    {"speed", 0.0f, 1.0f, false, 1.0f},       {"scale", 0.0f, 13.0f, true, 0.0f},
    {"map", 0.0f, 4095.0f, true, 4095.0f},    {"clamp", 0.0f, 0.5f, false, 0.3f},
    {"fmin", 40.0f, 200.0f, false, 40.0f},    {"fmax", 500.0f, 3000.0f, false, 1000.0f},
    {"tune", 410.0f, 470.0f, false, 440.0f},  {"fmnt", -12.0f, 12.0f, false, 0.0f},
    {"vib", 0.0f, 1.0f, false, 1.0f},         {"rate", 0.1f, 20.0f, false, 5.0f},
    {"mode", 0.0f, 2.0f, true, 1.0f},         {"voices", 1.0f, 4.0f, true, 1.0f},
    {"harmony solo", 0.0f, 1.0f, true, 0.0f}, {"MIDI", 0.0f, 2.0f, true, 0.0f},
};

constexpr Info lastFormantRow{"formant", -12.0f, 12.0f, false, 0.0f};
constexpr Info noRow{"", 0.0f, 0.0f, false, 0.0f};

// Parameters that MIDI mode 2 takes over. Voices follow the 14 main rows, six rows each, so 14, 15
// and 18 are the first voice's fixed, gain and key, and 20 upward are the later voices. The first
// voice's glide, step and fmnt (16, 17, 19) stay adjustable.
bool heldWhileMidi (int index) noexcept
{
    return index == tuner::Param::voices || index == 14 || index == 15 || index == 18 || index >= 20;
}
} // namespace

const tuner::ParameterInfo& tuner::getParameterInfo (int index) noexcept
{
    // An index out of range gets an all-zero row, so callers always receive a valid reference.
    if (index < 0 || index >= parameterCount)
        return noRow;
    if (index < Param::voiceBase)
        return mainRows[index];
    if (index == parameterCount - 1)
        return lastFormantRow;
    return voiceRows[(index - Param::voiceBase) % Param::voiceStride];
}

tuner::tuner()
{
    // The minimums go in first because applying one parameter can read others: fmin is passed on
    // together with fmax, and the MIDI default reapplies every other row before the voice rows
    // have received their defaults.
    for (int i = 0; i < parameterCount; ++i)
        params[(size_t)i] = getParameterInfo (i).minimum;
    for (int i = 0; i < parameterCount; ++i)
        setParameter (i, getParameterInfo (i).defaultValue);

    setSampleRate (44100.0f);

    formantShifter.setTuneInfo (this);
    plainShifter.setTuneInfo (this);
    harmonyShifter.setTuneInfo (this);
}

void tuner::setSampleRate (float newSampleRate) noexcept
{
    // A zero, negative or non-finite rate would break the divisions by sampleRate, so it falls
    // back to 44100.
    sampleRate = newSampleRate > 0.0f && std::isfinite (newSampleRate) ? newSampleRate : 44100.0f;
    correction = 0.0f;
    formantShifter.setSampleRate (sampleRate);
    plainShifter.setSampleRate (sampleRate);
    harmonyShifter.setSampleRate (sampleRate);
    tracker.reset (sampleRate);
    params[Param::speed] = std::clamp (params[Param::speed], 0.0f, 1.0f);
    // The speed coefficient has the sample rate in its exponent and must be derived again.
    applyParameter (Param::speed);
}

// Returns the value as stored, after a non-finite input became the default and the range was
// enforced; an unknown index returns 0. A value held by MIDI mode 2 is still stored, and takes
// effect when that mode is left.
float tuner::setParameter (int index, float value) noexcept
{
    if (index < 0 || index >= parameterCount)
        return 0.0f;

    const auto& info = getParameterInfo (index);
    if (!std::isfinite (value))
        value = info.defaultValue;
    value = std::clamp (value, info.minimum, info.maximum);
    params[(size_t)index] = value;

    const bool midiHolds = static_cast<int> (params[Param::midi]) == 2;
    if (!(midiHolds && heldWhileMidi (index)))
        applyParameter (index);

    return value;
}

void tuner::updateNoteMask() noexcept
{
    // The constant is the 12-bit pattern 0xAB5 written twice, so a shift can rotate it. Scale 1
    // shifts by 12 and gives 0xAB5; scale 2 shifts by 11 and gives 0x56B, the same pattern turned
    // by one bit. Scale 13 takes the user's map instead.
    if (scaleIndex < 13)
        noteMask = (0xAB5AB5 >> (13 - std::max (0, scaleIndex))) & 0xfff;
    else
        noteMask = mapValue & 0xfff;
}

void tuner::applyParameter (int index) noexcept
{
    const float value = params[(size_t)index];

    if (index >= Param::voiceBase)
    {
        auto& voice = harmonyShifter.voices[(size_t)((index - Param::voiceBase) / Param::voiceStride)];
        switch ((index - Param::voiceBase) % Param::voiceStride)
        {
        case Param::voiceFixed:
            voice.fixed = static_cast<int> (value);
            break;
        case Param::voiceGain:
            voice.gain = std::pow (10.0f, value / 20.0f);
            break;
        case Param::voiceGlide:
            // Squared so that the coefficient falls quickly: glide 0 gives 1, 0.5 gives 0.25 and 1
            // gives 0.
            voice.glideCoefficient = (1.0f - value) * (1.0f - value);
            break;
        case Param::voiceStep:
            voice.interval = static_cast<int> (value);
            break;
        case Param::voiceKey:
            voice.key = value;
            break;
        case Param::voiceFormant:
            voice.formant = std::exp2 (value / 12.0f);
            break;
        default:
            break;
        }
        return;
    }

    switch (index)
    {
    case Param::speed:
    {
        // At 44100 Hz, speed 1 gives e = 0 and a coefficient of 1, while speed 0 gives e = 0.9 and
        // a coefficient of 0.01.
        const double e = std::pow ((1.0 - value) * 0.9, 44100.0 / sampleRate);
        speedCoefficient = static_cast<float> ((1.0 - e) * (1.0 - e));
        break;
    }
    case Param::scale:
        scaleIndex = static_cast<int> (value);
        updateNoteMask();
        break;
    case Param::map:
        mapValue = static_cast<int> (value);
        // An empty map would leave no note to aim for, so it counts as all twelve.
        if (mapValue == 0)
            mapValue = 4095;
        updateNoteMask();
        break;
    case Param::clamp:
        hysteresis = value;
        // A larger clamp also slows the note follower: 0 gives 0.5, 0.3 gives 0.23 and 0.5 gives
        // 0.05, so the coefficient stays positive.
        noteCoefficient = 0.5f - 0.9f * value;
        break;
    case Param::fmin:
    case Param::fmax:
        tracker.setFrequencyRange (params[Param::fmin], params[Param::fmax]);
        break;
    case Param::tune:
        // In semitones relative to A = 440 Hz; updatePitch subtracts it from the tracked note.
        referenceOffset = 12.0f * std::log2 (value / 440.0f);
        break;
    case Param::fmnt:
        formantShifter.setFormantFactor (std::exp2 (value / 12.0f));
        break;
    case Param::vib:
        vibratoDepth = value * value;
        break;
    case Param::rate:
        // The phase is a 32-bit counter that wraps once per vibrato cycle. At 5 Hz and 44100 Hz it
        // advances by 486957 per sample.
        vibratoIncrement = static_cast<std::uint32_t> (static_cast<double> (value) * 4294967296.0 / sampleRate);
        break;
    case Param::mode:
        mode = static_cast<int> (value);
        break;
    case Param::voices:
        harmonyShifter.voiceCount = static_cast<int> (value);
        break;
    case Param::harmonySolo:
        harmonyShifter.solo = value > 0.5f;
        break;
    case Param::midi:
        if (static_cast<int> (value) == 2)
        {
            // Every voice starts silent on a fixed key, sharing the first voice's glide and
            // formant. These writes bypass params, so the user's settings survive for the branch
            // below.
            auto& first = harmonyShifter.voices[0];
            for (auto& voice : harmonyShifter.voices)
            {
                voice.gain = 0.0f;
                voice.key = 60.0f;
                voice.fixed = 1;
                voice.glideCoefficient = first.glideCoefficient;
                voice.formant = first.formant;
            }
            harmonyShifter.voiceCount = tdpsfh::maxVoices;
        }
        else
        {
            // Restores the voices from the stored values. The MIDI parameter itself is left out,
            // since applying it here would recurse without end.
            for (int i = 0; i < parameterCount; ++i)
                if (i != Param::midi)
                    applyParameter (i);
        }
        break;
    default:
        break;
    }
}

pitchcommon& tuner::currentShifter() noexcept
{
    switch (std::clamp (mode, 0, 2))
    {
    case 0:
        return plainShifter;
    case 2:
        return harmonyShifter;
    default:
        return formantShifter;
    }
}

// Rounds to the nearest semitone and, if that is not allowed, searches up to 12 semitones each
// way. With 60 and 62 allowed but not 61, a note of 61.2 goes to 62; an exact tie at 61.0 goes
// down to 60.
int tuner::nearestAllowedNote (float note) const noexcept
{
    const int rounded = static_cast<int> (std::floor (note + 0.5f));
    if (noteAllowed (noteMask, rounded))
        return rounded;

    int above = rounded + 1;
    while (!noteAllowed (noteMask, above) && above < rounded + 12)
        ++above;
    int below = rounded - 1;
    while (!noteAllowed (noteMask, below) && below > rounded - 12)
        --below;

    return static_cast<float> (above) - note < note - static_cast<float> (below) ? above : below;
}

// Runs once per analysed chunk: repeated calls return false and leave the ratio and periods as
// they are.
bool tuner::updatePitch (int samplesElapsed) noexcept
{
    if (!analysisFresh)
        return false;
    analysisFresh = false;

    tracker.decide();

    // Octave guard: a jump of about an octave is folded back, unless it persists.
    float b = tracker.note;
    const float jump = b - lastTrackedNote;
    if (std::abs (jump) > 11.5f && std::abs (jump) < 12.5f)
    {
        ++octaveJumpCount;
        // lastTrackedNote keeps the folded value, so a lasting jump is counted at each decision.
        // If the tracker moves from 57 to 69 and stays, 49 decisions still give 57 and the 50th
        // accepts 69. Frequency is folded along with the note because inPeriod is computed from
        // it.
        if (octaveJumpCount < 50)
        {
            if (jump > 0.0f)
            {
                b -= 12.0f;
                tracker.frequency *= 0.5f;
            }
            else
            {
                b += 12.0f;
                tracker.frequency *= 2.0f;
            }
            tracker.note = b;
        }
    }
    else
    {
        octaveJumpCount = 0;
    }
    lastTrackedNote = b;

    if (!tracker.valid)
    {
        voiced = false;
        ratio = 1.0f;
        // The last period is kept while it is plausible; the negated test also replaces a NaN with
        // 256.
        if (!(inPeriod >= 128.0f && inPeriod <= 600.0f))
            inPeriod = 256.0f;
        outPeriod = inPeriod;
        correction = 0.0f;
        // Zero here and -1 in previousNote mean no history, so the next voiced note starts at its
        // own pitch instead of gliding from the old one.
        smoothedPitch = 0.0f;
        previousNote = -1.0f;
        frequencyPublished.store (-1.0f);
        return true;
    }

    b -= referenceOffset;
    const float f = previousNote <= 0.0f ? b : previousNote + (b - previousNote) * noteCoefficient;

    auto note = static_cast<float> (nearestAllowedNote (f));

    // The old target is held until the smoothed pitch has moved far enough. With clamp 0.3 the
    // threshold is 0.8, so leaving 60 for 61 needs a smoothed pitch of 60.8; a candidate two or
    // more semitones away raises it to 1.8.
    float threshold = hysteresis + 0.5f;
    if (std::abs (note - previousTarget) >= 2.0f)
        threshold = std::min (threshold + 1.0f, 2.0f);
    smoothedPitch = smoothedPitch == 0.0f ? f : smoothedPitch + (f - smoothedPitch) * 0.2f;
    if (std::abs (smoothedPitch - previousTarget) < threshold)
        note = previousTarget;

    previousNote = f;
    previousTarget = note;
    targetNote = static_cast<int> (note);

    // Closes part of the gap to the full correction at each decision, 30 percent at most. For a
    // note of 60.4 aimed at 60, correction tends to 0.4 and the ratio to about 0.977, which lowers
    // the pitch.
    correction += (b - note - correction) * speedCoefficient * 0.3f;
    ratioNoVibrato.store (std::exp2 (-correction / 12.0f));

    vibratoPhase += static_cast<std::uint32_t> (samplesElapsed) * vibratoIncrement;
    // Reading the phase as signed gives x from -2 to just under 2, and x * (2 - |x|) bends that
    // into a sine-like wave between -1 and 1 without a trigonometric call. The peak deviation is
    // therefore vibratoDepth semitones.
    const float x = static_cast<float> (static_cast<std::int32_t> (vibratoPhase)) * (1.0f / 1073741824.0f);
    const float v = x * (2.0f - std::abs (x));
    ratio = std::exp2 (-(correction + v * vibratoDepth) / 12.0f);

    inPeriod = sampleRate / tracker.frequency;
    outPeriod = inPeriod / ratio;
    frequencyPublished.store (tracker.frequency);
    voiced = true;
    return true;
}

//==============================================================================
void processGilmotMono (tuner& engine, const float* in, float* out, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const int count = std::min (tuner::chunkSize, n - done);
        engine.tracker.analysePitchBlock (in + done, count);
        // Must be set after the analysis and before the shifter runs, or updatePitch would refuse
        // the new result.
        engine.analysisFresh = true;
        engine.currentShifter().processMono (in + done, out + done, count);
        done += count;
    }
}

void processGilmotStereo (tuner& engine, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const int count = std::min (tuner::chunkSize, n - done);
        for (int i = 0; i < count; ++i)
            engine.scratch[(size_t)i] = inL[done + i] + inR[done + i];
        engine.tracker.analysePitchBlock (engine.scratch.data(), count);
        engine.analysisFresh = true;
        engine.currentShifter().processStereo (inL + done, inR + done, outL + done, outR + done, count);
        done += count;
    }
}
} // namespace orvane::gilmot
