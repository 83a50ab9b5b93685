/*
 * Wires the echo unit's parameters, heads and fixed effect settings together, and empties echo
 * heads before they are heard again. A mode change travels from parameterChanged through two
 * atomics to applyPendingMode, which clears the heads of the new mode and then publishes it. The
 * clearing methods write the same delay lines that the audio thread runs, so they depend on
 * dspLock being held. The two queries at the end work from the heads and the constant rows without
 * taking the lock.
 */
#include "PimbelDSP.h"

#include "PimbelParameters.h"

#include "framework/effects/convolution/EmbeddedResources.h"
#include "framework/effects/filters/EqPresetDocument.h"

#include <cmath>

namespace pimbel
{
namespace
{
/** The rows of heads 1 to 8 and of the SonS head: times (ms) and upper and lower tones (Hz) at
    "RepeatRate" 0 and 1. */
constexpr std::array<EchoHeadSettings, PimbelDSP::numEchoHeads> headRows{{
    {182.0f, 65.0f, 6114.0f, 6114.0f, 179.0f, 179.0f},
    {551.0f, 130.0f, 4681.0f, 7910.0f, 179.0f, 179.0f},
    {752.0f, 193.0f, 4681.0f, 6276.0f, 179.0f, 223.0f},
    {238.0f, 66.0f, 3118.0f, 7590.0f, 39.0f, 206.0f},
    {415.0f, 141.0f, 3567.0f, 6941.0f, 206.0f, 206.0f},
    {657.0f, 90.0f, 1962.0f, 8011.0f, 293.0f, 293.0f},
    {522.0f, 142.5f, 7867.0f, 7867.0f, 206.0f, 206.0f},
    {262.0f, 86.0f, 5900.0f, 12000.0f, 293.0f, 293.0f},
}};
constexpr EchoHeadSettings sonsRow{498.2f, 1980.9f, 7897.0f, 3358.0f, 293.0f, 293.0f};

juce::RangedAudioParameter* parameterOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    return state.getParameter (id);
}
} // namespace

PimbelDSP::PimbelDSP (juce::AudioProcessorValueTreeState& s, orvane::PresetManager&)
    : juce::Thread ("DSP background Thread"), state (s)
{
    const auto& ids = parameterIds();

    // The linear rule gives gains of 1 - w for dry and w for wet, so the two sum to 1.
    chorusMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    reverbMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    blendMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    compressorMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);

    // The meaning of a value is its index, so the array and these assignments must change
    // together. The settings are filled before the distortion below is given their address, and
    // they are declared before it so that they outlive it.
    const auto values = distortionValues;
    auto& d = distortionSettings;
    d.distortionLow = values[0];
    d.distortionHigh = values[1];
    d.distortionGain = values[2];
    d.distortionClip = values[3];
    d.distortionMix = values[4];
    d.distortionOut = values[5];
    d.waveShapers = values[6];
    d.clippers = values[7];

    chorusOn = state.getRawParameterValue (ids.chorusOn);
    chorusIntensity = state.getRawParameterValue (ids.chorusIntensity);
    reverbOn = state.getRawParameterValue (ids.reverbOn);
    reverbAmount = state.getRawParameterValue (ids.reverbAmount);
    responseLoader.setResourceLookup (orvane::productResourceLookup());
    convolution.setName (impulseResponseFile, orvane::ImpulseResponseNaming{true, true});

    state.addParameterListener (ids.echoMode, this);
    echoOn = state.getRawParameterValue (ids.echoOn);
    echoMode = state.getRawParameterValue (ids.echoMode);
    sonsOn = state.getRawParameterValue (ids.sonsOn);

    // The heads share four parameters and differ in their switch: heads 1 to 8 follow echoOn, the
    // SonS head sonsOn. The pointer is copied at the call, so echoOn and sonsOn must be looked up
    // before the heads are built.
    const auto parametersWith = [&] (std::atomic<float>* onSwitch)
    {
        return EchoHeadParameters{onSwitch, state.getRawParameterValue (ids.single),
                                  state.getRawParameterValue (ids.repeatRate),
                                  state.getRawParameterValue (ids.delayIntensity),
                                  state.getRawParameterValue (ids.delayMix)};
    };
    // A head must keep its address for life, because its StereoDelay holds a reference back to it.
    for (size_t i = 0; i < echoHeads.size(); ++i)
        echoHeads[i] = std::make_unique<EchoHead> (headRows[i], parametersWith (echoOn));
    sonsHead = std::make_unique<EchoHead> (sonsRow, parametersWith (sonsOn));

    // The mode is published at once, and the request raised next makes whoever takes it clear that
    // mode's heads and publish it again.
    currentEchoMode.store (echoMode != nullptr ? (int)echoMode->load() : -1);
    resetRequest.store (true);

    bassEq = std::make_unique<orvane::filters::BleedBand> (parameterOf (state, ids.bass));
    trebleEq = std::make_unique<orvane::filters::BleedBand> (parameterOf (state, ids.treble));
    orvane::filters::loadEqPreset (*bassEq, "pimbelBass.preset");
    orvane::filters::loadEqPreset (*trebleEq, "pimbelTreble.preset");

    blendAmount = state.getRawParameterValue (ids.blendAmount);

    // Fixed settings, taken at every prepare; the distortion never drifts.
    distortion = std::make_unique<orvane::DisotrtionEffect> (nullptr, &distortionSettings, nullptr, nullptr,
                                                              orvane::DisotrtionEffect::Settings::fixedAtPrepare);

    // With a ratio of 19.4 over a -12 dB threshold, a steady level of +7.4 dB is 19.4 dB over and
    // leaves 1 dB over, at -11 dB. The mixer then adds 27 % of the uncompressed signal.
    compressor.setAttack (313.0f);
    compressor.setRelease (147.0f);
    compressor.setRatio (19.4f);
    compressor.setThreshold (-12.0f);
    compressorMixer.setWetMixProportion (0.73f);

    // Started last, because run may call applyPendingMode straight away, and that needs echoMode
    // and the heads in place.
    startThread (juce::Thread::Priority::normal);
}

