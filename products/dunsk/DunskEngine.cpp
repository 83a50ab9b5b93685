/*
 * Runs the echo part of a delay effect: delay times, tone filters, saturation drive, a linked
 * limiter and a fixed latency delay. Parameter changes arrive through listeners that the chain's
 * constructor registers; those the random mode can move pass through `play` into the `played`
 * values, which the delay and filters then read. Listeners leave their results in atomics
 * (`delaySamples`, `needsUpdate`), and the audio thread collects them at its next block. The delay
 * and filters must be prepared before they process, because their designs depend on the sample
 * rate. The limiter and the latency delay stand apart from the chain and keep their own ring
 * buffers.
 */
#include "DunskEngine.h"

#include "DunskParameters.h"

#include "framework/effects/saturation/ShaperCurves.h"

#include <cmath>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace dunsk
{
//==============================================================================
void WaveshaperFx::prepare (const juce::dsp::ProcessSpec& newSpec) noexcept
{
    spec = newSpec;
    // Passing the current drive back in fills `inverseAtDrive` on the first prepare; once
    // `driveKnown` is set, the call returns early.
    setDrive (drive);
}

void WaveshaperFx::setDrive (float newDrive) noexcept
{
    // `driveKnown` forces the first calculation even when the requested drive equals the initial
    // 1.475, since `inverseAtDrive` still holds its placeholder of 1 then.
    if (driveKnown && newDrive == drive)
        return;
    drive = newDrive;
    const auto atDrive = orvane::waveshapers::padeTanh (drive);
    // Dividing by the curve's value at the drive makes `clip (1)` come out as 1. At drive 0 that
    // value is 0, so the factor falls back to 1 rather than becoming infinite.
    inverseAtDrive = std::abs (atDrive) > 1.0e-9f ? 1.0f / atDrive : 1.0f;
    driveKnown = true;
}


//==============================================================================
int DelayBase::timeDelaySamples() const noexcept
{
    // For example, 250 ms at 48000 Hz gives 0.25 x 48000 = 12000 samples. The value read is the
    // played time, which a random step may have set ahead of the parameter.
    return static_cast<int> (static_cast<double> (DunskDelayChain::valueOf (chain->time)) / 1000.0 * sampleRate);
}

int DelayBase::syncedDelaySamples() const noexcept
{
    // Fractions of a four-beat bar, as pairs of a straight note and its dotted form (1.5 times as
    // long), from 1/32 up to 1/2. The position in this table is the value of "SyncTime", so the
    // order must match that parameter's choices.
    static constexpr double fractions[] = {1.0 / 32.0, 1.5 / 32.0, 1.0 / 16.0, 1.5 / 16.0, 1.0 / 8.0,
                                           1.5 / 8.0,  1.0 / 4.0,  1.5 / 4.0,  1.0 / 2.0,  1.5 / 2.0};
    const auto bpm = chain->hostTempoBpm.load();
    // Four beats at the host tempo: 120 bpm at 48000 Hz gives 192000 / 2 = 96000 samples, and
    // index 6 (a quarter) then gives 24000.
    const auto bar = sampleRate * 4.0 / (bpm / 60.0);
    const auto index = juce::roundToInt (DunskDelayChain::valueOf (chain->syncTime));
    // An index outside the table, such as 10, plays the whole bar.
    const auto fraction = index >= 0 && index < 10 ? fractions[index] : 1.0;
    const auto samples = static_cast<float> (bar * fraction);
    // A tempo of 0 makes the bar infinite, which gives a delay of 0; a negative tempo is clamped
    // to 0 as well. The upper bound of 1e9 keeps the conversion within the range of int.
    return std::isfinite (samples) ? static_cast<int> (juce::jlimit (0.0f, 1.0e9f, samples)) : 0;
}

int DelayBase::currentDelaySamples() const noexcept
{
    return DunskDelayChain::isOn (chain->sync) ? syncedDelaySamples() : timeDelaySamples();
}

// Stores a new delay only when the changed parameter is the one in force. A "Time" change while
// synced, or a "SyncTime" change while unsynced, can be ignored because switching "Sync" computes
// the delay afresh from the current values.
void DelayBase::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto syncOn = DunskDelayChain::isOn (chain->sync);
    if (parameterID == ParameterIds::time)
    {
        if (!syncOn)
            delaySamples.exchange (timeDelaySamples());
    }
    else if (parameterID == ParameterIds::syncTime)
    {
        if (syncOn)
            delaySamples.exchange (syncedDelaySamples());
    }
    else if (parameterID == ParameterIds::sync)
    {
        // Goes by the value delivered with the change, not by `syncOn`, to choose which of the two
        // times takes over.
        delaySamples.exchange (newValue == 0.0f ? timeDelaySamples() : syncedDelaySamples());
    }
}

