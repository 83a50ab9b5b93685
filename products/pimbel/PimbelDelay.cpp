/*
 * Produces the echoes of one head: a block goes from EchoHead::process, which keeps a dry copy,
 * into StereoDelay::process, and comes back to be mixed. There the delay times are glided, both
 * lines are read, the reads pass through four tone filters, and the result becomes both the output
 * and the feedback for the next line input. StereoDelay takes its row and parameters from the head
 * that owns it. Preparation must come first, as it sizes the lines and work arrays and designs the
 * tone filters.
 */
#include "PimbelDelay.h"

#include <cmath>

namespace pimbel
{
namespace filters = orvane::filters;

//==============================================================================
void DelayToneFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The designs below depend on the rate, so a rate of zero or less is replaced by 44100 Hz.
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    reset();
}

void DelayToneFilter::reset() noexcept
{
    for (auto& c : cascades)
        c.reset();
    for (auto& s : peakStates)
        s.clear();
}

void DelayToneFilter::setParameters (const DelayToneFilterSettings& newSettings)
{
    constexpr int sections = 9; // an 18th-order design
    switch (newSettings.type)
    {
    case 0:
    case 5:
    {
        // Designed once and given to both cascades, so the two sides respond alike.
        std::array<filters::BiquadCoefficients, sections> sets;
        for (int k = 0; k < sections; ++k)
        {
            const auto q = filters::design::butterworth18SectionQ (k);
            sets[(size_t)k] = newSettings.type == 0 ? filters::design::highPass (sampleRate, newSettings.frequency, q)
                                                    : filters::design::lowPass (sampleRate, newSettings.frequency, q);
        }
        // The quality is used as a section index here: 7.0 gives 7, so sections 0 to 7 of the nine
        // run, and 0.707 gives 0, a single section. A non-finite value becomes -1, because casting
        // NaN to an integer is undefined.
        const auto last = std::isfinite (newSettings.quality) ? (int)juce::jmin (7.0f, newSettings.quality) : -1;
        for (auto& c : cascades)
            filters::setCascadeCoefficients (c, sets.data(), sections, last);
        break;
    }
    case 2:
    case 3:
    {
        // Turns dB into a linear factor: 0.5 dB gives about 1.059 and 4.86 dB about 1.75. A gain
        // of -100 dB or less counts as zero.
        const auto factor = newSettings.gain > -100.0f ? std::pow (10.0f, newSettings.gain * 0.05f) : 0.0f;
        peak = filters::design::peak (sampleRate, newSettings.frequency, newSettings.quality, factor);
        break;
    }
    // Other types leave the coefficients as they were, and the sample is then run through the peak
    // path.
    default:
        break;
    }
    // The stored type is what isCutType reads, so it decides which path the processing methods
    // take from here on.
    settings = newSettings;
}

void DelayToneFilter::processSample (float& left, float& right) noexcept
{
    if (isCutType())
    {
        left = cascades[0].processSample (left);
        right = cascades[1].processSample (right);
        return;
    }
    left = (float)filters::processBiquad (peak, peakStates[0], left);
    right = (float)filters::processBiquad (peak, peakStates[1], right);
}

void DelayToneFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (isCutType())
    {
        cascades[0].processPair (cascades[1], left, right, numSamples);
        return;
    }
    // The coefficients and states are held in locals during the loop. The states must be written
    // back afterwards, or the next block would continue from old values and break the waveform at
    // the boundary.
    const auto c = peak;
    auto l = peakStates[0], r = peakStates[1];
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = (float)filters::processBiquad (c, l, left[i]);
        right[i] = (float)filters::processBiquad (c, r, right[i]);
    }
    peakStates[0] = l;
    peakStates[1] = r;
}

void DelayToneFilter::sanitise() noexcept
{
    // Both kinds of state are treated whatever the type is. In a recursive filter a non-finite
    // state would otherwise feed itself from sample to sample.
    for (auto& c : cascades)
        c.sanitiseStates();
    for (auto& s : peakStates)
        s.sanitise();
}

double DelayToneFilter::magnitudeAt (double frequencyHz) const noexcept
{
    // The left cascade can speak for both sides, since setParameters gives them the same
    // coefficients.
    return isCutType() ? cascades[0].magnitudeAt (frequencyHz, sampleRate) : peak.magnitudeAt (frequencyHz, sampleRate);
}

