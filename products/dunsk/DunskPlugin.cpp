/*
 * Runs the ping-pong delay on audio blocks and, when asked, moves its settings at random.
 * Construction sets up the parameters and the chain, then starts a 20 ms timer. An active block
 * follows the host tempo, may draw random values, then passes through delay, tone filters,
 * optional drive, blend, limiter and output gain. Drawn values reach the engine at once, while
 * atomics carry them to the timer, which sets the host parameters on the message thread.
 * prepareToPlay has to run before audio does, since it sizes the processing stages.
 */
#include "DunskPlugin.h"

#include "DunskBinaryData.h"
#include "DunskParameters.h"

#include <cmath>

namespace dunsk
{
// snapOutputGain reads through outGainValue, which is null until bindParameters has set it, so it
// must follow runFrameConstruction. The timer starts last, when its callback can find the
// parameters bound.
DunskPlugin::DunskPlugin (juce::AudioProcessor& owner) : FramePlugin (owner)
{
    random.setSeedRandomly();

    orvane::FrameDefinition definition;
    definition.files = {DunskBinaryData::namedResourceList, DunskBinaryData::originalFilenames,
                        DunskBinaryData::namedResourceListSize, &DunskBinaryData::getNamedResource};
    definition.layout = createParameterLayout;
    definition.factoryPresetNames = factoryPresetTitles();
    runFrameConstruction (definition);

    snapOutputGain();
    startTimer (20);
}

// The timer stops first so that no callback runs during teardown; the chain, built from the
// parameter state, goes before the base class.
DunskPlugin::~DunskPlugin()
{
    stopTimer();
    chain.reset();
}

// Looks up handles once, so the audio thread reads plain atomics instead of searching by id in
// each block.
void DunskPlugin::bindParameters()
{
    outGainParameter = state->getParameter (ParameterIds::outGain);
    bypassParameterHandle = state->getParameter (ParameterIds::bypass);
    syncParameter = state->getParameter (ParameterIds::sync);
    randomOnParameter = state->getParameter (ParameterIds::randomOn);
    randomSpeedParameter = state->getParameter (ParameterIds::randomSpeed);
    outGainValue = state->getRawParameterValue (ParameterIds::outGain);
    bypassValue = state->getRawParameterValue (ParameterIds::bypass);
    randomOnValue = state->getRawParameterValue (ParameterIds::randomOn);
    randomSpeedValue = state->getRawParameterValue (ParameterIds::randomSpeed);

    // RandomTarget values index this array, so its order must match theirs.
    randomParameters = {state->getParameter (ParameterIds::highPassFreq), state->getParameter (ParameterIds::lowPassFreq),
                        state->getParameter (ParameterIds::time),         state->getParameter (ParameterIds::pingPongWidth),
                        state->getParameter (ParameterIds::repeats),      state->getParameter (ParameterIds::drive)};
}

void DunskPlugin::connectParameters()
{
    // After "Default" loaded: the delay takes its first time from those values.
    chain = std::make_unique<DunskDelayChain> (*state);
}

// Jumps to the current OutGain without a ramp. The 25 steps apply to later changes, and
// processBlock takes one step per block, so such a ramp lasts 25 blocks whatever their size.
void DunskPlugin::snapOutputGain() noexcept
{
    outputGain.reset (25);
    outputGain.setCurrentAndTargetValue (gainOf (outGainValue->load()));
}

// Only raises a flag; processBlock takes it and does the snap, so a restore does not touch the
// smoother while audio is using it.
void DunskPlugin::stateRestored() { restoredOutputGain.store (true); }

void DunskPlugin::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // Set before the base call so that computeLatencySamples already answers for the new rate;
    // 44100 Hz gives 110.25, cut to 110 samples.
    latencySamples = latencyFor (newSampleRate);
    FramePlugin::prepareToPlay (newSampleRate, maximumBlockSize);

