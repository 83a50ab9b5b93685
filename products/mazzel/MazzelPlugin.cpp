/*
 * Processes audio block by block: input metering, saturation, stereo width, then two shelves and a
 * limiter, and last the output gain and output metering. The peak stage can run at twice the rate
 * and the saturation at four times. Parameter callbacks leave requests in atomic flags, and a
 * timer carries out the automatic gain and refreshes the reported latency. Parameter handles must
 * be bound before anything reads them, and prepareToPlay has to run before audio so that rates,
 * filters and fades are set. Smoothed values carry switch changes across blocks, so sections fade
 * rather than jump.
 */
#include "MazzelPlugin.h"

#include "MazzelBinaryData.h"
#include "MazzelParameters.h"

#include "framework/core/Parameters.h"
#include "framework/core/SampleGuards.h"

#include <algorithm>
#include <cmath>

namespace mazzel
{
namespace
{
using Ids = ParameterIds;

/** The factory presets in list order. */
const juce::StringArray& factoryPresetNames()
{
    static const juce::StringArray names{"Default",
                                         "01 Master Bus - Bass hungry",
                                         "02 Master Bus - Wide mazzel",
                                         "03 Master Bus - Shine on crazy mazzel",
                                         "Brass punch parallel aux",
                                         "EDM MIx Bus Wide",
                                         "Funk GTR Weight",
                                         "Kick Sample",
                                         "Level out that Shaker",
                                         "Light LD Vox Parallel Aux",
                                         "Mix Bus-Hip Hop",
                                         "Piano Gentle Leveler Parallel Aux",
                                         "Stereo Drum Loop Parallel Aux",
                                         "Synth Bass Agrresive Parallel Aux",
                                         "Beef Up Your Music Bus"};
    return names;
}

/** The factor-4 saturation oversampler: two half-band equiripple stages. */
std::unique_ptr<orvane::Oversampler> fourTimes()
{
    // The 2 is not the factor, since twoTimes passes it as well: each stage added below doubles
    // the rate, and two of them give 4.
    auto oversampler = std::make_unique<orvane::Oversampler> (2);
    oversampler->addOversamplingStage (orvane::Oversampler::Filter::halfBandFIREquiripple, 0.05f, -90.0f,
                                       0.06f, -75.0f);
    oversampler->addOversamplingStage (orvane::Oversampler::Filter::halfBandFIREquiripple, 0.10f, -80.0f,
                                       0.12f, -65.0f);
    return oversampler;
}

/** The factor-2 true-peak oversampler: one half-band equiripple stage. */
std::unique_ptr<orvane::Oversampler> twoTimes()
{
    auto oversampler = std::make_unique<orvane::Oversampler> (2);
    oversampler->addOversamplingStage (orvane::Oversampler::Filter::halfBandFIREquiripple, 0.05f, -90.0f,
                                       0.06f, -75.0f);
    return oversampler;
}

/** Root mean square of one channel over the block, the sum in double precision. */
float rmsOf (const juce::dsp::AudioBlock<float>& block, size_t channel) noexcept
{
    // An empty block or a missing channel reads as silence, which also keeps the division below
    // away from zero. Samples 0.6 and -0.8 sum to 1.0 when squared, so the result is the root of
    // 0.5, about 0.707.
    const auto n = block.getNumSamples();
    if (n == 0 || channel >= block.getNumChannels())
        return 0.0f;
    const auto* samples = block.getChannelPointer (channel);
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += static_cast<double> (samples[i]) * static_cast<double> (samples[i]);
    return static_cast<float> (std::sqrt (sum / static_cast<double> (n)));
}

/** The high shelf of the side signal for a gain in dB at that rate, its frequency held below
    half the rate. */
std::array<float, 6> sideShelfCoefficients (double rate, float gainDb)
{
    // At 44100 Hz the limit is 21609 and 6874 Hz stands; at 8000 Hz the shelf moves down to 3920
    // Hz.
    const auto frequency = juce::jmin (6874.0, 0.49 * rate);
    return juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (rate, static_cast<float> (frequency), 0.71f,
                                                                    juce::Decibels::decibelsToGain (gainDb));
}
} // namespace

//==============================================================================
void MeterBlock::resetPeaks (std::atomic<float> (&peaks)[2]) noexcept
{
    // Block levels are 0 or more, so -100 lies below them and the next processed block replaces
    // it. The editor calls this while audio may be running, hence the atomic exchange.
    peaks[0].exchange (-100.0f);
    peaks[1].exchange (-100.0f);
}

void MeterBlock::raisePeak (std::atomic<float>& peak, float level) noexcept
{
    // A failed exchange reloads current, and the comparison then runs again. If a reset comes
    // between reading 0.5 and storing 0.7, the retry sees -100 and still stores 0.7. A level that
    // is not above the peak, or is not a number, changes nothing.
    auto current = peak.load();
    while (level > current && !peak.compare_exchange_weak (current, level))
    {
    }
}

//==============================================================================
MazzelPlugin::MazzelPlugin (juce::AudioProcessor& owner) : FramePlugin (owner)
{
    // Index 0 is the plain rate: those stages run on the block itself.
    driveOversamplers[1] = fourTimes();
    truePeakOversamplers[1] = twoTimes();
    // Indexed like the oversamplers: entry 0 is the plain rate with no delay, entry 1 the doubled
    // rate.
    truePeakLatency = {0.0f, truePeakOversamplers[1]->getLatencyInSamples()};

    orvane::FrameDefinition definition;
    definition.files = {MazzelBinaryData::namedResourceList, MazzelBinaryData::originalFilenames,
                        MazzelBinaryData::namedResourceListSize, &MazzelBinaryData::getNamedResource};
    definition.layout = Parameters::createParameterLayout;
    definition.factoryPresetNames = factoryPresetNames();
    definition.listenedParameterIds = {Ids::TruePeak};
    // parameterChanged treats every id except TruePeak as a request for automatic gain, so an id
    // added to this list also schedules a pass.
    definition.listenedParameterIds.addArray (Parameters::autoGainInputIds());
    definition.listenAfterDefaultPreset = true;
    definition.hostBypassParameterId = Ids::Bypass;
    definition.readOutParameterIds = {Ids::GrValue};
    runFrameConstruction (definition);

    outputGain.reset (outputGainSteps);
    // Starts at the parameter's present gain, so the first block has nothing to glide from. The
    // handle is read here, so the frame construction above must have bound it.
    outputGain.setCurrentAndTargetValue (linearGainOf (outGain->get()));

    // The timer reads the handles: it starts once they exist.
    startTimer (timerIntervalMs);
}

MazzelPlugin::~MazzelPlugin()
{
    // The callback reads the parameter handles and the processor, so it has to stop before the
    // members are destroyed.
    stopTimer();
}

void MazzelPlugin::bindParameters()
{
    // A missing id or a parameter of another type gives null, and the handles are used elsewhere
    // without a check. The type asked for here must therefore match the one created in
    // createParameterLayout. The handles are borrowed, not owned.
    const auto boolean = [this] (const juce::String& id)
    { return dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id)); };
    const auto number = [this] (const juce::String& id)
    { return dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id)); };

    bypass = boolean (Ids::Bypass);
    driveOn = boolean (Ids::DriveOn);
    widthOn = boolean (Ids::WidthOn);
    oversampling = boolean (Ids::Oversampling);
    truePeak = boolean (Ids::TruePeak);
    autoGain = boolean (Ids::AutoGain);
    lowEnergyOn = boolean (Ids::LowEnergyOn);
    highEnergyOn = boolean (Ids::HighEnergyOn);
    drive = number (Ids::Drive);
    width = number (Ids::Width);
    inputGain = number (Ids::InputGain);
    lowEnergyGain = number (Ids::LowEnergyGain);
    highEnergyGain = number (Ids::HighEnergyGain);
    crossOver = number (Ids::CrossOver);
    outGain = number (Ids::OutGain);
    grValue = number (Ids::GrValue);
}