//==============================================================================
namespace
{
orvane::PingPongDelay::Options loopOptions() noexcept
{
    orvane::PingPongDelay::Options options;
    options.glideHz = 1.0;
    options.limitTarget = false;
    options.feedbackRampSeconds = 0.05;
    options.driveLaw = orvane::PingPongDelay::DriveLaw::direct;
    options.dryWetMixer = false;
    options.clearNonFinite = false;
    return options;
}
} // namespace

PingPongDelay::PingPongDelay (DunskDelayChain& owner) : DelayBase (owner), engine (loopOptions())
{
    // The engine starts from the same feedback value as the cached `feedbackTarget`, 0. `update`
    // sends only differences, so the two must agree from the start.
    engine.setDrive (loopDrive);
    engine.setFeedbackGain (feedbackTarget);
}

void PingPongDelay::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The rate has to be stored first, since `currentDelaySamples` below converts milliseconds or
    // note lengths with it.
    sampleRate = spec.sampleRate;
    engine.prepare (spec, maximumDelaySamples);
    engine.setDrive (loopDrive);
    // The glide starts at the delay time in force, so a freshly prepared delay plays its echoes at
    // their times rather than sweeping up from 0.
    delaySamples.store (currentDelaySamples());
    engine.setDelaySamples (delaySamples.load());
    engine.jumpToDelay();
    recomputeDelay.store (true);
}

void PingPongDelay::update()
{
    const auto repeatsDb = DunskDelayChain::valueOf (chain->repeats);
    // Decibels to linear gain: -6 dB gives about 0.501. At -100 dB or below the gain is exactly 0,
    // so the feedback stops completely instead of leaving a tiny remainder.
    const auto g = repeatsDb > -100.0f ? std::pow (10.0f, repeatsDb / 20.0f) : 0.0f;
    if (!juce::approximatelyEqual (g, feedbackTarget))
        engine.setFeedbackGain (feedbackTarget = g);

    engine.setDelaySamples (delaySamples.load());

    // Test-and-clear, so one request causes one recomputation, and a request raised afterwards is
    // kept for a later update. The engine was given its target just above, so a value computed
    // here reaches it with the next update.
    auto expected = true;
    if (recomputeDelay.compare_exchange_strong (expected, false))
        delaySamples.exchange (currentDelaySamples());
}

void PingPongDelay::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Runs before the channel check, so pending changes are taken up even by a block without
    // channels.
    update();

    const auto& block = context.getOutputBlock();
    if (block.getNumChannels() == 0)
        return;

    engine.setPingPongWidth (DunskDelayChain::valueOf (chain->pingPongWidth));
    engine.setEchoesOn (DunskDelayChain::isOn (chain->timeOn));
    engine.setRepeatsOn (DunskDelayChain::isOn (chain->repeatsOn));
    // The engine gets at most two channels; further channels of the block are left as they are.
    engine.process (block.getSubsetChannelBlock (0, juce::jmin<size_t> (2, block.getNumChannels())));
}

//==============================================================================
void FilterBand::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    // Only the rate and the states change here. The coefficients still belong to the old rate
    // until `setParameters` runs again, which `DunskFilter::prepare` sees to by calling `design`.
    sampleRate = spec.sampleRate;
    reset();
}

void FilterBand::reset() noexcept
{
    for (auto& channel : cutState)
        for (auto& section : channel)
            section.clear();
    for (auto& state : peakState)
        state.clear();
}

