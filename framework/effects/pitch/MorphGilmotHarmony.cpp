/*
 * Adds three harmony voices to the pitch correction, again on one engine working in place.
 * Settings arrive by two separate paths: a raised switch flag pushes the solo and key switches,
 * while pending element values push the numbers. The switch path finds its switches through
 * indices cached from the element, which are read at construction and again with each batch of new
 * values. Both paths run before the block is rendered.
 */
#include "framework/effects/pitch/MorphGilmotHarmony.h"

#include "framework/effects/pitch/MorphGilmot.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
namespace ids = ChainIds;
using gilmot::tuner;

namespace
{
struct VoiceIds
{
    const juce::Identifier& gain;
    const juce::Identifier& glide;
    const juce::Identifier& interval;
    const juce::Identifier& key;
    const juce::Identifier& formant;
};

// The voice number must be 0 to 2, as the table is indexed without a check. The entries are
// references to the shared identifiers, so nothing is copied.
const VoiceIds& voiceIds (int voice)
{
    static const VoiceIds table[3] = {
        {ids::GILMOT_THGAIN1, ids::GILMOT_THGLIDE1, ids::GILMOT_THINTV1, ids::GILMOT_THKEY1, ids::GILMOT_THFORMANT1},
        {ids::GILMOT_THGAIN2, ids::GILMOT_THGLIDE2, ids::GILMOT_THINTV2, ids::GILMOT_THKEY2, ids::GILMOT_THFORMANT2},
        {ids::GILMOT_THGAIN3, ids::GILMOT_THGLIDE3, ids::GILMOT_THINTV3, ids::GILMOT_THKEY3, ids::GILMOT_THFORMANT3},
    };
    return table[voice];
}

bool isOnValue (const juce::AudioParameterBool& parameter) noexcept
{
    return parameter.get();
}
} // namespace

MorphGilmotHarmony::MorphGilmotHarmony (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    // Filled here so that a switch move arriving before the first batch of values already finds
    // its index.
    readSwitchIndices();
}

void MorphGilmotHarmony::readSwitchIndices()
{
    soloIndex = readInt (ids::GILMOT_THSOLO);
    keyIndices = {readInt (ids::GilmotKeyMacro1), readInt (ids::GilmotKeyMacro2), readInt (ids::GilmotKeyMacro3)};
}

juce::AudioParameterBool* MorphGilmotHarmony::switchAt (int oneBasedIndex) const noexcept
{
    // Indices count from 1, so 0 means no switch. With three switches, 3 gives the last one and 4
    // gives null.
    if (switches == nullptr || oneBasedIndex < 1 || oneBasedIndex > switches->size())
        return nullptr;
    return switches->getUnchecked (oneBasedIndex - 1);
}

void MorphGilmotHarmony::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    engine.setSampleRate (static_cast<float> (spec.sampleRate));
}

void MorphGilmotHarmony::reset() { engine.setSampleRate (static_cast<float> (spec.sampleRate)); }

void MorphGilmotHarmony::updateParameters()
{
    if (takeFlag (onStateDirty))
    {
        // A null result leaves both the stored pointer and the engine's setting as they were.
        if (auto* found = switchAt (soloIndex))
        {
            soloSwitch = found;
            engine.setParameter (tuner::Param::harmonySolo, isOnValue (*soloSwitch) ? 1.0f : 0.0f);
        }

        juce::AudioParameterBool** keySwitches[3] = {&keySwitch1, &keySwitch2, &keySwitch3};
        for (int voice = 0; voice < 3; ++voice)
        {
            if (auto* found = switchAt (keyIndices[(size_t)voice]))
            {
                *keySwitches[voice] = found;
                // Each voice owns a run of voiceStride parameters, so voice 2 starts two strides
                // after voiceBase and voiceFixed selects the field within it.
                const int index =
                    tuner::Param::voiceBase + voice * tuner::Param::voiceStride + tuner::Param::voiceFixed;
                engine.setParameter (index, isOnValue (*found) ? 1.0f : 0.0f);
            }
        }

        // takeFlag has consumed the flag, so it is raised again for updateOnState to find.
        raiseFlag (onStateDirty);
        updateOnState();
    }

    if (const auto read = readPendingValues())
    {
        readSwitchIndices();

        // Passing false reads the reference with its fraction, where the plain correction effect
        // takes whole hertz.
        MorphGilmot::applyCommonParameters (*this, engine, false);
        engine.setParameter (tuner::Param::voices, readFloat (ids::GILMOT_VOICES));

        for (int voice = 0; voice < 3; ++voice)
        {
            const auto& voiceId = voiceIds (voice);
            const int base = tuner::Param::voiceBase + voice * tuner::Param::voiceStride;
            engine.setParameter (base + tuner::Param::voiceGain, readFloat (voiceId.gain));
            engine.setParameter (base + tuner::Param::voiceGlide, readFloat (voiceId.glide));
            engine.setParameter (base + tuner::Param::voiceStep, readFloat (voiceId.interval));
            engine.setParameter (base + tuner::Param::voiceKey, readFloat (voiceId.key));
            engine.setParameter (base + tuner::Param::voiceFormant, readFloat (voiceId.formant));
        }
    }
}

void MorphGilmotHarmony::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    const juce::ScopedNoDenormals noDenormals;
    processGilmotBlock (engine, context.getOutputBlock());
}
} // namespace orvane