void MazzelPlugin::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID == Ids::TruePeak)
    {
        // Parameter changes can come from other threads, the audio thread among them. The reported
        // latency is updated directly just on the message thread; otherwise the timer does it.
        if (juce::MessageManager::existsAndIsCurrentThread())
            updateLatency();
        else
            latencyRefreshPending.store (true);
        return;
    }

    // What a preset load or a state restore brings back stays as it was saved.
    if (!isApplyingPreset())
        autoGainPending.store (true);
}

//==============================================================================
float MazzelPlugin::linearGainOf (float decibels) noexcept
{
    // At -100 dB or below the gain is exactly 0. The output range of -24 to 0 dB gives about 0.063
    // to 1.
    return juce::Decibels::decibelsToGain (decibels, -100.0f);
}

double MazzelPlugin::lowShelfTarget() const noexcept
{
    // A switched-off shelf counts as 0 dB, so switching glides to a neutral setting instead of
    // taking the filter out. The result is the gain minus one: 0 dB gives 0, +6 dB about 0.995 and
    // -6 dB about -0.499.
    const auto db = lowEnergyOn->get() ? lowEnergyGain->get() : 0.0f;
    return static_cast<double> (juce::Decibels::decibelsToGain (db)) - 1.0;
}

double MazzelPlugin::highShelfTarget() const noexcept
{
    const auto db = highEnergyOn->get() ? highEnergyGain->get() : 0.0f;
    return static_cast<double> (juce::Decibels::decibelsToGain (db)) - 1.0;
}