void FilterBand::setParameters (FilterBandSettings newSettings) noexcept
{
    // Held until the settings are stored, so that `process` cannot run with half-written
    // coefficients or with a type that doesn't match them.
    const juce::SpinLock::ScopedLockType hold (lock);
    const auto highest = highestFrequency (sampleRate);

    if (newSettings.type == 0 || newSettings.type == 3)
    {
        // The lower limit keeps `k` above 0, as the low-pass divides by it. The upper one, 0.49 of
        // the rate, keeps the tangent's argument below pi / 2, where it would blow up.
        const auto f = juce::jlimit (1.0, highest, static_cast<double> (newSettings.frequency));
        // The quality is truncated to the index of the last section: 7 or more gives 8 sections,
        // 0.707 gives 1, and -1 gives none, which leaves the signal unchanged.
        const auto sections = juce::jmin (static_cast<int> (newSettings.quality), maximumSections - 1);
        enabledSections = sections < 0 ? 0 : sections + 1;
        const auto k = std::tan (juce::MathConstants<double>::pi * f / sampleRate);

        for (int s = 0; s < enabledSections; ++s)
        {
            // The angles are odd multiples of 5 degrees: section 0 has Q = 1 / (2 cos 5°), about
            // 0.50, and section 7 has 1 / (2 cos 75°), about 1.93. An 18th-order cut has a ninth
            // section at 85 degrees with a Q of about 5.74; the limit of eight leaves that one
            // out.
            const auto q = 1.0 / (2.0 * std::cos ((2.0 * s + 1.0) * juce::MathConstants<double>::pi / 36.0));
            auto& c = cut[static_cast<size_t> (s)];
            if (newSettings.type == 0)
            {
                // Bilinear high-pass: the numerator norm x (1, -2, 1) sums to 0, so DC is blocked,
                // while the gain at half the sample rate is 1.
                const auto n = k;
                const auto norm = 1.0 / (1.0 + n / q + n * n);
                c = {norm, -2.0 * norm, norm, 2.0 * norm * (n * n - 1.0), norm * (1.0 - n / q + n * n)};
            }
            else
            {
                // The low-pass uses the reciprocal of `k`. Its numerator norm x (1, 2, 1) gives a
                // gain of 1 at DC and a zero at half the sample rate.
                const auto n = 1.0 / k;
                const auto norm = 1.0 / (1.0 + n / q + n * n);
                c = {norm, 2.0 * norm, norm, 2.0 * norm * (1.0 - n * n), norm * (1.0 - n / q + n * n)};
            }
        }
    }
    else if (newSettings.type == 1 || newSettings.type == 2)
    {
        const auto factor = newSettings.gainDb > -100.0f ? std::pow (10.0, newSettings.gainDb / 20.0) : 0.0;
        // The square root is the amplitude term of the RBJ peak, whose gain at the centre is its
        // square: +4.86 dB gives a factor of about 1.75 and `a` of about 1.32. The floor keeps `a`
        // above 0, because the formulas below divide by it.
        const auto a = std::sqrt (juce::jmax (factor, 1.0e-15));
        const auto f = juce::jlimit (2.0, highest, static_cast<double> (newSettings.frequency));
        const auto w = juce::MathConstants<double>::twoPi * f / sampleRate;
        const auto alpha = std::sin (w) / (2.0 * juce::jmax (1.0e-3, static_cast<double> (newSettings.quality)));
        const auto a0 = 1.0 + alpha / a;
        peak = {(1.0 + alpha * a) / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha * a) / a0, -2.0 * std::cos (w) / a0,
                (1.0 - alpha / a) / a0};
    }

    // Stored for unknown types too; those have no design, pass audio unchanged and report a
    // magnitude of 1.
    settings = newSettings;
}

void FilterBand::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // The audio thread never waits for a design in progress: if the lock is taken, this block
    // passes through unfiltered.
    const juce::SpinLock::ScopedTryLockType hold (lock);
    if (!hold.isLocked() || settings.bypass)
        return;

    auto& block = context.getOutputBlock();
    const auto channels = juce::jmin<size_t> (2, block.getNumChannels());
    const auto n = block.getNumSamples();
    const auto isCut = settings.type == 0 || settings.type == 3;
    const auto isPeak = settings.type == 1 || settings.type == 2;

    // Stereo takes the paired path, which stays in double precision across the sections. The loop
    // further down handles a mono block one section at a time and writes float samples back
    // between sections.
    if (channels == 2 && (isCut || isPeak))
    {
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        if (isCut)
            processPair (cut.data(), enabledSections, cutState[0].data(), cutState[1].data(), left, right, n);
        else
            processPair (&peak, 1, &peakState[0], &peakState[1], left, right, n);
        return;
    }

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        if (isCut)
        {
            auto& states = cutState[ch];
            for (int s = 0; s < enabledSections; ++s)
            {
                const auto& c = cut[static_cast<size_t> (s)];
                auto& state = states[static_cast<size_t> (s)];
                for (size_t i = 0; i < n; ++i)
                    samples[i] = static_cast<float> (orvane::filters::processBiquad (c, state, samples[i]));
                state.sanitise();
            }
        }
        else if (isPeak)
        {
            auto& state = peakState[ch];
            for (size_t i = 0; i < n; ++i)
                samples[i] = static_cast<float> (orvane::filters::processBiquad (peak, state, samples[i]));
            state.sanitise();
        }
    }
}

