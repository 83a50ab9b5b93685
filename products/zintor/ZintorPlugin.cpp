/*
 * Runs the channel strip: it binds the host parameters to the effect chain, routes each section
 * through one of its alternative branches, and measures levels and gain reduction on the way.
 * bindParameters() has to come before connectParameters(), which reads the bound section switches
 * and registers the listeners. From then on parameterChanged() selects branches, and
 * processBlock() runs them between storing the dry signal and mixing it back. Offline rendering
 * leaves the effect switches out and runs the effects by index. Latency and tail length are worked
 * out from the effects that are switched on.
 */
#include "ZintorPlugin.h"

#include "ZintorBinaryData.h"
#include "ZintorParameters.h"

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/reverb/MorphDevadara.h"
#include "framework/effects/saturation/MorphDistortionWithOS.h"
#include "framework/identifiers/ChainIds.h"

#include <cmath>

namespace zintor
{
// The construction protocol is started from this body and not from the base constructor, so
// virtual calls made during it reach the overrides of this class.
OrvanePlugin::OrvanePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner)
{
    chainOptions.timerPeriodMs = 50;
    // The gain-reduction meter is a read-out: the state never carries a reading of it.
    orvane::PresetManager::Options presetOptions;
    presetOptions.readOutParameterIds = {parameterIds().grValue.toString()};
    runConstructionProtocol ({ZintorBinaryData::namedResourceList, ZintorBinaryData::originalFilenames,
                              ZintorBinaryData::namedResourceListSize, &ZintorBinaryData::getNamedResource},
                             Parameters::createParameterLayout, chainName, factoryPresetKeys(),
                             std::move (presetOptions));

    // Three "Kick", two "Snare" and two "Synth Bass": the files have keys of their own.
    if (presetManager != nullptr)
        presetManager->setFactoryPresets (factoryPresetKeys(), factoryPresetTitles());
}

// Unregisters the ids recorded by connectParameters(); otherwise the state could call a destroyed
// listener. The inherited state still exists here, because base members are destroyed after this
// body.
OrvanePlugin::~OrvanePlugin()
{
    if (state != nullptr)
        for (const auto& id : extraListenedIds)
            state->removeParameterListener (id, this);
}

// The order within each list is the numbering by which switches and macros are known: "Bypass" is
// switch 1 and "Oversampling" switch 12, "Blend" is macro 1 and "Output" macro 10. It differs from
// the host order, so the two must not be aligned. A missing id or a parameter of another type
// gives null from the cast.
void OrvanePlugin::bindParameters()
{
    const auto& ids = parameterIds();
    const auto boolean = [this] (const juce::Identifier& id)
    { return dynamic_cast<juce::AudioParameterBool*> (state->getParameter (id.toString())); };

    for (const auto* id : {&ids.bypass, &ids.eq1A, &ids.eq73, &ids.eq4A, &ids.compFair, &ids.comp2A, &ids.comp76,
                           &ids.spring, &ids.hall, &ids.softGate, &ids.hardGate, &ids.oversampling})
        switchParameters.add (boolean (*id));
    for (const auto* id : {&ids.eqOn, &ids.gateOn, &ids.compOn, &ids.fxOn})
        groupSwitchParameters.add (boolean (*id));
    for (const auto* id : {&ids.blend, &ids.input, &ids.eqHigh, &ids.eqMid, &ids.eqLow, &ids.comp, &ids.fx, &ids.width,
                           &ids.gate, &ids.output})
        macroParameters.add (dynamic_cast<juce::AudioParameterFloat*> (state->getParameter (id->toString())));

    const auto choice = [this] (const juce::Identifier& id)
    { return dynamic_cast<juce::AudioParameterChoice*> (state->getParameter (id.toString())); };
    // Typed pointers to parameters, kept so that later code needs no lookup by id. Each may be
    // null and is tested before use.
    eqOn = boolean (ids.eqOn);
    compOn = boolean (ids.compOn);
    gateOn = boolean (ids.gateOn);
    eqType = choice (ids.eqType);
    compType = choice (ids.compType);
    gateType = choice (ids.gateType);
    hallSwitch = boolean (ids.hall);
    springSwitch = boolean (ids.spring);
    grValue = state->getParameter (ids.grValue.toString());
}