float MazzelPlugin::autoGainTarget() const noexcept
{
    // Takes back the whole input gain and half of each shelf that is on. Input +6, low +4 and high
    // -2 with both shelves on give -6 - 2 + 1 = -7 dB.
    auto target = 0.0f - inputGain->get();
    if (lowEnergyOn->get())
        target += -0.5f * lowEnergyGain->get();
    if (highEnergyOn->get())
        target += -0.5f * highEnergyGain->get();
    return target;
}

void MazzelPlugin::applyAutoGain()
{
    // The flag is cleared before the parameters are read, so a change arriving during the pass
    // sets it again and gets a pass of its own. With AutoGain off the request is dropped;
    // switching it on raises a new one.
    auto expected = true;
    if (!autoGainPending.compare_exchange_strong (expected, false))
        return;
    if (!autoGain->get())
        return;

    // The automatic gain lands on the output's 0.1 dB step (the parameter keeps any value a host sets).
    const auto stepped = orvane::Parameters::snapToStep (*outGain, autoGainTarget());
    orvane::Parameters::setValueNotifyingHostIfDifferent (*outGain, outGain->convertTo0to1 (stepped));
}

void MazzelPlugin::timerCallback()
{
    applyAutoGain();
    latencyRefreshPending.store (false);
    // Runs on every tick because Bypass changes the latency too and is not among the ids the
    // constructor asks to listen to.
    updateLatency();
}

int MazzelPlugin::computeLatencySamples()
{
    // A bypassed processBlock returns the audio untouched, so it delays nothing.
    if (bypass->get())
        return 0;
    // Before the first prepareToPlay the lookahead is not known, so the reported figure is
    // returned and updateLatency sees no change.
    if (preparedRate.load() <= 0.0)
        return processor.getLatencySamples();

    // The index the audio runs at from its next block on.
    const auto index = truePeak->get() ? 1 : 0;
    // The lookahead counts samples at the peak stage's rate, so at index 1 two of them last one
    // plain sample. With a lookahead of 100 and an oversampler delay of 30.5, index 0 gives 100
    // and index 1 gives 30.5 + 50 = 80.5, cut to 80.
    const auto latency =
        truePeakLatency[static_cast<size_t> (index)] + static_cast<float> (lookaheadSamples.load() >> index);
    return static_cast<int> (latency);
}