void FilterBand::processPair (const orvane::filters::BiquadCoefficients* coefficients, int numSections,
                              orvane::filters::BiquadState* statesLeft, orvane::filters::BiquadState* statesRight,
                              float* left, float* right, size_t n) noexcept
{
    // Both channels sample by sample through every section, in double precision from the input to
    // the last section's output. With SSE2 the two channels are the two lanes of one register: the
    // same products and sums in the same order as two scalar recursions, so the same values.
    const auto sections = static_cast<size_t> (juce::jlimit (0, maximumSections, numSections));
#if defined(__SSE2__)
    // The arrays have room for `maximumSections`, which is why the count is clamped above. Working
    // on local copies keeps the states out of memory traffic until the block ends.
    __m128d s1[maximumSections], s2[maximumSections], b0[maximumSections], b1[maximumSections], b2[maximumSections],
        a1[maximumSections], a2[maximumSections];
    for (size_t s = 0; s < sections; ++s)
    {
        const auto& c = coefficients[s];
        // `_mm_set_pd` takes the high lane first, so left sits in the low lane and right in the
        // high one. The reads further down rely on this: `_mm_cvtsd_f64` returns the low lane, and
        // `_mm_unpackhi_pd` brings the high one down.
        s1[s] = _mm_set_pd (statesRight[s].s1, statesLeft[s].s1);
        s2[s] = _mm_set_pd (statesRight[s].s2, statesLeft[s].s2);
        b0[s] = _mm_set1_pd (c.b0);
        b1[s] = _mm_set1_pd (c.b1);
        b2[s] = _mm_set1_pd (c.b2);
        a1[s] = _mm_set1_pd (c.a1);
        a2[s] = _mm_set1_pd (c.a2);
    }
    for (size_t i = 0; i < n; ++i)
    {
        auto x = _mm_set_pd (static_cast<double> (right[i]), static_cast<double> (left[i]));
        for (size_t s = 0; s < sections; ++s)
        {
            const auto y = _mm_add_pd (_mm_mul_pd (b0[s], x), s1[s]);
            // Transposed direct form II. `s1` needs the previous sample's `s2`, so it must be
            // updated before `s2` is overwritten.
            s1[s] = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1[s], x), _mm_mul_pd (a1[s], y)), s2[s]);
            s2[s] = _mm_sub_pd (_mm_mul_pd (b2[s], x), _mm_mul_pd (a2[s], y));
            x = y;
        }
        left[i] = static_cast<float> (_mm_cvtsd_f64 (x));
        right[i] = static_cast<float> (_mm_cvtsd_f64 (_mm_unpackhi_pd (x, x)));
    }
    for (size_t s = 0; s < sections; ++s)
    {
        // Writes the states back so that the next block continues the recursion without a jump.
        statesLeft[s].s1 = _mm_cvtsd_f64 (s1[s]);
        statesRight[s].s1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (s1[s], s1[s]));
        statesLeft[s].s2 = _mm_cvtsd_f64 (s2[s]);
        statesRight[s].s2 = _mm_cvtsd_f64 (_mm_unpackhi_pd (s2[s], s2[s]));
    }
#else
    for (size_t i = 0; i < n; ++i)
    {
        double l = left[i], r = right[i];
        for (size_t s = 0; s < sections; ++s)
        {
            l = orvane::filters::processBiquad (coefficients[s], statesLeft[s], l);
            r = orvane::filters::processBiquad (coefficients[s], statesRight[s], r);
        }
        left[i] = static_cast<float> (l);
        right[i] = static_cast<float> (r);
    }
#endif
    for (size_t s = 0; s < sections; ++s)
    {
        statesLeft[s].sanitise();
        statesRight[s].sanitise();
    }
}