//==============================================================================
StereoDelay::StereoDelay (EchoHead& owner) : head (owner) {}

// Interpolates the row linearly in milliseconds and keeps the fraction of a sample. For head 1 at
// "RepeatRate" 0.5 and 48 kHz, 182 + (65 - 182) * 0.5 is 123.5 ms, or 5928 samples.
double StereoDelay::delayFor (float repeatRate) const noexcept
{
    const auto& s = head.settings;
    const auto ms = (double)s.timeAt0 + ((double)s.timeAt1 - (double)s.timeAt0) * (double)repeatRate;
    return ms / 1000.0 * sampleRate;
}

void StereoDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    // The ramp length is a count of getNextValue calls, 2400 at 48 kHz. Both processing paths make
    // two calls per sample, one for each side.
    feedbackGain.reset ((int)std::floor (0.05 * sampleRate));
    feedbackGain.setCurrentAndTargetValue (feedbackGain.getTargetValue());

    // The lines hold the head's longest time at this rate (and a little more for the interpolation).
    const auto& s = head.settings;
    // Either end of the row can be the longer one, so the larger is taken. For the SonS row at 48
    // kHz, 1980.9 ms is 95083.2 samples, rounded up to 95084 and then to 95088 with the margin.
    const auto longestMs = (double)juce::jmax (s.timeAt0, s.timeAt1);
    lineCapacity = juce::jlimit (4, maximumDelaySamples, (int)std::ceil (longestMs / 1000.0 * sampleRate) + 4);

    const juce::dsp::ProcessSpec lineSpec{sampleRate, juce::jmax (1u, spec.maximumBlockSize), 1};
    lines.prepare (2, lineCapacity);
    runCapacity = (int)lineSpec.maximumBlockSize;
    for (auto* run : {&glideLeft, &glideRight, &echoLeft, &echoRight})
        run->assign ((size_t)runCapacity, 0.0f);
    // Two gains per sample, left then right, so this array is twice as long as the others.
    gains.assign (2 * (size_t)runCapacity, 0.0f);

    constexpr double glideCutoffHz = 1.0;
    // The tangent warps the cutoff for the trapezoidal integrator used in glide. At 48 kHz the
    // coefficient is about 0.0000654.
    const auto g = std::tan (juce::MathConstants<double>::pi * glideCutoffHz / sampleRate);
    glideCoefficient = g / (1.0 + g);
    // Glides restart from 0, so after a prepare the read position sweeps out to the target instead
    // of starting there.
    leftGlideState = rightGlideState = 0.0;
    leftFeedback = rightFeedback = 0.0f;

    const auto rate = EchoHead::plain (head.parameters.repeatRate);

    // The filters need their rate before they are designed below.
    for (auto& f : toneFilters)
        f.prepare (spec);

    const auto lower = s.lowerToneAt0 + (s.lowerToneAt1 - s.lowerToneAt0) * rate;
    const auto upper = s.upperToneAt0 + (s.upperToneAt1 - s.upperToneAt0) * rate;
    // The cut filters sit outside the two tones. With head 1 at "RepeatRate" 0 the tones are 179
    // Hz and 6114 Hz, which puts the high-pass near 111 Hz, the peaks on the tones and the
    // low-pass near 8712 Hz.
    toneFilters[0].setParameters ({0, 0.62f * lower, 0.0f, 7.0f});
    toneFilters[1].setParameters ({2, lower, 0.5f, 0.1f});
    toneFilters[2].setParameters ({3, upper, 4.86f, 0.22f});
    toneFilters[3].setParameters ({5, 1.425f * upper, 0.0f, 7.0f});
    update();
    // Jumps to the target that update has just set, so the first block starts at the chosen
    // feedback instead of ramping to it.
    feedbackGain.setCurrentAndTargetValue (feedbackGain.getTargetValue());
}

void StereoDelay::update()
{
    const auto intensity = EchoHead::plain (head.parameters.delayIntensity, -100.0f);
    // The dB value is scaled by 0.8, so 0 dB feeds back 0.8 and -6 dB about 0.4. A missing
    // parameter falls back to -100 dB, which means no feedback.
    feedbackGain.setTargetValue (intensity > -100.0f ? std::pow (10.0f, intensity * 0.05f) * 0.8f : 0.0f);
    leftTarget = rightTarget = delayFor (EchoHead::plain (head.parameters.repeatRate));
}