void MazzelPlugin::updateLatency()
{
    const auto latency = computeLatencySamples();
    // Comparing first keeps the regular timer ticks from setting an unchanged latency on the
    // processor.
    if (latency != processor.getLatencySamples())
        processor.setLatencySamples (latency);
}

void MazzelPlugin::stateAboutToRestore()
{
    // A pass a change from before the restore asked for would overwrite the restored output.
    autoGainPending.store (false);
    // The parameter still holds the level from before the restore. The value is stored ahead of
    // the flag, so a block that sees the flag also reads the matching value.
    outputGainRestartValue.store (linearGainOf (outGain->get()));
    outputGainRestartPending.store (true);
}

//==============================================================================
void MazzelPlugin::setPeakStageRate (double rate) noexcept
{
    // Covers what runs inside the peak stage, where the rate follows the true-peak switch. The
    // saturation shaper and the side shelf have rates of their own and are set elsewhere.
    for (auto& limiter : limiters)
        limiter.sampleRate = rate;
    for (auto* shelves : {&lowEnergyShelves, &highEnergyShelves})
        for (auto& shelf : *shelves)
            shelf.sampleRate = rate;
}

void MazzelPlugin::forgetPastAudio() noexcept
{
    // Clears signal history only: filter states, limiter states and the oversamplers' buffers. The
    // smoothed gains and fades stay where they are. The null check is needed because entry 0 of
    // the oversampler arrays is empty.
    FramePlugin::forgetPastAudio();
    for (auto& limiter : limiters)
        limiter.clearState();
    for (auto* oversamplers : {&driveOversamplers, &truePeakOversamplers})
        for (auto& oversampler : *oversamplers)
            if (oversampler != nullptr)
                oversampler->reset();
    driveShaper.reset();
    sideHighShelf.reset();
    for (auto* shelves : {&lowEnergyShelves, &highEnergyShelves})
        for (auto& shelf : *shelves)
            shelf.reset();
}

void MazzelPlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    FramePlugin::prepareToPlay (sampleRate, maximumBlockSize);
    const auto block = static_cast<size_t> (juce::jmax (1, maximumBlockSize));

    // This is the index the audio last ran at, which may differ from the switch. The next
    // processBlock compares the two and changes the rates itself. At 48000 Hz, index 1 makes
    // 96000.
    const auto index = truePeakIndex.load();
    setPeakStageRate (std::ldexp (sampleRate, index));
    for (auto& limiter : limiters)
    {
        limiter.setLookahead (lookaheadMs);
        limiter.setReleaseMilliseconds (releaseMs);
        limiter.ceiling = ceiling;
    }
    // Read after setLookahead, which takes milliseconds. Both limiters get the same settings, so
    // the first one speaks for the pair.
    lookaheadSamples.store (static_cast<int> (limiters[0].getLookaheadSamples()));

    truePeakOversamplers[1]->initProcessing (block);
    preparedRate.store (sampleRate);
    // Needs both stores above: while preparedRate is 0, computeLatencySamples just returns the old
    // figure.
    updateLatency();

    driveOversamplingIndex = oversampling->get() ? 1 : 0;
    // The 4.0 has to match the factor of fourTimes, since the shaper's filters run on the
    // oversampled signal.
    driveShaper.setSampleRate (driveOversamplingIndex == 1 ? sampleRate * 4.0 : sampleRate);
    driveOversamplers[1]->initProcessing (block);

    // Coefficients first: the filter sizes its state for their order when it is reset.
    sideHighShelf.coefficients = new juce::dsp::IIR::Coefficients<float> (sideShelfCoefficients (sampleRate, 0.0f));
    sideHighShelf.reset();
    // Records that the coefficients just made are for 0 dB, so runWidth builds new ones as soon as
    // its target is above zero.
    sideShelfAmount = 0.0f;

    outputGain.reset (outputGainSteps);
    outputGain.setCurrentAndTargetValue (linearGainOf (outGain->get()));
    // The gain already stands at the parameter's level, so a restart left over from a restore
    // would pull it away again.
    outputGainRestartPending.store (false);

    // The section fades start where their switches stand.
    dryScratch.setSize (2, static_cast<int> (block), false, false, true);
    driveFade.reset (sampleRate, fadeSeconds);
    // The same test as in runSaturation, so the first block finds the fade already in place and
    // starts none.
    driveFade.setCurrentAndTargetValue (driveOn->get() && 0.01f * drive->get() > 1.0e-5f ? 1.0f : 0.0f);
    widthAmount.reset (sampleRate, fadeSeconds);
    // The factors come to 0.9, so a Width of 0.5 gives 0.45 and full width 0.9. runWidth computes
    // its target the same way, and the two must agree or playback would begin with a glide.
    widthAmount.setCurrentAndTargetValue (widthOn->get() ? width->get() * 0.2f * 4.5f : 0.0f);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        // These glides advance once per sample of the peak stage, so they are timed at its rate;
        // at the plain rate a fade would last half as long with index 1.
        lowShelfGain[ch].reset (std::ldexp (sampleRate, index), fadeSeconds);
        lowShelfGain[ch].setCurrentAndTargetValue (lowShelfTarget());
        highShelfGain[ch].reset (std::ldexp (sampleRate, index), fadeSeconds);
        highShelfGain[ch].setCurrentAndTargetValue (highShelfTarget());
    }
}

void MazzelPlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    // A bypassed block is neither changed nor metered, so the last readings stay.
    if (bypass->get())
        return;

    auto block = getPreparedBlock (buffer);
    if (block.getNumSamples() == 0 || block.getNumChannels() == 0)
        return;
    // The stages keep state for two channels. Further channels in the buffer pass through
    // unprocessed.
    block = block.getSubsetChannelBlock (0, juce::jmin<size_t> (2, block.getNumChannels()));
    const auto channels = block.getNumChannels();
    const auto inputChannels = processor.getTotalNumInputChannels();
    const auto cleared = buffer.hasBeenCleared();

    // Comes before the filters and meters because a NaN or infinity would stay in recursive filter
    // states and spoil the blocks that follow.
    orvane::silenceNonFiniteSamples (block);

    // Input meters.
    const auto inLeft = cleared ? 0.0f : rmsOf (block, 0);
    // A mono block shows its one level on both sides. A buffer known to be cleared is read as 0
    // without summing its samples.
    const auto inRight = channels == 2 && !cleared ? rmsOf (block, 1) : inLeft;
    meters.inputLevel[0].exchange (inLeft);
    meters.inputLevel[1].exchange (inRight);
    MeterBlock::raisePeak (meters.inputPeak[0], inLeft);
    MeterBlock::raisePeak (meters.inputPeak[1], inRight);

    // Energy shelves for this block: their gains glide there, so a switch or a knob never steps.
    for (size_t ch = 0; ch < 2; ++ch)
    {
        lowEnergyShelves[ch].frequency = crossOver->get();
        highEnergyShelves[ch].frequency = crossOver->get();
        // Setting the same target again does not restart a glide, so this can run for every block.
        lowShelfGain[ch].setTargetValue (lowShelfTarget());
        highShelfGain[ch].setTargetValue (highShelfTarget());
    }

    const auto wantedIndex = truePeak->get() ? 1 : 0;
    if (wantedIndex != truePeakIndex.load())
    {
        truePeakIndex.store (wantedIndex);
        // The rate changes here, between blocks and ahead of runPeakStage, so one block never
        // mixes two rates.
        setPeakStageRate (std::ldexp (preparedRate.load(), wantedIndex));
    }

    // Applied inside runPeakStage, so the input meters, saturation and width see the signal
    // without it. +6 dB gives about 1.995.
    inputGainLinear = std::pow (10.0, 0.05 * static_cast<double> (inputGain->get()));

    // The order is audible: saturation and width can raise the level, so the limiter comes after
    // them. The output gain that follows is at most 0 dB and does not lift the limited signal.
    runSaturation (block, inputChannels);
    runWidth (block);
    runPeakStage (block);

    // Output gain, one step per block; after a restore the steps start from the level before it.
    if (outputGainRestartPending.exchange (false))
        outputGain.setCurrentAndTargetValue (outputGainRestartValue.load());
    outputGain.setTargetValue (linearGainOf (outGain->get()));
    const auto gain = outputGain.getNextValue();
    if (gain != 1.0f)
        block.multiplyBy (gain);

    const auto outLeft = rmsOf (block, 0);
    const auto outRight = channels == 2 ? rmsOf (block, 1) : outLeft;
    meters.outputLevel[0].exchange (outLeft);
    meters.outputLevel[1].exchange (outRight);
    MeterBlock::raisePeak (meters.outputPeak[0], outLeft);
    MeterBlock::raisePeak (meters.outputPeak[1], outRight);

    // The block's gain-reduction readings (dB, 0 or more), from the channels that ran.
    const auto readingOf = [] (double largestReduction)
    {
        const auto db = largestReduction > 0.0 ? juce::jmax (-100.0, 20.0 * std::log10 (largestReduction)) : -100.0;
        return static_cast<float> (juce::jmax (0.0, db));
    };
    const auto left = readingOf (blockReductionPeak[0]);
    const auto right = channels == 2 ? readingOf (blockReductionPeak[1]) : left;
    meters.reductionLevel[0].exchange (left);
    meters.reductionLevel[1].exchange (right);
    const auto reading = juce::jlimit (0.0f, 1.0f, 0.1f * juce::jmin (left, right));
    // The host is notified only when the reading changes, not on each block. The cast reaches
    // getValue, which AudioParameterFloat does not offer publicly.
    if (reading != static_cast<juce::AudioProcessorParameter*> (grValue)->getValue())
        grValue->setValueNotifyingHost (reading);
    MeterBlock::raisePeak (meters.reductionPeak[0], left);
    MeterBlock::raisePeak (meters.reductionPeak[1], right);
}

