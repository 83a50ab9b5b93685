/*
 * Runs Grelk's sound: gate, compressor, drive stage and tone filters, then pre-delay and reverb,
 * then a second compressor and drive stage, two filter bands, a second gate, output gain and the
 * dry/wet blend. The constructor builds the parts around the bound parameters, prepareToPlay sizes
 * them, and processBlock does nothing until that has happened. Parameters are read afresh for each
 * block. The dry sound is set aside before the first gate and delayed by the latency reported to
 * the host, so both paths meet in time at the blend.
 */
#include "GrelkPlugin.h"

#include "GrelkBinaryData.h"
#include "GrelkParameters.h"

#include "framework/core/SampleGuards.h"
#include "framework/effects/convolution/EmbeddedResources.h"
#include "framework/effects/filters/EqPresetDocument.h"

#include <cmath>

namespace grelk
{
namespace
{
// Gives the value in the parameter's own units, or the fallback if the parameter was not found.
float plain (const juce::RangedAudioParameter* parameter, float fallback = 0.0f) noexcept
{
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : fallback;
}

// A missing parameter counts as off, since plain then returns 0.
bool isOn (const juce::RangedAudioParameter* parameter) noexcept
{
    return plain (parameter) >= 0.5f;
}

// -100 dB and below become exact silence; 0 dB gives 1 and 20 dB gives 10.
float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

// The channel is not checked here, so callers must make sure it exists.
float rmsOf (const juce::AudioBuffer<float>& buffer, int channel) noexcept
{
    return buffer.getNumSamples() > 0 ? buffer.getRMSLevel (channel, 0, buffer.getNumSamples()) : 0.0f;
}

// An rms of 0.1 gives -20 dB. Silence, an empty buffer and an absent channel all give the floor of
// -100, so log10 never sees 0.
float levelDb (const juce::AudioBuffer<float>& buffer, int channel) noexcept
{
    if (channel >= buffer.getNumChannels() || buffer.getNumSamples() == 0)
        return -100.0f;
    const auto rms = rmsOf (buffer, channel);
    return rms > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (rms)) : -100.0f;
}

} // namespace

// Stores linear RMS values, not decibels. With any channel count other than two, the right meter
// repeats the left value.
void GrelkPlugin::measure (orvane::MeterValues& meter, const juce::AudioBuffer<float>& buffer) const noexcept
{
    if (!metersAreRead())
        return;
    const auto l = buffer.getNumChannels() > 0 ? rmsOf (buffer, 0) : 0.0f;
    meter.left.store (l);
    meter.right.store (buffer.getNumChannels() == 2 ? rmsOf (buffer, 1) : l);
}

// A time of 0.5 gives responses 1 and 2 with fraction 0.17 / 0.33, about 0.515. The ranges join
// without a jump: just below 0.33 the fraction nears 1 and at 0.33 it restarts at 0 one pair
// higher, and both mean response 1 alone. The last range is 0.34 wide, so time 1 reaches fraction
// 1.
ResponsePair ResponsePair::at (float time) noexcept
{
    if (time < 0.33f)
        return {0, 1, time / 0.33f};
    if (time < 0.66f)
        return {1, 2, (time - 0.33f) / 0.33f};
    return {2, 3, (time - 0.66f) / 0.34f};
}

// The order matters: ResponsePair uses these positions as its indices, from the lowest time
// setting to the highest.
const std::array<const char*, GrelkPlugin::numResponses>& GrelkPlugin::responseFileNames()
{
    static const std::array<const char*, numResponses> names{"01 - Grelk IR V3.aif", "02 - Grelk IR V3.aif",
                                                             "03 - Grelk IR V3.aif", "04 - Grelk IR V3.aif"};
    return names;
}