double FilterBand::magnitudeAt (double frequencyHz) const noexcept
{
    if (settings.bypass)
        return 1.0;
    if (settings.type == 1 || settings.type == 2)
        return peak.magnitudeAt (frequencyHz, sampleRate);
    if (settings.type != 0 && settings.type != 3)
        return 1.0;
    // Sections in series multiply their magnitudes; with no sections enabled the result stays 1.
    auto magnitude = 1.0;
    for (int s = 0; s < enabledSections; ++s)
        magnitude *= cut[static_cast<size_t> (s)].magnitudeAt (frequencyHz, sampleRate);
    return magnitude;
}

//==============================================================================
void DunskFilter::parameterChanged (const juce::String&, float)
{
    // Changes before the first prepare need no mark, because `prepare` designs from the current
    // values anyway.
    if (ready.load())
        needsUpdate.store (true);
}

void DunskFilter::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    for (auto* band : {&lowCut, &lowBump, &highBump, &highCut})
        band->prepare (spec);
    // Set before the design, so a change arriving while `design` is reading the parameters still
    // marks the set for another pass.
    ready.store (true);
    design();
}

void DunskFilter::reset() noexcept
{
    for (auto* band : {&lowCut, &lowBump, &highBump, &highCut})
        band->reset();
}

void DunskFilter::design() noexcept
{
    const auto highPassOff = !DunskDelayChain::isOn (chain.highPassOn);
    const auto lowPassOff = !DunskDelayChain::isOn (chain.lowPassOn);
    const auto highPass = DunskDelayChain::valueOf (chain.highPassFreq);
    const auto lowPass = DunskDelayChain::valueOf (chain.lowPassFreq);

    // The fields are bypass, type, frequency, gain and quality. With HighPassFreq at 100 Hz the
    // cut lies at 62 Hz, and the quality of 7 asks for all eight sections. Each switch bypasses
    // its cut and its bump together.
    lowCut.setParameters ({highPassOff, 0, 0.62f * highPass, 0.0f, 7.0f});
    lowBump.setParameters ({highPassOff, 1, highPass, 0.5f, 0.1f});
    highBump.setParameters ({lowPassOff, 2, lowPass, 4.86f, 0.22f});
    // A LowPassFreq of 8000 Hz puts this cut at 11400 Hz. High settings can pass the design limit:
    // 20000 Hz asks for 28500 Hz, which at a rate of 44100 Hz is held at 21609 Hz.
    highCut.setParameters ({lowPassOff, 3, 1.425f * lowPass, 0.0f, 7.0f});
}

void DunskFilter::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto expected = true;
    // The mark is cleared before designing, so a change made during the design is picked up by the
    // next block.
    if (needsUpdate.compare_exchange_strong (expected, false))
        design();

    for (auto* band : {&lowCut, &lowBump, &highBump, &highCut})
        band->process (context);
}

//==============================================================================
namespace
{
/** The ids of the parameters the random mode moves, in the order of RandomTarget. */
const std::array<const juce::String*, numRandomTargets>& randomTargetIds()
{
    // Indexed by `RandomTarget`, so both lists must change together. The chain's constructor makes
    // the first call, so later calls from the audio thread find the table already built.
    static const std::array<const juce::String*, numRandomTargets> ids{
        &ParameterIds::highPassFreq,  &ParameterIds::lowPassFreq, &ParameterIds::time,
        &ParameterIds::pingPongWidth, &ParameterIds::repeats,     &ParameterIds::drive};
    return ids;
}
} // namespace