    const auto channels = juce::jmax (1, processor.getTotalNumOutputChannels());
    preparedChannels = channels;
    const juce::dsp::ProcessSpec spec{newSampleRate, static_cast<juce::uint32> (juce::jmax (1, maximumBlockSize)),
                                      static_cast<juce::uint32> (channels)};
    chain->delay.prepare (spec);
    chain->mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, DunskDelayChain::valueOf (chain->blendAmount)));
    chain->filters.prepare (spec);
    chain->mixer.prepare (spec);
    chain->driveShaper.prepare (spec);
    snapOutputGain();
    // The counter holds samples, which mean a different time at another rate.
    randomCounter = 0;

    // One gain for both channels; each channel delayed by the look-ahead, which is the latency.
    // The window and the 100 ms release per channel are those of one limiter fed both channels in turn.
    limiter.prepare (newSampleRate, limiterCeiling, latencySamples, 100.0);
    bypassDelay.prepare (channels, latencySamples);
}

// The chain is null until connectParameters has run, hence the check; the limiter and bypass delay
// are members and are reset either way.
void DunskPlugin::forgetPastAudio() noexcept
{
    FramePlugin::forgetPastAudio();
    if (chain != nullptr)
    {
        chain->delay.engine.reset();
        chain->delay.engine.jumpToDelay();
        chain->filters.reset();
        chain->mixer.reset();
    }
    limiter.reset();
    bypassDelay.reset();
}

// Estimates how long echoes last. With repeats off it is one delay plus the latency.
double DunskPlugin::getTailLengthSeconds() const
{
    if (chain == nullptr)
        return 0.0;
    const auto delaySeconds = static_cast<double> (chain->delay.delaySamples.load()) / sampleRate;
    const auto repeatsDb = static_cast<double> (DunskDelayChain::valueOf (chain->repeats));
    if (!DunskDelayChain::isOn (chain->repeatsOn))
        return delaySeconds + latencyMs * 0.001;
    // Each pass loses at least the loop's small-signal 0.42 dB; count the passes down to -60 dB.
    const auto lossPerPassDb = 0.42 - repeatsDb;
    // Repeats tops out at 0 dB, so the loss is at least 0.42 dB and the division is sound. At -3
    // dB the loss is 3.42 dB, giving 18 passes, or about 2.7 s for a 150 ms delay. At 0 dB it
    // takes 143 passes, where the 60 s cap soon applies.
    const auto passes = std::ceil (60.0 / lossPerPassDb);
    return juce::jmin (60.0, delaySeconds * passes + latencyMs * 0.001);
}

// Takes tempo and beat position from the host. If either is absent or the tempo is unusable, it
// returns early and the last tempo and phase stand.
void DunskPlugin::trackTempo() noexcept
{
    auto* playHead = processor.getPlayHead();
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return;
    const auto bpm = position->getBpm();
    const auto ppq = position->getPpqPosition();
    if (!bpm.hasValue() || !ppq.hasValue() || *bpm == 0.0 || !std::isfinite (*bpm) || *bpm < 0.0)
        return;

    // lastHostTempo starts at -1, so the first usable tempo counts as a change.
    if (*bpm != lastHostTempo)
    {
        lastHostTempo = *bpm;
        chain->delay.recomputeDelay.store (true);
    }
    chain->hostTempoBpm.store (*bpm);

    previousSyncPhase = syncPhase;
    auto phase = static_cast<float> (*ppq);
    if (DunskDelayChain::isOn (chain->sync))
    {
        static constexpr float stepsPerBar[] = {32.0f, 48.0f, 16.0f, 24.0f, 8.0f, 12.0f, 4.0f, 6.0f, 2.0f, 3.0f};
        // Turns quarter notes into bars of four quarters, then into steps. With "1/2" chosen,
        // position 5.5 is 1.375 bars, or 2.75 steps, so the phase is 0.75.
        phase *= 0.25f;
        const auto index = juce::roundToInt (DunskDelayChain::valueOf (chain->syncTime));
        // "1 bar" is index 10, past the table, and needs no factor: the phase then wraps once per
        // bar.
        if (index >= 0 && index <= 9)
            phase *= stepsPerBar[index];
    }
    syncPhase = phase - std::trunc (phase);
}