void MazzelPlugin::runSaturation (juce::dsp::AudioBlock<float>& block, int inputChannels) noexcept
{
    const auto on = driveOn->get();
    const auto wet = static_cast<double> (0.01f * drive->get());
    // The switch alone does not make the stage active: an amount close to zero counts as off, and
    // the oversampling work is then skipped once the fade has ended.
    const auto active = on && wet > static_cast<double> (1.0e-5f);

    // Switching the stage in or out fades between it and the signal it takes (10 ms).
    if (active && !driveFade.isSmoothing() && driveFade.getCurrentValue() == 0.0f)
    {
        // Coming back after a pause: nothing from before the pause rings on.
        if (auto* oversampler = driveOversamplers[1].get())
            oversampler->reset();
        driveShaper.reset();
    }
    driveFade.setTargetValue (active ? 1.0f : 0.0f);
    // Read after the target is set, so a fade that begins in this block is already counted. Read
    // earlier, its first block would be handled without the blend.
    const auto fading = driveFade.isSmoothing();

    // When the switch goes off, the shaper keeps its last settings, so the fade-out still carries
    // the sound it had before.
    if (on)
    {
        driveShaper.highPass.cutoff = 20.0;
        driveShaper.lowPass.cutoff = 20000.0;
        driveShaper.steepness = 6.0;
        driveShaper.wet = wet;
        driveOversamplingIndex = oversampling->get() ? 1 : 0;
    }

    if (active || fading)
    {
        // The stage works in place, so the untouched signal has to be saved before the samples go
        // up.
        if (fading)
            for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
                dryScratch.copyFrom (static_cast<int> (ch), 0, block.getChannelPointer (ch),
                                     static_cast<int> (block.getNumSamples()));

        auto* oversampler = driveOversamplers[static_cast<size_t> (driveOversamplingIndex)].get();
        // Without an oversampler, up is the block itself: the shaper then writes straight into it
        // and there is nothing to bring back down.
        auto up = oversampler != nullptr ? oversampler->processSamplesUp (block) : block;
        // A mono input is shaped once, by the left channel's filters.
        const auto shaped = juce::jmin (up.getNumChannels(), static_cast<size_t> (juce::jmax (1, inputChannels)));
        for (size_t ch = 0; ch < shaped; ++ch)
        {
            driveShaper.process (static_cast<int> (ch), up.getChannelPointer (ch), up.getNumSamples());
        }
        if (oversampler != nullptr)
            oversampler->processSamplesDown (block);

        if (fading)
        {
            // Samples form the outer loop so that both channels share one fade value. With dry
            // 0.4, shaped 0.8 and mix 0.25 the result is 0.5. A fade longer than the block goes on
            // in the next one; after its end getNextValue keeps returning the target.
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                const auto mix = driveFade.getNextValue();
                for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
                {
                    const auto dry = dryScratch.getSample (static_cast<int> (ch), static_cast<int> (i));
                    auto* sample = block.getChannelPointer (ch) + i;
                    *sample = dry + mix * (*sample - dry);
                }
            }
        }
    }

    if (on && driveOversamplingIndex != previousDriveOversamplingIndex)
    {
        previousDriveOversamplingIndex = driveOversamplingIndex;
        driveShaper.setSampleRate (preparedRate.load() * (driveOversamplingIndex == 1 ? 4.0 : 1.0));
    }
}