GrelkPlugin::GrelkPlugin (juce::AudioProcessor& owner) : FramePlugin (owner)
{
    for (size_t i = 0; i < engines.size(); ++i)
        engines[i] = std::make_unique<orvane::ImpulseResponseEngine> (convolutionQueue, responseLoader, (int) i);

    orvane::FrameDefinition definition;
    definition.files = {GrelkBinaryData::namedResourceList, GrelkBinaryData::originalFilenames,
                        GrelkBinaryData::namedResourceListSize, &GrelkBinaryData::getNamedResource};
    definition.layout = Parameters::createParameterLayout;
    definition.factoryPresetNames = factoryPresetNames();
    // Every preset load switches "Bypass" off and returns the filter positions an older preset
    // lacks to their defaults; the host state is JUCE's one-line XML blob.
    definition.resetToDefaultWhenUnnamed = {parameterIds().bypass, parameterIds().lowPass, parameterIds().highPass};
    definition.hostStateForm = orvane::PresetManager::Options::HostStateForm::singleLine;
    definition.factoryFileNameIgnoresCase = true;
    definition.hostBypassParameterId = parameterIds().bypass;
    // Everything below uses state and the parameters bound in p, so it has to stay after this
    // call.
    runFrameConstruction (definition);

    // The responses: looked up by file name ignoring case ("V3" finds the stored "v3"), decoded
    // off the audio thread and prepared on the shared queue's thread.
    responseLoader.setResourceLookup (orvane::productResourceLookup());
    const orvane::ImpulseResponseNaming naming{true, true};
    for (size_t i = 0; i < engines.size(); ++i)
        engines[i]->setName (responseFileNames()[i], naming);

    // The rows are wet mix, level in dB and cutoff in Hz. An amount of 0.5 lies halfway between
    // points 1 and 2, which gives this stage a wet mix of 0.91 and a cutoff of 10503 Hz. The
    // stages refer to these members rather than owning copies, so the curves must outlive them.
    preDriveCurve = {{0.66f, 0.90f, 0.92f, 1.0f}, {-21.44f, -20.08f, -17.92f, -18.55f}, {13899.0f, 13899.0f, 7107.0f, 5688.0f}};
    postDriveCurve = {{0.61f, 0.69f, 0.83f, 1.0f}, {-24.0f, -23.1f, -19.28f, -17.19f}, {12539.0f, 7857.0f, 5350.0f, 4900.0f}};
    // Each compressor takes the switch and amount of its drive stage, so the two turn on and morph
    // together.
    preCompressorCurve = {{0.22f, 0.51f, 0.84f, 1.0f}, {24.0f, 24.0f, 24.0f, 24.0f}, p.preDriveOn, p.preDrive};
    postCompressorCurve = {{0.67f, 0.67f, 0.67f, 0.67f}, {15.47f, 16.89f, 16.89f, 16.89f}, p.postDriveOn, p.postDrive};

    const auto& ids = parameterIds();
    preDriveStage = std::make_unique<WaveshaperFx> (*state, ids.preDriveOn, ids.preDrive, preDriveCurve, true);
    postDriveStage = std::make_unique<WaveshaperFx> (*state, ids.postDriveOn, ids.postDrive, postDriveCurve, false);
    preCompressor = std::make_unique<CompressorUnit> (preCompressorCurve, true);
    postCompressor = std::make_unique<CompressorUnit> (postCompressorCurve, false);

    orvane::filters::BleedBandOptions bandOptions;
    bandOptions.law = orvane::filters::MorphLaw::fourPoint;
    // Both bands share the one filter switch; processBlock calls them without testing it.
    bandOptions.onSwitch = p.filterOn;
    lowPassBand = std::make_unique<orvane::filters::BleedBand> (p.lowPass, bandOptions);
    orvane::filters::loadEqPreset (*lowPassBand, "grelkLowPass.preset");
    highPassBand = std::make_unique<orvane::filters::BleedBand> (p.highPass, bandOptions);
    orvane::filters::loadEqPreset (*highPassBand, "grelkHighPass.preset");

    // Both gates get the same fixed ratio, attack and release. Their threshold follows the "Gate"
    // parameter and is set in processBlock.
    for (auto* gate : {&preGate, &postGate})
    {
        gate->setRatio (6.6f);
        gate->setAttack (2.0f);
        gate->setRelease (35.0f);
    }

    snapSmoothers();
}

GrelkPlugin::~GrelkPlugin() = default;