// Decides whether a random step falls in this block, at most one per call. It relies on trackTempo
// having just updated the two phases.
void DunskPlugin::runRandomMode (int numSamples) noexcept
{
    if (randomOnValue->load() < 0.5f)
        return;

    bool due = false;
    if (DunskDelayChain::isOn (chain->sync))
    {
        // A phase that falls, say from 0.9 to 0.1, means a step boundary was crossed.
        due = syncPhase < previousSyncPhase;
        previousSyncPhase = syncPhase; // one step per wrap, however many blocks follow without a tempo
    }
    else
    {
        randomCounter += numSamples;
        const auto elapsedMs = static_cast<double> (randomCounter) / sampleRate * 1000.0;
        const auto periodMs = static_cast<double> (static_cast<int> (2100.0f - randomSpeedValue->load()));
        if (elapsedMs > periodMs)
        {
            // Keeps the overshoot so the average period holds. At 48 kHz with a 1050 ms period,
            // 512-sample blocks come due after 99 blocks, at 1056 ms, and about 288 samples carry
            // over.
            randomCounter = static_cast<int> (sampleRate * (elapsedMs - periodMs) / 1000.0);
            due = true;
        }
    }

    if (due)
        drawRandomValues();
}

// Draws new values for the sections that are switched on. Time, width and repeats also need sync
// to be off.
void DunskPlugin::drawRandomValues() noexcept
{
    const auto free = !DunskDelayChain::isOn (chain->sync);
    const auto timeDrawn = DunskDelayChain::isOn (chain->timeOn) && free;
    int targets = 0;
    // The engine plays each drawn value in this block; its parameter takes it on the message thread.
    const auto put = [&] (RandomTarget target, float normalised)
    {
        normalised = juce::jlimit (0.0f, 1.0f, normalised);
        randomValues[target].store (normalised);
        targets |= 1 << target;
        // Converting back from the normalised value gives the engine the number the parameter will
        // later hold, rounded to its step.
        if (auto* parameter = randomParameters[target])
            chain->play (target, parameter->convertFrom0to1 (normalised));
    };
    const auto normalisedOf = [this] (RandomTarget target, float plain)
    { return randomParameters[target] != nullptr ? randomParameters[target]->convertTo0to1 (plain) : 0.0f; };

    if (DunskDelayChain::isOn (chain->highPassOn))
        put (highPassTarget, normalisedOf (highPassTarget, 60.0f + static_cast<float> (random.nextInt (1240))));
    if (DunskDelayChain::isOn (chain->lowPassOn))
        put (lowPassTarget, normalisedOf (lowPassTarget, 700.0f + static_cast<float> (random.nextInt (9300))));
    if (timeDrawn)
    {
        put (timeTarget, normalisedOf (timeTarget, 100.0f + static_cast<float> (random.nextInt (1250))));
        put (widthTarget, random.nextFloat());
        // Draws -25.00 to 2.49 dB and caps it at 0, so roughly one draw in eleven lands on full
        // repeats.
        if (DunskDelayChain::isOn (chain->repeatsOn))
            put (repeatsTarget,
                 normalisedOf (repeatsTarget, juce::jmin (0.0f, static_cast<float> (random.nextInt (2750) - 2500) * 0.01f)));
    }
    // Drive spans 0 to 1, so 0.10 to 0.89 is already normalised.
    if (DunskDelayChain::isOn (chain->driveOn))
        put (driveTarget, static_cast<float> (random.nextInt (80) + 10) * 0.01f);

    // Published after the values are stored, so whoever sees a bit finds its value ready. Steps
    // taken between two timer ticks merge, and the newest value wins.
    pendingRandomTargets.fetch_or (targets);
    randomSteps.fetch_add (1);
}