void MazzelPlugin::runWidth (juce::dsp::AudioBlock<float>& block) noexcept
{
    // The amount glides (10 ms), so "WidthOn" and the knob fade rather than step.
    const auto target = widthOn->get() ? width->get() * 0.2f * 4.5f : 0.0f;
    widthAmount.setTargetValue (target);
    // Coefficients are rebuilt only when the amount changes. A target of zero leaves them alone,
    // so the fade-out keeps the shelf it had. The target also serves as the shelf's gain in dB, up
    // to 0.9, and the assignment reuses the object that prepareToPlay made.
    if (target > 0.0f && target != sideShelfAmount && sideHighShelf.coefficients != nullptr)
    {
        *sideHighShelf.coefficients = sideShelfCoefficients (preparedRate.load(), target);
        sideShelfAmount = target;
    }

    if (!widthAmount.isSmoothing() && widthAmount.getCurrentValue() == 0.0f)
        return;
    if (block.getNumChannels() != 2)
    {
        // Mono has no side signal to widen, but the glide still advances by the block's length, so
        // a later stereo block finds it where it should be.
        widthAmount.skip (static_cast<int> (block.getNumSamples()));
        return;
    }

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        const auto amount = widthAmount.getNextValue();
        const auto l = left[i], r = right[i];
        // The mid is halved but the side is the full difference, so the wet signal doubles the
        // distance between the channels. Leaving the shelf aside, l = 0.6 and r = 0.2 give mid 0.4
        // and side -0.4, so wet 0.8 and 0.0; with amount 0.5 the outputs are 0.7 and 0.1.
        const auto mid = (l + r) * 0.5f;
        const auto side = sideHighShelf.processSample (r - l);
        left[i] = (1.0f - amount) * l + amount * (mid - side);
        right[i] = (1.0f - amount) * r + amount * (mid + side);
    }
}