// Looks the parameters up once, so the audio thread needs no string search. An unknown id leaves a
// null pointer, which plain and isOn accept.
void GrelkPlugin::bindParameters()
{
    const auto& ids = parameterIds();
    const auto find = [this] (const juce::String& id) { return state->getParameter (id); };
    p.bypass = find (ids.bypass);
    p.overSampling = find (ids.overSampling);
    p.preDrive = find (ids.preDrive);
    p.postDrive = find (ids.postDrive);
    p.time = find (ids.time);
    p.preDelay = find (ids.preDelay);
    p.highPass = find (ids.highPass);
    p.lowPass = find (ids.lowPass);
    p.gate = find (ids.gate);
    p.preDriveOn = find (ids.preDriveOn);
    p.postDriveOn = find (ids.postDriveOn);
    p.timeOn = find (ids.timeOn);
    p.gateOn = find (ids.gateOn);
    p.filterOn = find (ids.filterOn);
    p.preDelayOn = find (ids.preDelayOn);
    p.outGain = find (ids.outGain);
    p.blendAmount = find (ids.blendAmount);
    p.gateLocation = find (ids.gateLocation);
}

// Sets current and target values together, so the next block starts at the parameters' values
// instead of gliding from old ones.
void GrelkPlugin::snapSmoothers() noexcept
{
    outGainSmoother.setCurrentAndTargetValue (decibelsToGain (plain (p.outGain)));
    timeSmoother.setCurrentAndTargetValue (plain (p.time, 0.5f));
    preDelaySmoother.setCurrentAndTargetValue (std::round (plain (p.preDelay)));
}

// Raises a flag and leaves the smoothers alone, since the audio thread may be using them; the next
// processBlock does the snap.
void GrelkPlugin::stateRestored()
{
    snapPending.store (true);
}

void GrelkPlugin::prepareToPlay (double rate, int maximumBlockSize)
{
    // The base class comes first, because processSpec is read right after it.
    FramePlugin::prepareToPlay (rate, maximumBlockSize);
    const auto spec = processSpec;
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;

    // The ramp lengths count calls of getNextValue, which processBlock and runReverb make once per
    // block, not once per sample.
    outGainSmoother.reset (smootherSteps);
    timeSmoother.reset (smootherSteps);
    preDelaySmoother.reset (juce::jmax (1, static_cast<int> (std::floor (sampleRate * 0.01))));
    snapSmoothers();
    // The snap has just been done, so a request left from an earlier restore is dropped.
    snapPending.store (false);

    auto wait = orvane::WaitBudget::forPrepare (processor.isNonRealtime()); // one longest wait for the four responses
    for (auto& engine : engines)
        engine->prepare (spec, &wait);
    // No engine counts as cleared yet, so the first runReverb resets the two it doesn't use.
    convolutionIsReset.fill (false);

    // Sizes the delay line here, where allocating is allowed. processBlock clamps its delay to the
    // same figure.
    maximumDelaySamples = static_cast<int> (sampleRate / 1000.0 * preDelayCapacityMs);
    preDelayLine.prepare (spec);
    preDelayLine.setMaximumDelayInSamples (maximumDelaySamples);
    preDelayLine.reset();

    preDriveStage->prepare (spec);
    postDriveStage->prepare (spec);

    // Designs are held below half the sample rate (a low rate would otherwise ask for one above it).
    const auto nyquistGuard = [this] (double hz) { return juce::jmin (hz, sampleRate * 0.5 * 0.98); };
    // The last arguments are linear gains: 1.1079 is about 0.89 dB and 1.3397 about 2.54 dB. At a
    // rate of 6000 Hz the guard's limit is 2940 Hz, which lowers the second centre and leaves the
    // first.
    toneFilters[0].prepare (spec);
    toneFilters[1].prepare (spec);
    *toneFilters[0].state =
        *juce::dsp::IIR::Coefficients<float>::makePeakFilter (sampleRate, nyquistGuard (2090.0), 0.71, 1.1078986f);
    *toneFilters[1].state =
        *juce::dsp::IIR::Coefficients<float>::makePeakFilter (sampleRate, nyquistGuard (3857.0), 0.71, 1.3396767f);

    preCompressor->prepare (spec);
    postCompressor->prepare (spec);
    lowPassBand->prepare (spec);
    highPassBand->prepare (spec);
    preGate.prepare (spec);
    postGate.prepare (spec);

    dryWetMixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    dryWetMixer.prepare (spec);
    // The share is set before reset, so playback starts at the right blend instead of fading to
    // it.
    dryWetMixer.setWetMixProportion (isOn (p.bypass) ? 0.0f : juce::jlimit (0.0f, 1.0f, plain (p.blendAmount, 1.0f)));
    dryWetMixer.reset();
    // The stages know their oversamplers' latency now: the host hears of it while it activates.
    updateDelays();

    // Room for the two reverb copies, so runReverb need not allocate. A block longer than
    // maximumBlockSize would not fit.
    scratchA.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize, false, false, true);
    scratchB.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize, false, false, true);
    // Set last, as it lets processBlock and forgetPastAudio use everything above.
    prepared = true;
}

