/*
 * Runs the effect chain inside a dry/wet mix and fades its three reverb effects in and out as one
 * section. For each block, updateReverbSection first turns the "ReverbOn" parameter into a target
 * and processing switches; the chain loop then hands the section's positions to
 * processReverbSection, which moves sectionLevel towards that target. The level left by one block
 * decides whether the effects still run in the next. prepareToPlay has to come first, since it
 * sizes the dry copy and sets the fade step.
 */
#include "FremblePlugin.h"

#include "FrembleBinaryData.h"
#include "FrembleParameters.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/stereo/MorphGain.h"

namespace fremble
{
namespace
{
orvane::PresetManager::Options presetOptions()
{
    orvane::PresetManager::Options options;
    options.titleProperty = "Name";
    // The older documents' lo-fi and flutter entries stay in the state and are saved with it.
    options.keepUnmatchedEntries = true;
    return options;
}

/** The smooth step 3v^2 - 2v^3: a fade-in and the matching fade-out sum to 1. */
float smoothStep (float v) noexcept
{
    // For example, 0.25 gives 0.15625 and 0.75 gives 0.84375. The slope is zero at both ends, so a
    // fade starts and stops without a corner; v must already lie in 0..1.
    return v * v * (3.0f - 2.0f * v);
}
} // namespace

ReverbCore::ReverbCore (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    const auto& ids = parameterIds();
    chainOptions.timerPeriodMs = 50;
    // The Analoger's drift steps once per period of its blocks (speed 81: every 19 blocks).
    chainOptions.driftClock = orvane::DriftClock::analogerPeriod;
    autoGainSetup.inputId = ids.inGain.toString();
    autoGainSetup.outputId = ids.outGain.toString();
    autoGainSetup.switchId = ids.autoGain.toString();
    autoGainSetup.options = orvane::AutoGain::Options::withOutputFloor();

    // Run from this constructor, not the base's, so that virtual calls made on the way reach this
    // class's overrides. The options above are filled in beforehand.
    runConstructionProtocol ({FrembleBinaryData::namedResourceList, FrembleBinaryData::originalFilenames,
                              FrembleBinaryData::namedResourceListSize, &FrembleBinaryData::getNamedResource},
                             Parameters::createParameterLayout, chainName, factoryPresetNames(), presetOptions());

    // "Plate" also selects the type; "Spring" alone is not observed.
    setupToggleChoice (ids.spring.toString(), ids.plate.toString(), ids.revType.toString(),
                       orvane::ToggleChoiceHelper::Options{true});
}

ReverbCore::~ReverbCore() = default;

void ReverbCore::bindParameters()
{
    const auto& ids = parameterIds();
    // The order in these two lists is the numbering of the chain's switches and macros, so
    // inserting an entry renumbers those behind it. "ReverbOn" is held apart because the section
    // follows it directly.
    for (const auto* id : {&ids.bypass, &ids.spring, &ids.loFiOn, &ids.compressorOn, &ids.plate})
        switchParameters.add (dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id->toString())));
    for (const auto* id : {&ids.blend, &ids.inGain, &ids.outGain, &ids.reverbAmount, &ids.loFiAmount,
                           &ids.compressorAmount, &ids.width})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));
    reverbOn = dynamic_cast<juce::AudioParameterBool*> (state->getParameter (ids.reverbOn.toString()));
}

void ReverbCore::connectParameters()
{
    for (const auto index : {springReverb, plateReverb})
        if (auto* reverb = getConvolution (index))
        {
            reverb->loadFromBinaryData = true;
            // Starting from false makes the first block with "ReverbOn" on look like a change, so
            // updateReverbSection updates and resets the convolution before it is heard.
            reverb->processingEnabled = false;
        }
}

orvane::MorphConvolution* ReverbCore::getConvolution (int index) const noexcept
{
    return chain != nullptr ? dynamic_cast<orvane::MorphConvolution*> (chain->getEffect (index)) : nullptr;
}

orvane::MorphGain* ReverbCore::getReverbGain() const noexcept
{
    return chain != nullptr ? dynamic_cast<orvane::MorphGain*> (chain->getEffect (reverbGain)) : nullptr;
}

void ReverbCore::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    CommonOrvanePlugin::prepareToPlay (sampleRate, maximumBlockSize);

    // Allocated here to keep the audio thread from doing it; the last argument reuses memory that
    // is already large enough.
    sectionInput.setSize (static_cast<int> (processSpec.numChannels), static_cast<int> (processSpec.maximumBlockSize),
                          false, false, true);
    sectionOn = reverbOn == nullptr || reverbOn->get();
    // The level jumps straight to its end, so playback doesn't begin with a fade.
    sectionLevel = sectionOn ? 1.0f : 0.0f;
    // At 48000 Hz the fade takes 4800 samples, a step of 1/4800. The lower limit of 1 avoids a
    // division by zero when the rate is 0.
    sectionStep = static_cast<float> (1.0 / juce::jmax (1.0, sectionFadeSeconds * sampleRate));

    // The audio thread is stopped here: the convolutions take their values now (the chain's prepare
    // has built their responses already).
    for (const auto index : {springReverb, plateReverb})
        if (auto* reverb = getConvolution (index))
            reverb->updateParameters();
}