DunskDelayChain::DunskDelayChain (juce::AudioProcessorValueTreeState& parameterState)
    : state (parameterState),
      timeOn (state.getRawParameterValue (ParameterIds::timeOn)),
      repeatsOn (state.getRawParameterValue (ParameterIds::repeatsOn)),
      time (&played[timeTarget]),
      repeats (&played[repeatsTarget]),
      lowPassOn (state.getRawParameterValue (ParameterIds::lowPassOn)),
      lowPassFreq (&played[lowPassTarget]),
      highPassOn (state.getRawParameterValue (ParameterIds::highPassOn)),
      highPassFreq (&played[highPassTarget]),
      sync (state.getRawParameterValue (ParameterIds::sync)),
      syncTime (state.getRawParameterValue (ParameterIds::syncTime)),
      driveOn (state.getRawParameterValue (ParameterIds::driveOn)),
      drive (&played[driveTarget]),
      blendAmount (state.getRawParameterValue (ParameterIds::blendAmount)),
      pingPongWidth (&played[widthTarget])
{
    for (int target = 0; target < numRandomTargets; ++target)
    {
        const auto& id = *randomTargetIds()[static_cast<size_t> (target)];
        // `played` needs its starting value here, since the listener reports only later changes.
        // Each id must exist in the state, as the returned pointer is used unchecked.
        played[static_cast<size_t> (target)].store (state.getRawParameterValue (id)->load());
        state.addParameterListener (id, &follower);
    }
    // These switches are not moved by the random mode, so they go straight to the object that must
    // react. "TimeOn" and "RepeatsOn" need no listener because the delay reads them at each block.
    for (auto* id : {&ParameterIds::lowPassOn, &ParameterIds::highPassOn})
        state.addParameterListener (*id, &filters);
    for (auto* id : {&ParameterIds::sync, &ParameterIds::syncTime})
        state.addParameterListener (*id, &delay);

    mixer.setMixingRule (juce::dsp::DryWetMixingRule::balanced);
    // Under JUCE's balanced rule a proportion of 0.5 passes both dry and wet at full gain.
    mixer.setWetMixProportion (0.5f);
    // The integer overload counts steps, so the ramp is 100 values long at any sample rate.
    driveSmoother.reset (100);
    // Comes after the loop because it reads the played time. Until `prepare` it rests on the
    // default rate of 44100 Hz and 120 bpm.
    delay.delaySamples.store (delay.currentDelaySamples());
}

DunskDelayChain::~DunskDelayChain()
{
    // Mirrors the registrations in the constructor. The listeners are members of this chain, so
    // they must be gone from the state before the members are destroyed.
    for (const auto* id : randomTargetIds())
        state.removeParameterListener (*id, &follower);
    for (auto* id : {&ParameterIds::lowPassOn, &ParameterIds::highPassOn})
        state.removeParameterListener (*id, &filters);
    for (auto* id : {&ParameterIds::sync, &ParameterIds::syncTime})
        state.removeParameterListener (*id, &delay);
}

void DunskDelayChain::play (RandomTarget target, float plain) noexcept
{
    // Rejects the `numRandomTargets` marker, other values outside the array, and NaN or infinity,
    // which would otherwise reach the delay length and the filter designs.
    if (target < 0 || target >= numRandomTargets || !std::isfinite (plain))
        return;
    const auto& id = *randomTargetIds()[static_cast<size_t> (target)];
    // Must precede the notifications below, because `timeDelaySamples` and `design` read the value
    // from `played` and not from the argument. Width and repeats need no notification, since the
    // delay reads them at each block.
    played[static_cast<size_t> (target)].store (plain);
    if (target == timeTarget)
        delay.parameterChanged (id, plain);
    else if (target == highPassTarget || target == lowPassTarget)
        filters.parameterChanged (id, plain);
}

void DunskDelayChain::Follower::parameterChanged (const juce::String& parameterID, float newValue)
{
    for (int target = 0; target < numRandomTargets; ++target)
        if (parameterID == *randomTargetIds()[static_cast<size_t> (target)])
            chain.play (static_cast<RandomTarget> (target), newValue);
}

//==============================================================================
void StereoLinkedLimiter::prepare (double sampleRate, double ceiling, int lookaheadSamples, double releaseMs)
{
    channel.ceiling = ceiling;
    channel.sampleRate = sampleRate;
    const auto n = juce::jmax (1, lookaheadSamples);
    channel.setLookaheadSamples (static_cast<size_t> (n));
    channel.setReleaseMilliseconds (releaseMs);
    // Read back from the channel, so that the audio lines have exactly the delay the channel
    // really uses. A mismatch would apply each gain to the wrong sample.
    length = static_cast<int> (channel.getLookaheadSamples());

    // Allocates only when the length changes; the detector line's size stands for all three lines,
    // as they are resized together. `reset` clears the contents in either case.
    if (static_cast<int> (detectorLine.size()) != length)
    {
        for (auto& line : lines)
            line.assign (static_cast<size_t> (length), 0.0f);
        detectorLine.assign (static_cast<size_t> (length), 0.0);
    }
    reset();
}

void StereoLinkedLimiter::reset() noexcept
{
    channel.clearState();
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    std::fill (detectorLine.begin(), detectorLine.end(), 0.0);
    position = 0;
}