void OrvanePlugin::connectParameters()
{
    if (chain == nullptr)
        return;

    // The spring's "ConvoFile" names the embedded response.
    if (auto* spring = dynamic_cast<orvane::MorphConvolution*> (chain->getEffect (springConvolution)))
        spring->loadFromBinaryData = true;

    const auto& ids = parameterIds();
    const auto loading = presetManager != nullptr ? &presetManager->loading : nullptr;
    const orvane::EffectSwitch::Options fade{switchFadeSeconds};
    // The calls follow SwitchIndex: equaliser, compressor, gate. Within a call the branches follow
    // the entries of the type choice, so "73" at index 1 plays effects 5 to 8. The pointer to the
    // loading flag is null without a preset manager.
    chain->addEffectSwitch ({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}, loading, fade);
    chain->addEffectSwitch ({{13, 14, 15}, {16, 17}, {18, 19, 20}}, loading, fade);
    chain->addEffectSwitch ({{21}, {22}}, loading, fade);

    for (const auto* id : {&ids.eqOn, &ids.compOn, &ids.gateOn, &ids.eqType, &ids.compType, &ids.gateType, &ids.fxType})
    {
        // Recording the id lets the destructor remove exactly the listeners added here.
        extraListenedIds.add (id->toString());
        state->addParameterListener (id->toString(), this);
    }

    // Before prepareToPlay the gains take their targets at once.
    for (auto* effectSwitch : chain->effectSwitches)
        effectSwitch->resetRamps();
    // Each section's present state takes the same path as a host change. The type choices need no
    // call of their own, since selectSection() reads them.
    for (auto* section : {eqOn, compOn, gateOn})
        if (section != nullptr)
            parameterChanged (section->paramID, section->get() ? 1.0f : 0.0f);
}

// A section that is off, or has no type choice, ends with no branch selected. A missing effect
// switch or section parameter leaves the routing as it is.
void OrvanePlugin::selectSection (int switchIndex, juce::AudioParameterBool* sectionOn, juce::AudioParameterChoice* type)
{
    auto* effectSwitch = getEffectSwitch (switchIndex);
    if (effectSwitch == nullptr || sectionOn == nullptr)
        return;

    if (sectionOn->get() && type != nullptr)
        effectSwitch->select (type->getIndex());
    else
        effectSwitch->selectNone();
}

// For a choice, the state's listener receives the entry's index and not a normalised value: "76"
// arrives as 2.0 and selects the third branch. While the section is off the change is ignored,
// because selectSection() reads the type when the section comes on.
void OrvanePlugin::selectType (int switchIndex, juce::AudioParameterBool* sectionOn, float newValue)
{
    if (auto* effectSwitch = getEffectSwitch (switchIndex); effectSwitch != nullptr && sectionOn != nullptr && sectionOn->get())
        effectSwitch->select (static_cast<int> (newValue));
}

void OrvanePlugin::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& ids = parameterIds();

    // The reported latency follows "Oversampling" at every moment, so the stage in force does too,
    // offline as well.
    if (parameterID == ids.oversampling.toString())
    {
        // Handled ahead of the offline test below, which would otherwise drop the change during a
        // render.
        setOversamplingRequested (newValue >= 0.5f);
        return;
    }

    // Offline, the effects run in list order without their switches: nothing is re-routed.
    if (processor.isNonRealtime())
        return;

    if (parameterID == ids.eqOn.toString())
        selectSection (equaliserSwitch, eqOn, eqType);
    else if (parameterID == ids.compOn.toString())
        selectSection (compressorSwitch, compOn, compType);
    else if (parameterID == ids.gateOn.toString())
        selectSection (gateSwitch, gateOn, gateType);
    else if (parameterID == ids.eqType.toString())
        selectType (equaliserSwitch, eqOn, newValue);
    else if (parameterID == ids.compType.toString())
        selectType (compressorSwitch, compOn, newValue);
    else if (parameterID == ids.gateType.toString())
        selectType (gateSwitch, gateOn, newValue);
    else if (parameterID == ids.fxType.toString() && !isRestoringState())
    {
        // A restored state brings "Spring" and "Hall" back as it has them.
        const auto reverb = newValue <= 0.0f;
        // Index 0 gives hall on and spring off, index 1 the reverse. Both switches are written, so
        // a change of type leaves one of the two on.
        for (auto [parameter, on] : {std::pair{hallSwitch, reverb}, std::pair{springSwitch, !reverb}})
        {
            if (parameter == nullptr)
                continue;
            const auto value = on ? 1.0f : 0.0f;
            // The cast is needed because JUCE's bool parameter makes setValue private, while the
            // base class has it public. setValue alone informs no listener, hence the message that
            // follows.
            static_cast<juce::AudioProcessorParameter&> (*parameter).setValue (value);
            parameter->sendValueChangedMessageToListeners (value);
        }
    }
}

void OrvanePlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // The base call comes first because processSpec is read right after it. Sizing the buffer here
    // spares the audio thread an allocation: a stereo setup with blocks of 512 gives 2 x 512
    // samples.
    CommonOrvanePlugin::prepareToPlay (sampleRate, maximumBlockSize);
    referenceBuffer.setSize (static_cast<int> (processSpec.numChannels), static_cast<int> (processSpec.maximumBlockSize));
    referenceBuffer.clear();
}

bool OrvanePlugin::isEffectSwitchedOn (int index) const noexcept
{
    const auto* effect = chain != nullptr ? chain->getEffect (index) : nullptr;
    if (effect == nullptr)
        return false;

    // The section switch outranks the effect's own switch. The atomic pointer is loaded once, so
    // the null test and the use see the same object.
    if (const auto* section = effect->groupSwitch.load(); section != nullptr && !section->get())
        return false;

    const auto* onSwitch = effect->onSwitch.load();
    if (onSwitch == nullptr)
        return effect->isOn;
    // An effect switched by "Bypass" counts as on in either position, so toggling bypass does not
    // change the reported latency or tail through it.
    if (onSwitch->paramID == ChainIds::Bypass.toString())
        return true;
    // An exclusive or: with the inverse flag set, a switch that is off means the effect is on.
    return onSwitch->get() != effect->inverseOn.load();
}

// Gives 0 for an effect that is off, missing or not an oversampling distortion. The first test
// also covers a null chain, so getEffect() below is not reached without one.
int OrvanePlugin::drivingLatency (int index) const noexcept
{
    if (!isEffectSwitchedOn (index))
        return 0;
    if (const auto* distortion = dynamic_cast<const orvane::MorphDistortionWithOS*> (chain->getEffect (index)))
        return distortion->getOversamplingLatencySamples();
    return 0;
}

// The two times are added because the spring follows the hall in series: 2 s and 1.5 s would give
// 3.5 s. FxType turns on one of them, but a restored state may have both on.
double OrvanePlugin::getTailLengthSeconds() const
{
    double seconds = 0.0;
    if (chain == nullptr)
        return seconds;
    if (const auto* reverb = dynamic_cast<const orvane::MorphDevadara*> (chain->getEffect (hall));
        reverb != nullptr && isEffectSwitchedOn (hall))
        seconds += reverb->getTailLengthSeconds();
    if (const auto* spring = dynamic_cast<const orvane::MorphConvolution*> (chain->getEffect (springConvolution));
        spring != nullptr && isEffectSwitchedOn (springConvolution))
        seconds += spring->getResponseLengthSeconds();
    return seconds;
}

int OrvanePlugin::computeLatencySamples()
{
    if (chain == nullptr || oversamplingParameter == nullptr || !oversamplingParameter->get())
        return 0;

    // The drives of a section are alternatives, so the first non-zero latency stands for the
    // section and the rest are not added. With 4 samples each in the input drive and effect 6, and
    // no compressor drive on, the total is 8.
    const auto firstOf = [this] (const std::array<int, 3>& drives)
    {
        for (const auto index : drives)
            if (const auto latency = drivingLatency (index); latency != 0)
                return latency;
        return 0;
    };
    return drivingLatency (inputDrive) + firstOf (equaliserDrives) + firstOf (compressorDrives);
}

// Squares are summed in double precision to limit rounding over long blocks. The samples 1, 0, -1,
// 0 sum to 2, and the root of 2 / 4 is about 0.707.
float OrvanePlugin::channelRms (const juce::AudioBuffer<float>& buffer, int channel) noexcept
{
    const auto samples = buffer.getNumSamples();
    if (samples <= 0 || channel >= buffer.getNumChannels() || buffer.hasBeenCleared())
        return 0.0f;

    const auto* data = buffer.getReadPointer (channel);
    double sum = 0.0;
    for (int i = 0; i < samples; ++i)
        sum += static_cast<double> (data[i]) * static_cast<double> (data[i]);
    return static_cast<float> (std::sqrt (sum / samples));
}

float OrvanePlugin::levelToDb (float level) noexcept
{
    // Written as a negation so that NaN is caught along with zero and negative levels.
    if (!(level > 0.0f))
        return -100.0f;
    return juce::jmax (-100.0f, 20.0f * std::log10 (level));
}

// Full scale is reached at 6 dB of reduction: -3 dB gives 0.5, -6 dB and below give 1, and a rise
// in level is clamped to 0.
float OrvanePlugin::grValueFor (float gainReductionDb) noexcept
{
    if (std::isnan (gainReductionDb))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, gainReductionDb / -60.0f * 10.0f);
}