void MazzelPlugin::runPeakStage (juce::dsp::AudioBlock<float>& block) noexcept
{
    auto* oversampler = truePeakOversamplers[static_cast<size_t> (truePeakIndex.load())].get();
    auto up = oversampler != nullptr ? oversampler->processSamplesUp (block) : block;

    // Only the channels the block has run: a mono input never feeds the right limiter. Both channels
    // go through each run together, so the two limiters share the lanes of one vector (processPair:
    // the same result as each limiter on its own run).
    const auto channels = std::min<size_t> (up.getNumChannels(), 2);
    std::array<bool, 2> gliding{false, false};
    for (size_t ch = 0; ch < channels; ++ch)
    {
        // Decided once per block. If a glide ends inside the block, getNextValue goes on returning
        // its target, so the per-sample path stays right. The current gains copied below are what
        // the steady path uses.
        gliding[ch] = lowShelfGain[ch].isSmoothing() || highShelfGain[ch].isSmoothing();
        lowEnergyShelves[ch].gainMinusOne = lowShelfGain[ch].getCurrentValue();
        highEnergyShelves[ch].gainMinusOne = highShelfGain[ch].getCurrentValue();
    }
    std::array<double, 2> largestReduction{0.0, 0.0};
    // The shelves feed the limiters a run at a time: one call per run rather than per sample, so
    // the limiters work through their pieces with their state in locals.
    for (size_t start = 0; start < up.getNumSamples(); start += peakRunLength)
    {
        // The last run takes what is left, so n can be smaller than the buffers below but never
        // larger. With runs of 64, a block of 150 would split into 64, 64 and 22.
        const auto n = std::min (peakRunLength, up.getNumSamples() - start);
        double limited[2][peakRunLength];
        float fed[2][peakRunLength];
        for (size_t ch = 0; ch < channels; ++ch)
        {
            const auto* in = up.getChannelPointer (ch) + start;
            auto& low = lowEnergyShelves[ch];
            auto& high = highEnergyShelves[ch];
            auto* run = limited[ch];
            if (gliding[ch])
            {
                for (size_t i = 0; i < n; ++i)
                {
                    low.gainMinusOne = lowShelfGain[ch].getNextValue();
                    high.gainMinusOne = highShelfGain[ch].getNextValue();
                    // Input gain first, then the low shelf, then the high shelf. The steady path
                    // below keeps the same order, so moving between the two changes no sound.
                    run[i] = high.process (low.process (static_cast<double> (in[i]) * inputGainLinear));
                }
            }
            else
            {
                // Steady gains: each shelf works through the run with its state in a local.
                for (size_t i = 0; i < n; ++i)
                    run[i] = static_cast<double> (in[i]) * inputGainLinear;
                low.process (run, n);
                high.process (run, n);
            }
            // The limiter overwrites its run in place, so its input is kept here, rounded to float
            // like the output it is compared with.
            for (size_t i = 0; i < n; ++i)
                fed[ch][i] = static_cast<float> (run[i]);
        }

        if (channels == 2)
            orvane::dynamics::BrumoLimiterChannel::processPair (limiters[0], limiters[1], limited[0], limited[1], n);
        else if (channels == 1)
            limiters[0].process (limited[0], n);

        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* io = up.getChannelPointer (ch) + start;
            for (size_t i = 0; i < n; ++i)
            {
                const auto out = static_cast<float> (limited[ch][i]);
                largestReduction[ch] = juce::jmax (largestReduction[ch], static_cast<double> (fed[ch][i] - out));
                io[i] = out;
            }
        }
    }
    // Only channels that ran are written. processBlock reads the second entry just for a
    // two-channel block, so an old value there does no harm.
    for (size_t ch = 0; ch < channels; ++ch)
        blockReductionPeak[ch] = largestReduction[ch];
    // A mono block's unused glides still reach their targets.
    for (size_t ch = up.getNumChannels(); ch < 2; ++ch)
    {
        // Without this jump the second channel would keep gains from before the mono stretch and
        // glide from them when stereo returns.
        lowShelfGain[ch].setCurrentAndTargetValue (lowShelfGain[ch].getTargetValue());
        highShelfGain[ch].setCurrentAndTargetValue (highShelfGain[ch].getTargetValue());
    }
    // The processed samples sit in the oversampler's own buffer until this call writes them back
    // to the block, so it must follow the last run.
    if (oversampler != nullptr)
        oversampler->processSamplesDown (block);
}
} // namespace mazzel