void StereoDelay::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Picks up the parameters once per block; the glide and the feedback ramp then spread the
    // change over the samples.
    update();

    const auto& block = context.getOutputBlock();
    const auto channels = (int)block.getNumChannels();
    const auto n = (int)block.getNumSamples();
    // A runCapacity of 0 means that prepare has not run and the work arrays are empty.
    if (channels == 0 || n == 0 || runCapacity == 0)
        return;

    auto* left = block.getChannelPointer (0);
    // With any channel count other than two, both sides read channel 0 and the output goes there
    // alone. Both paths therefore take the two inputs of a sample before they write its output.
    auto* right = channels == 2 ? block.getChannelPointer (1) : left;
    const auto on = EchoHead::plain (head.parameters.onSwitch) >= 0.5f;
    const auto single = EchoHead::plain (head.parameters.single) != 0.0f;
    const auto stereo = channels == 2;

    if (n <= runCapacity)
    {
        // glide advances the smoother states, so it must run once per stretch of samples. When it
        // returns false, its times are already in the arrays and the other path uses them as they
        // are.
        if (glide (n))
            processRun (left, right, n, on, single, stereo);
        else
            processSampleBySample (left, right, n, on, single, stereo);
    }
    else
    {
        // The work arrays hold runCapacity samples, so a longer block is cut up: 1200 samples with
        // a capacity of 512 run as 512, 512 and 176. The result of glide is not needed, since the
        // sample-by-sample path works for either answer.
        for (int start = 0; start < n; start += runCapacity)
        {
            const auto length = juce::jmin (runCapacity, n - start);
            glide (length);
            processSampleBySample (left + start, right + start, length, on, single, stereo);
        }
    }

    for (auto& f : toneFilters)
        f.sanitise();
    // The held sample is added to the first line input of the next block, so a non-finite or
    // vanishingly small value is dropped before it gets there.
    if (!std::isfinite (leftFeedback) || std::abs (leftFeedback) < 1.0e-30f)
        leftFeedback = 0.0f;
    if (!std::isfinite (rightFeedback) || std::abs (rightFeedback) < 1.0e-30f)
        rightFeedback = 0.0f;
}

bool StereoDelay::glide (int n) noexcept
{
    const auto capacity = (double)lineCapacity;
    // The read at sample i comes after i + 1 writes: it reaches behind the run when the delay is at
    // least i + 1 samples (a linear read uses the whole samples at and past it).
    auto behind = true;
    for (int i = 0; i < n; ++i)
    {
        // One trapezoidal low-pass step: v is the scaled distance to the target, the output is
        // state plus v, and the new state is output plus v.
        const auto vL = glideCoefficient * (leftTarget - leftGlideState);
        const auto vR = glideCoefficient * (rightTarget - rightGlideState);
        const auto smoothL = vL + leftGlideState;
        const auto smoothR = vR + rightGlideState;
        leftGlideState = smoothL + vL;
        rightGlideState = smoothR + vR;
        // Clamped so that a read stays between the newest sample and the end of the line.
        const auto dL = (float)juce::jlimit (0.0, capacity, smoothL);
        const auto dR = (float)juce::jlimit (0.0, capacity, smoothR);
        glideLeft[(size_t)i] = dL;
        glideRight[(size_t)i] = dR;
        // Tested on the clamped floats that the reads will use. The loop carries on after a
        // failure, because the remaining times and both states are still needed.
        behind = behind && dL >= (float)(i + 1) && dR >= (float)(i + 1);
    }
    return behind;
}