void StereoLinkedLimiter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto channels = juce::jmin (2, buffer.getNumChannels());
    if (channels == 0 || length == 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    // Working in pieces lets the detector live in a fixed stack array, whatever the host's block
    // size.
    constexpr int pieceLength = 128;
    std::array<double, pieceLength> detector{};

    for (int start = 0; start < buffer.getNumSamples(); start += pieceLength)
    {
        const auto n = juce::jmin (pieceLength, buffer.getNumSamples() - start);
        for (int i = 0; i < n; ++i)
        {
            const auto l = std::abs (left[start + i]);
            const auto r = right != nullptr ? std::abs (right[start + i]) : 0.0f;
            detector[static_cast<size_t> (i)] = static_cast<double> (juce::jmax (l, r));
        }

        // The channel delays the detector by the look-ahead and scales it by the gain it chose for
        // it: that gain is the ratio of its output to the delayed detector.
        channel.process (detector.data(), static_cast<size_t> (n));

        for (int i = 0; i < n; ++i)
        {
            const auto index = static_cast<size_t> (position);
            const auto delayedDetector = detectorLine[index];
            // Takes the magnitude from the input before the samples are overwritten below. The old
            // entry was read first, so each slot yields the value written `length` samples
            // earlier.
            detectorLine[index] = juce::jmax (std::abs (left[start + i]), right != nullptr ? std::abs (right[start + i]) : 0.0f);
            // If the delayed peak was 2.0 and the channel returned 1.0, the gain is 0.5, and a
            // right sample of -0.8 becomes -0.4. A delayed peak of 0 uses a gain of 1 to avoid
            // dividing by 0.
            const auto gain = delayedDetector > 0.0 ? detector[static_cast<size_t> (i)] / delayedDetector : 1.0;

            const auto delayedLeft = lines[0][index];
            lines[0][index] = left[start + i];
            left[start + i] = static_cast<float> (delayedLeft * gain);
            if (right != nullptr)
            {
                const auto delayedRight = lines[1][index];
                lines[1][index] = right[start + i];
                right[start + i] = static_cast<float> (delayedRight * gain);
            }
            position = position + 1 == length ? 0 : position + 1;
        }
    }
}

//==============================================================================
void LatencyDelay::prepare (int numChannels, int delaySamples)
{
    // A negative delay counts as 0, and with a length of 0 `run` leaves the audio untouched.
    length = juce::jmax (0, delaySamples);
    lines.assign (static_cast<size_t> (juce::jmax (0, numChannels)), std::vector<float> (static_cast<size_t> (length), 0.0f));
    position = 0;
}

void LatencyDelay::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    position = 0;
}

void LatencyDelay::process (juce::AudioBuffer<float>& buffer) noexcept { run (buffer, true); }

void LatencyDelay::feed (const juce::AudioBuffer<float>& buffer) noexcept
{
    // The cast only lets both paths share `run`; with `write` false no sample of the buffer is
    // modified.
    run (const_cast<juce::AudioBuffer<float>&> (buffer), false);
}

void LatencyDelay::run (juce::AudioBuffer<float>& buffer, bool write) noexcept
{
    if (length == 0)
        return;
    const auto channels = juce::jmin (static_cast<int> (lines.size()), buffer.getNumChannels());
    const auto n = buffer.getNumSamples();
    for (int ch = 0; ch < channels; ++ch)
    {
        auto& line = lines[static_cast<size_t> (ch)];
        // Write access is requested only when needed, because `getWritePointer` also drops a JUCE
        // buffer's cleared flag, and a fed buffer must stay as it was.
        auto* samples = write ? buffer.getWritePointer (ch) : const_cast<float*> (buffer.getReadPointer (ch));
        // Every channel starts from the same shared position, so it advances in a local copy and
        // the member moves once, after the loop.
        auto p = position;
        for (int i = 0; i < n; ++i)
        {
            const auto delayed = line[static_cast<size_t> (p)];
            line[static_cast<size_t> (p)] = samples[i];
            if (write)
                samples[i] = delayed;
            p = p + 1 == length ? 0 : p + 1;
        }
    }
    // Wraps past the end however long the block is: length 3, position 2 and 5 samples give 7 % 3
    // = 1. The wider type keeps the sum from overflowing.
    position = static_cast<int> ((position + static_cast<long long> (n)) % length);
}
} // namespace dunsk