double ReverbCore::getTailLengthSeconds() const
{
    if (reverbOn == nullptr || !reverbOn->get())
        return 0.0;

    // The convolutions run one after the other, so their lengths add: 1.5 s into 2 s can ring for
    // 3.5 s.
    double seconds = 0.0;
    for (const auto index : {springReverb, plateReverb})
        if (const auto* reverb = getConvolution (index); reverb != nullptr && reverb->switchesWantOn())
            seconds += reverb->getResponseLengthSeconds();
    return seconds;
}

void ReverbCore::updateReverbSection() noexcept
{
    sectionOn = reverbOn == nullptr || reverbOn->get();
    // The effects keep running while the section fades out, and stop when it has.
    const bool running = sectionOn || sectionLevel > 0.0f;

    for (const auto index : {springReverb, plateReverb})
    {
        auto* reverb = getConvolution (index);
        if (reverb == nullptr)
            continue;

        // A convolution switched off keeps taking its response, so it never fades in unloaded.
        if (!reverb->isOn)
        {
            reverb->updateParameters();
            reverb->serviceLoads();
        }
        // Only a change gets past here, so the reset happens once per start. If "ReverbOn" returns
        // during a fade-out, running has stayed true: nothing is reset and the fade turns round
        // from its current level.
        if (reverb->processingEnabled.load() == running)
            continue;

        orvane::MorphableEffect::raiseFlag (reverb->onStateDirty);
        reverb->updateParameters();
        reverb->processingEnabled = running;
        if (running)
            reverb->resetConvolution();
    }

    if (auto* gain = getReverbGain())
        gain->processingEnabled = running;
}

void ReverbCore::processReverbSection (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto target = sectionOn ? 1.0f : 0.0f;
    // The exact comparison works because jlimit lands on precisely 0 or 1. At 0 the effects' own
    // switches are off, so no mixing is needed in either resting state.
    if (sectionLevel == target)
    {
        for (const auto index : {springReverb, plateReverb, reverbGain})
            chain->processEffect (index, context);
        return;
    }

    auto& block = context.getOutputBlock();
    const auto channels = juce::jmin (static_cast<int> (block.getNumChannels()), sectionInput.getNumChannels());
    const auto samples = juce::jmin (static_cast<int> (block.getNumSamples()), sectionInput.getNumSamples());
    // The effects overwrite the block in place, so the dry signal has to be copied before they
    // run.
    for (int ch = 0; ch < channels; ++ch)
        sectionInput.copyFrom (ch, 0, block.getChannelPointer (static_cast<size_t> (ch)), samples);

    for (const auto index : {springReverb, plateReverb, reverbGain})
        chain->processEffect (index, context);

    const auto start = sectionLevel;
    const auto step = sectionOn ? sectionStep : -sectionStep;
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* wet = block.getChannelPointer (static_cast<size_t> (ch));
        const auto* dry = sectionInput.getReadPointer (ch);
        // Each channel starts from the same level, which keeps the sides in step; the member is
        // written only after the loop.
        auto level = start;
        for (int i = 0; i < samples; ++i)
        {
            level = juce::jlimit (0.0f, 1.0f, level + step);
            wet[i] = dry[i] + (wet[i] - dry[i]) * smoothStep (level);
        }
    }
    // One clamp gives the same end as clamping per sample, as the step keeps its sign. With 480
    // samples at 48000 Hz, a fade from 0 reaches 0.1.
    sectionLevel = juce::jlimit (0.0f, 1.0f, start + step * static_cast<float> (samples));
}

void ReverbCore::processBlock (juce::AudioBuffer<float>& buffer)
{
    tapChannelRms (buffer, inputMeter);
    // JUCE treats a buffer flagged clear as silence, yet the chain may write a tail into a silent
    // input.
    buffer.setNotClear();
    updateReverbSection();

    if (chain != nullptr && processSpec.maximumBlockSize > 0)
    {
        auto block = getPreparedBlock (buffer);
        const juce::dsp::ProcessContextReplacing<float> context (block);

        // A busy lock (the chain being rebuilt) leaves the block as it came.
        const juce::ScopedTryLock lock (chain->chainLock);
        if (lock.isLocked())
        {
            // Advanced once per block before the effects run, however many of them there are.
            for (auto* analoger : chain->analogers)
                analoger->advanceBlock();

            // The dry samples must be taken before the first effect changes the block.
            chain->dryWet.pushDrySamples (block);
            for (int i = 0; i < chain->getNumEffects(); ++i)
            {
                // Position 3 handles 3, 4 and 5 together; setting i to 5 lets the loop go on at 6.
                // A chain with fewer than six effects takes the plain path throughout.
                if (i == springReverb && chain->getNumEffects() > reverbGain)
                {
                    processReverbSection (context);
                    i = reverbGain;
                    continue;
                }
                chain->processEffect (i, context);
            }
            chain->dryWet.setWetMixProportion (getWetProportion());
            chain->dryWet.mixWetSamples (block);
        }
    }

    tapChannelRms (buffer, outputMeter);
}
} // namespace fremble