// Clears the parts that hold past sound, so no tail carries over. The smoothers keep their values
// because they follow parameters, not audio.
void GrelkPlugin::forgetPastAudio() noexcept
{
    FramePlugin::forgetPastAudio();
    if (!prepared)
        return;
    for (auto& engine : engines)
        engine->reset();
    preDelayLine.reset();
    preDriveStage->reset();
    postDriveStage->reset();
    for (auto& filter : toneFilters)
        filter.reset();
    preCompressor->reset();
    postCompressor->reset();
    lowPassBand->reset();
    highPassBand->reset();
    preGate.reset();
    postGate.reset();
    dryWetMixer.reset();
}

// The drive stages run in series, so their delays add up.
int GrelkPlugin::computeLatencySamples()
{
    return juce::jmin (maximumDryDelaySamples, preDriveStage->latencySamples() + postDriveStage->latencySamples());
}

// updateLatency has to come first: the blend's dry path then gets the very figure the host is
// told.
void GrelkPlugin::updateDelays() noexcept
{
    updateLatency();
    dryWetMixer.setWetLatency (static_cast<float> (reportedLatency));
}

// Takes the longest of the four responses whatever the time setting, so moving "Time" does not
// alter the tail.
double GrelkPlugin::getTailLengthSeconds() const
{
    auto longest = 0.0;
    for (const auto& engine : engines)
        longest = juce::jmax (longest, engine->getResponseLengthSeconds());
    return longest;
}

// Each sample is pushed before one is popped, so a delay of 0 returns the sample just written.
// processBlock sets the delay beforehand.
void GrelkPlugin::runPreDelay (juce::dsp::AudioBlock<float> block) noexcept
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* samples = block.getChannelPointer (ch);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            preDelayLine.pushSample ((int) ch, samples[i]);
            samples[i] = preDelayLine.popSample ((int) ch);
        }
    }
}

void GrelkPlugin::runReverb (juce::dsp::AudioBlock<float> block) noexcept
{
    timeSmoother.setTargetValue (plain (p.time, 0.5f));
    // One step of the smoother per block: the pair and its fraction hold for the whole block.
    const auto pair = ResponsePair::at (timeSmoother.getNextValue());

    // The engines work in place, so each needs its own copy of the input, cut to this block's
    // size.
    juce::dsp::AudioBlock<float> a (scratchA), b (scratchB);
    a = a.getSubsetChannelBlock (0, block.getNumChannels()).getSubBlock (0, block.getNumSamples());
    b = b.getSubsetChannelBlock (0, block.getNumChannels()).getSubBlock (0, block.getNumSamples());
    a.copyFrom (block);
    b.copyFrom (block);

    engines[(size_t) pair.first]->process (a);
    engines[(size_t) pair.second]->process (b);

    // An engine outside the pair is reset once when it drops out, so it doesn't come back later
    // with an old tail. The flag saves repeating the reset in each block.
    for (int i = 0; i < numResponses; ++i)
    {
        if (i == pair.first || i == pair.second)
            convolutionIsReset[(size_t) i] = false;
        else if (!convolutionIsReset[(size_t) i])
        {
            engines[(size_t) i]->reset();
            convolutionIsReset[(size_t) i] = true;
        }
    }

    // The two weights add up to 0.5 x reverbGain at every fraction. With a fraction of 0.515 they
    // are 0.2425 and 0.2575 times reverbGain.
    a.multiplyBy (0.5f * (1.0f - pair.fraction) * reverbGain);
    b.multiplyBy (0.5f * pair.fraction * reverbGain);
    block.replaceWithSumOf (a, b);
}

void GrelkPlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    if (!prepared)
        return;

    // Never touches more channels than were prepared; extra ones pass unchanged.
    const auto channels = juce::jmin (buffer.getNumChannels(), static_cast<int> (processSpec.numChannels));
    const auto samples = buffer.getNumSamples();
    if (channels == 0)
        return;

    // Wraps the host's own sample memory without copying, so every change below lands in buffer.
    juce::AudioBuffer<float> active (buffer.getArrayOfWritePointers(), channels, samples);
    juce::dsp::AudioBlock<float> block (active);
    // Done before any stage with memory, where one NaN could keep circulating.
    orvane::silenceNonFiniteSamples (block);

    // exchange reads and clears the flag in one step, so a restore arriving meanwhile is kept for
    // the next block.
    if (snapPending.exchange (false))
        snapSmoothers();

    // Offline, a block waits for a response still on its way.
    auto* const offline = processor.isNonRealtime() ? &blockWait : nullptr;
    for (auto& engine : engines)
        engine->serviceLoads (offline);

    measure (inputMeter, active);

    // Targets are whole milliseconds: a settled 20 ms at 48000 Hz gives 960 samples.
    preDelaySmoother.setTargetValue (std::round (plain (p.preDelay)));
    const auto delaySamples = juce::jlimit (0.0f, (float) maximumDelaySamples,
                                            preDelaySmoother.getNextValue() * (float) sampleRate / 1000.0f);
    preDelayLine.setDelay (delaySamples);

    const auto bypassed = isOn (p.bypass);
    const auto blend = plain (p.blendAmount, 1.0f);
    // Comes before the dry samples are pushed, so they get the delay that fits this block's
    // switches.
    updateDelays();
    dryWetMixer.pushDrySamples (block);

    // Measured before the gates and drives alter the block; the panel fades its gate switch by it.
    inputLevelDb.store (juce::jmin (levelDb (active, 1), levelDb (active, 0)));

    if (samples == 0)
    {
        measure (outputMeter, active);
        return;
    }

    const juce::dsp::ProcessContextReplacing<float> context (block);
    const auto gateOn = isOn (p.gateOn);
    // The index 0, 1 or 2 stands for "PRE", "BOTH" or "POST", and a missing parameter counts as
    // "BOTH".
    const auto location = juce::roundToInt (plain (p.gateLocation, 1.0f));
    const auto threshold = gateThresholdDb (plain (p.gate, 0.5f));

    preGateRan = gateOn && (location == 0 || location == 1);
    if (preGateRan)
    {
        preGate.setThresholdDb (threshold);
        preGate.process (block);
    }

    // The compressor and the drive stage test their own switch. The tone filters have none, so it
    // is tested for them below.
    preCompressor->process (context);
    preDriveStage->process (context);
    if (isOn (p.preDriveOn))
    {
        toneFilters[0].process (context);
        toneFilters[1].process (context);
    }

    if (isOn (p.preDelayOn))
        runPreDelay (block);

    if (isOn (p.timeOn))
        runReverb (block);

    postCompressor->process (context);
    postDriveStage->process (context);

    lowPassBand->process (context);
    highPassBand->process (context);

    postGateRan = gateOn && (location == 1 || location == 2);
    if (postGateRan)
    {
        postGate.setThresholdDb (threshold);
        postGate.process (block);
    }

    // One gain per block, applied ahead of the blend, so it changes the wet sound and leaves the
    // dry sound alone.
    outGainSmoother.setTargetValue (decibelsToGain (plain (p.outGain)));
    active.applyGain (outGainSmoother.getNextValue());

    // Bypass just turns the blend fully dry. The stages keep running, so the latency stays the
    // same and the reverb is up to date when bypass ends.
    dryWetMixer.setWetMixProportion (bypassed ? 0.0f : juce::jlimit (0.0f, 1.0f, blend));
    dryWetMixer.mixWetSamples (block);

    // Measured after the blend, so the meter shows what leaves the plugin.
    measure (outputMeter, active);
}
} // namespace grelk