void OrvanePlugin::processSwitch (int switchIndex, juce::AudioBuffer<float>& buffer)
{
    if (auto* effectSwitch = getEffectSwitch (switchIndex))
    {
        // The block needs a name because the processing context takes it by reference; the
        // selected branches then write their result back into the same buffer.
        auto block = getPreparedBlock (buffer);
        effectSwitch->processBranches (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

void OrvanePlugin::processBlock (juce::AudioBuffer<float>& buffer)
{
    if (chain == nullptr)
        return;

    // The channels were already cleared and the mono input copied by the core's first step.
    const juce::ScopedTryLock chainLock (chain->chainLock);
    // The audio thread does not wait for the lock. Leaving before pushDry() also keeps each stored
    // dry block paired with its mixWet().
    if (!chainLock.isLocked())
        return;

    // A buffer still flagged as cleared would read as silence in channelRms() and copyFrom(),
    // whatever its samples hold.
    buffer.setNotClear();
    pushDry (buffer);

    const auto offline = processor.isNonRealtime();
    if (offline)
    {
        // A cross-fade under way ends now: offline the switches are not run, and two branches
        // left on together would play in series.
        if (!wasOffline)
            for (auto* effectSwitch : chain->effectSwitches)
                effectSwitch->completeFades();
        processOffline (buffer);
    }
    else
    {
        processRealtime (buffer);
    }
    // Remembered so that fades are completed on the first offline block alone.
    wasOffline = offline;

    // The output meter is tapped after the mix, so it shows the level that leaves the strip, dry
    // share included.
    mixWet (buffer);
    tapChannelRms (buffer, outputMeter);
}

// Index order matches the section order of processRealtime(). Neither the input level nor the gain
// reduction is measured here, so both read-outs keep their last values.
void OrvanePlugin::processOffline (juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < chain->getNumEffects(); ++i)
        processEffect (i, buffer);
}

// The order is fixed: input drive, equaliser, compressor, gate, then the effects from the hall to
// the output gain. The input meter is tapped behind the drive, so it includes the drive's gain.
void OrvanePlugin::processRealtime (juce::AudioBuffer<float>& buffer)
{
    const auto stereo = buffer.getNumChannels() == 2;

    processEffect (inputDrive, buffer);
    tapChannelRms (buffer, inputMeter);

    processSwitch (equaliserSwitch, buffer);

    // The level entering the compressor section, to measure its gain change against.
    auto referenceLeft = 0.0f, referenceRight = 0.0f;
    // A block longer than the prepared size is measured over the part that fits, so the copy stays
    // inside the reference buffer.
    const auto samples = juce::jmin (buffer.getNumSamples(), referenceBuffer.getNumSamples());
    if (samples > 0 && referenceBuffer.getNumChannels() > 0)
    {
        const auto channels = juce::jmin (stereo ? 2 : 1, referenceBuffer.getNumChannels());
        for (int ch = 0; ch < channels; ++ch)
            referenceBuffer.copyFrom (ch, 0, buffer, ch, 0, samples);
        // A view onto the copied samples without a copy of its own. Measuring the whole reference
        // buffer would mix in old samples behind a short block.
        juce::AudioBuffer<float> reference (referenceBuffer.getArrayOfWritePointers(), channels, samples);
        referenceLeft = channelRms (reference, 0);
        referenceRight = channels == 2 ? channelRms (reference, 1) : referenceLeft;
    }

    processSwitch (compressorSwitch, buffer);

    // Level after minus level before: -18 dB out against -12 dB in gives -6 dB. Both sides stop at
    // -100 dB, so silence before and after gives 0 and not an undefined difference.
    const auto grLeft = levelToDb (channelRms (buffer, 0)) - levelToDb (referenceLeft);
    const auto grRight = stereo ? levelToDb (channelRms (buffer, 1)) - levelToDb (referenceRight) : grLeft;
    // The smaller value is the deeper reduction: -2 dB left and -5 dB right report -5 dB. Under
    // bypass the meter rests at 0.
    const auto reduction = bypassParameter != nullptr && bypassParameter->get() ? 0.0f : juce::jmin (grLeft, grRight);
    gainReductionDb.exchange (reduction);

    // A read-out: no gesture, and the preset manager does not watch it.
    if (grValue != nullptr)
    {
        // The host is notified only when the normalised value differs from the current one, which
        // spares it repeated messages while the reading stands still.
        const auto normalised = grValueFor (reduction);
        if (normalised != grValue->getValue())
            grValue->setValueNotifyingHost (normalised);
    }

    processSwitch (gateSwitch, buffer);

    // The spring's compressor has to follow its convolution, and the output gain comes last so
    // that it acts on the finished wet signal before the dry mix.
    for (const auto index : {hall, springConvolution, springCompressor, stereoWidth, outputGain})
        processEffect (index, buffer);
}
} // namespace zintor