PimbelDSP::~PimbelDSP()
{
    // The exit flag is set before the wake-up, so that the thread finds it when its wait ends. The
    // thread must be gone before the members are destroyed, since it uses the heads and dspLock.
    signalThreadShouldExit();
    notify();
    stopThread (500);
    state.removeParameterListener (parameterIds().echoMode, this);
}

void PimbelDSP::parameterChanged (const juce::String&, float)
{
    // The order matters: if the request came first, the thread could take it and publish the new
    // mode, and this -1 would then overwrite it and silence the heads until the next change.
    currentEchoMode.store (-1);
    resetRequest.store (true);
}

std::array<int, 2> PimbelDSP::headsOfMode (int mode) noexcept
{
    // The -1 that marks a pending change falls to the default too, so it selects no head.
    switch (mode)
    {
    case 1: return {1, 0};
    case 2: return {2, 0};
    case 3: return {3, 0};
    case 4: return {4, 0};
    case 5: return {5, 6};
    case 6: return {7, 8};
    default: return {0, 0};
    }
}

void PimbelDSP::clearHeadsOfMode (int mode) noexcept
{
    for (const auto head : headsOfMode (mode))
        if (head > 0)
            echoHeads[(size_t)head - 1]->clear();
}

void PimbelDSP::clearEveryHead() noexcept
{
    // The flag is lowered before the work, so a request raised while the heads are being cleared
    // stays pending for the next block instead of being lost.
    headsClearPending.store (false, std::memory_order_release);
    for (auto& head : echoHeads)
        head->clear();
    sonsHead->clear();
}

void PimbelDSP::serveHeadsClear (bool wait) noexcept
{
    if (!headsClearPending.load (std::memory_order_acquire))
        return;
    if (wait)
    {
        const juce::ScopedLock lock (dspLock);
        clearEveryHead();
        return;
    }
    // In real time the audio thread must not wait for the lock. If the try fails, the flag is
    // still up and a later call tries again.
    const juce::ScopedTryLock lock (dspLock);
    if (lock.isLocked())
        clearEveryHead();
}

void PimbelDSP::run()
{
    while (!threadShouldExit())
    {
        // A cheap look without the lock. Another holder of dspLock may take the request in
        // between, which applyPendingMode settles with its own exchange.
        if (resetRequest.load())
        {
            // The lock is released at the end of this scope, so it is not held during the 50 ms
            // wait.
            const juce::ScopedLock lock (dspLock);
            applyPendingMode();
        }

        if (threadShouldExit())
            break;
        wait (50);
    }
}

void PimbelDSP::applyPendingMode() noexcept
{
    // Taken under dspLock, so that whoever holds the lock sees the change either pending or done.
    if (!resetRequest.exchange (false))
        return;

    // The mode is read after the request is taken, so several quick changes collapse into the
    // latest value, and a change that arrives later raises a new request.
    const auto mode = echoMode != nullptr ? (int)echoMode->load() : -1;
    // Cleared before the mode is published, so that no head starts with echoes left from its last
    // use.
    clearHeadsOfMode (mode);
    currentEchoMode.store (mode);
}

size_t PimbelDSP::getDelayLineMemoryBytes() const noexcept
{
    size_t bytes = sonsHead->delay.getLineMemoryBytes();
    for (const auto& head : echoHeads)
        bytes += head->delay.getLineMemoryBytes();
    return bytes;
}

// Counts one pass through the delay, without feedback repeats. At "RepeatRate" 0.5, mode 5 gives
// 278 ms and 373.5 ms, so the result is 0.3735 s; with the SonS head on, its 1239.55 ms wins. With
// both switches off it is 0.
double PimbelDSP::getLongestEchoSeconds() const noexcept
{
    const auto rate = EchoHead::plain (state.getRawParameterValue (parameterIds().repeatRate));
    const auto timeOf = [rate] (const EchoHeadSettings& s) { return (s.timeAt0 + (s.timeAt1 - s.timeAt0) * rate) / 1000.0; };

    double longest = 0.0;
    // Uses the parameter rather than currentEchoMode, which is -1 while a change is pending and
    // would give 0 here.
    if (EchoHead::plain (echoOn) >= 0.5f)
        for (const auto head : headsOfMode ((int)EchoHead::plain (echoMode)))
            if (head > 0)
                longest = juce::jmax (longest, (double)timeOf (headRows[(size_t)head - 1]));
    if (EchoHead::plain (sonsOn) >= 0.5f)
        longest = juce::jmax (longest, (double)timeOf (sonsRow));
    return longest;
}
} // namespace pimbel