void DunskPlugin::applyRandomValues()
{
    // Reads and clears in one atomic step; a bit set during the loop stays for the next tick.
    const auto targets = pendingRandomTargets.exchange (0);
    for (int target = 0; target < numRandomTargets; ++target)
        if ((targets & (1 << target)) != 0 && randomParameters[static_cast<size_t> (target)] != nullptr)
            randomParameters[static_cast<size_t> (target)]->setValueNotifyingHost (randomValues[static_cast<size_t> (target)].load());
}

// Shapes, then clips, each channel in place. The smoothed amount advances once per block, so all
// channels share one setting.
void DunskPlugin::applyDrive (juce::dsp::AudioBlock<float>& block) noexcept
{
    auto& smoother = chain->driveSmoother;
    const auto target = DunskDelayChain::valueOf (chain->drive);
    if (!juce::approximatelyEqual (target, smoother.getTargetValue()))
        smoother.setTargetValue (target);
    const auto u = smoother.getNextValue();

    auto& shaper = chain->driveShaper;
    shaper.setDrive (1.0f + 19.0f * u);
    const auto n = block.getNumSamples();
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        for (size_t i = 0; i < n; ++i)
            samples[i] = WaveshaperFx::shape (samples[i]);
        for (size_t i = 0; i < n; ++i)
            samples[i] = shaper.clip (samples[i]);
    }
    // Offsets the added drive by up to 4 dB: u = 0.5 gives -2 dB, a factor of 0.794.
    block.multiplyBy (std::pow (10.0f, -4.0f * u / 20.0f));
}

void DunskPlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    if (chain == nullptr)
        return;

    const auto n = buffer.getNumSamples();
    // Limits the work to channels the stages were prepared for, even if the host passes more.
    const auto nc = juce::jmin (buffer.getNumChannels(), preparedChannels);

    // Non-finite input is silence: it would otherwise stay in the feedback loop for good.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            samples[i] = std::isfinite (samples[i]) ? samples[i] : 0.0f;
    }

    if (bypassValue->load() >= 0.5f)
    {
        // The bypassed output keeps the reported latency, so the host's compensation still holds.
        bypassDelay.process (buffer);
        return;
    }
    // Fed before the chain overwrites the buffer, so that switching to bypass continues from
    // recent input and not from old audio.
    bypassDelay.feed (buffer);

    monoInput = processor.getTotalNumInputChannels() == 1;
    tapChannelRms (buffer, inputMeter);

    if (restoredOutputGain.exchange (false))
        snapOutputGain();

    trackTempo();
    runRandomMode (n);

    // Tempo and random steps are handled before this exit, so an empty block still updates them.
    if (n == 0 || nc == 0)
    {
        tapChannelRms (buffer, outputMeter);
        return;
    }

    // Copied before the dry signal is taken, so a mono source is present in both channels of the
    // blend.
    if (monoInput && nc == 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, n);

    auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, static_cast<size_t> (nc));
    const juce::dsp::ProcessContextReplacing<float> context (block);

    chain->mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, DunskDelayChain::valueOf (chain->blendAmount)));
    // The stages below work in place, so the dry signal must be saved first.
    chain->mixer.pushDrySamples (block);

    chain->delay.process (context);
    chain->filters.process (context);
    if (DunskDelayChain::isOn (chain->driveOn))
        applyDrive (block);

    chain->mixer.mixWetSamples (block);
    limiter.process (buffer);

    // The gain scales the signal after the limiter, so the limiter's ceiling applies to the level
    // ahead of OutGain.
    const auto g = gainOf (outGainValue->load());
    if (!juce::approximatelyEqual (g, outputGain.getTargetValue()))
        outputGain.setTargetValue (g);
    const auto gain = outputGain.getNextValue();
    if (gain == 0.0f)
        buffer.clear();
    else if (gain != 1.0f)
        buffer.applyGain (gain);

    tapChannelRms (buffer, outputMeter);
}
} // namespace dunsk