void StereoDelay::processRun (float* left, float* right, int n, bool on, bool single, bool stereo) noexcept
{
    auto* yL = echoLeft.data();
    auto* yR = echoRight.data();
    for (int i = 0; i < n; ++i)
    {
        // The last argument is the number of pushes that the sample-by-sample path would have made
        // by this point. Reading before those pushes is valid because glide has confirmed that no
        // read needs them.
        yL[i] = lines.readAhead (0, glideLeft[(size_t)i], i + 1);
        yR[i] = lines.readAhead (1, glideRight[(size_t)i], i + 1);
    }
    // A filter's state depends on its own earlier inputs, so running the filters one after another
    // over the run gives the same samples as running the four on each sample.
    for (auto& f : toneFilters)
        f.processBlock (yL, yR, n);

    // Sample i's line inputs take the feedback after sample i - 1 (the held values before the first).
    const auto feeding = on && !single;
    // The ramp advances only while feedback is being taken, as in the sample-by-sample path, so it
    // stands still while the head is off or "Single" is on.
    if (feeding)
        for (int i = 0; i < 2 * n; ++i)
            gains[(size_t)i] = feedbackGain.getNextValue();

    auto previousLeft = leftFeedback, previousRight = rightFeedback;
    for (int i = 0; i < n; ++i)
    {
        // Feedback enters one sample after it was produced, so repeats are the delay plus one
        // sample apart: with 5928 samples, an impulse returns at 5928 and again at 11857, apart
        // from the delay of the tone filters.
        lines.push (0, left[i] + previousLeft);
        // The subtraction flips successive repeats. With a gain of 0.8 and the tone filters left
        // aside, an impulse returns on the right as 1, -0.8, 0.64 and on the left as 1, 0.8, 0.64.
        lines.push (1, right[i] - previousRight);
        if (feeding)
        {
            previousLeft = yL[i] * gains[2 * (size_t)i];
            previousRight = yR[i] * gains[2 * (size_t)i + 1];
        }
    }
    leftFeedback = previousLeft;
    rightFeedback = previousRight;

    // When off, the block keeps its input, but the lines and filters have already run, so recent
    // input is there when the head is switched on.
    if (!on)
        return;
    if (stereo)
    {
        std::copy (yL, yL + n, left);
        std::copy (yR, yR + n, right);
    }
    else
    {
        std::copy (yR, yR + n, left); // a one-channel block takes the right result
    }
}

void StereoDelay::processSampleBySample (float* left, float* right, int n, bool on, bool single, bool stereo) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // Pushing before reading lets a delay shorter than the block reach samples written earlier
        // in the same block, which processRun cannot do.
        lines.push (0, left[i] + leftFeedback);
        lines.push (1, right[i] - rightFeedback);
        auto yL = lines.read (0, glideLeft[(size_t)i]);
        auto yR = lines.read (1, glideRight[(size_t)i]);

        for (auto& f : toneFilters)
            f.processSample (yL, yR);

        // Skips both the output and the feedback update, while the line inputs and filter states
        // above have already moved on.
        if (!on)
            continue;

        if (stereo)
        {
            left[i] = yL;
            right[i] = yR;
        }
        else
        {
            left[i] = yR; // a one-channel block takes the right result
        }

        if (!single)
        {
            // The left side draws its gain first, matching the interleaved order of gains in
            // processRun.
            leftFeedback = yL * feedbackGain.getNextValue();
            rightFeedback = yR * feedbackGain.getNextValue();
        }
    }
}

void StereoDelay::clearLines() noexcept
{
    // The glided times and the feedback gain are left alone, so after a clear the echoes return at
    // the current time without a new sweep.
    lines.reset();
    leftFeedback = rightFeedback = 0.0f;
    for (auto& f : toneFilters)
        f.reset();
}

size_t StereoDelay::getLineMemoryBytes() const noexcept
{
    // Follows the capacity of the last prepare: the SonS head at 48 kHz takes 2 * 95092 * 4 =
    // 760736 bytes.
    return 2 * (size_t)(lineCapacity + 4) * sizeof (float);
}

//==============================================================================
EchoHead::EchoHead (EchoHeadSettings s, EchoHeadParameters p) : settings (s), parameters (p), delay (*this)
{
    // The balanced rule keeps both signals at full gain at 0.5 and lowers one of them on either
    // side: at 0.25 dry stays at 1 and wet falls to 0.5.
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::balanced);
    mixer.setWetMixProportion (0.5f);
}

void EchoHead::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    delay.prepare (newSpec);
    mixer.prepare (newSpec);
    spec = newSpec;
}

void EchoHead::process (juce::dsp::AudioBlock<float> block) noexcept
{
    // The dry copy must be taken first, because the delay overwrites the block in place.
    mixer.pushDrySamples (block);
    delay.process (juce::dsp::ProcessContextReplacing<float> (block));
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, plain (parameters.delayMix)));
    mixer.mixWetSamples (block);
}

void EchoHead::clear() noexcept
{
    delay.clearLines();
    mixer.reset();
}
} // namespace pimbel
