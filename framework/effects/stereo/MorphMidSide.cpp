/*
 * One class serves as both ends of a mid/side pair, chosen by mode at construction. The encoder
 * end runs the base class's process and supplies its scaling from amount. The decoder end owns no
 * audio path of its own: it fetches the withheld part through the encoder's mixer, adds it to the
 * block and converts back to left/right. Within a block the encoder must therefore run before its
 * decoder, and both must work on the same samples.
 */
#include "framework/effects/stereo/MorphMidSide.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphMidSide::MorphMidSide (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MidSideEncoderBase (essentials, element), mode (encoder)
{
    linkedWithheld = &withheldBuffer;
    linkedMixer = &mixer;
}

// The two pointers are borrowed from the encoder, which has to outlive this decoder's processing.
MorphMidSide::MorphMidSide (MacroChainEssentials& essentials, juce::ValueTree& element,
                            juce::AudioBuffer<float>* withheld, ChainDryWetMixer* encoderMixer)
    : MidSideEncoderBase (essentials, element), mode (decoder), linkedWithheld (withheld), linkedMixer (encoderMixer)
{
}

std::unique_ptr<MorphableEffect> MorphMidSide::createMidSideDecoder (const EffectBuildContext& context)
{
    // Walks backwards so that the nearest earlier match wins.
    for (int i = context.earlierEffects.size(); --i >= 0;)
    {
        auto* effect = context.earlierEffects.getUnchecked (i);
        // This test must precede the one for the base class: a decoder is a MidSideEncoderBase
        // too, and would otherwise offer its own buffer and mixer, which prepare never sets up in
        // decoder mode.
        if (auto* midSide = dynamic_cast<MorphMidSide*> (effect))
        {
            if (midSide->mode == encoder)
                return std::make_unique<MorphMidSide> (context.essentials, context.element,
                                                       &midSide->getWithheldBuffer(), &midSide->getMixer());
            // A second decoder after one encoder decodes again and adds back what is left to add (nothing).
            return std::make_unique<MorphMidSide> (context.essentials, context.element, midSide->linkedWithheld,
                                                   midSide->linkedMixer);
        }
        if (auto* split = dynamic_cast<MidSideEncoderBase*> (effect))
            return std::make_unique<MorphMidSide> (context.essentials, context.element, &split->getWithheldBuffer(),
                                                   &split->getMixer());
    }
    return nullptr;
}

void MorphMidSide::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    if (mode == encoder)
        MidSideEncoderBase::prepare (newSpec);
    else
        spec = newSpec;
}

void MorphMidSide::reset()
{
    if (mode == encoder)
        MidSideEncoderBase::reset();
}

void MorphMidSide::updateParameters()
{
    // In decoder mode the condition stops before takeFlag, so the pending flag is left alone and
    // amount is not read.
    if (const auto read = ParameterRead (*this, mode == encoder && takeFlag (parametersPending)))
    {
        amount = (float)readDouble (ChainIds::amount);
    }
    updateOnState();
}

// An amount of 0.25 halves the side and leaves the mid whole; 0.75 halves the mid instead. Both
// factors reach 1 at 0.5, so crossing the middle causes no jump.
void MorphMidSide::scaleEncoded (juce::dsp::AudioBlock<float>& encoded) noexcept
{
    const auto a = amount;
    if (a < 0.5f)
        juce::FloatVectorOperations::multiply (encoded.getChannelPointer (1), 2.0f * a, (int)encoded.getNumSamples());
    else if (a > 0.5f)
        juce::FloatVectorOperations::multiply (encoded.getChannelPointer (0), 2.0f * (1.0f - a),
                                               (int)encoded.getNumSamples());
}

void MorphMidSide::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (mode == encoder)
    {
        MidSideEncoderBase::process (context);
        return;
    }

    updateParameters();
    if (!isOn)
        return;

    const auto& block = context.getOutputBlock();
    if (block.getNumChannels() < 2 || linkedWithheld == nullptr || linkedMixer == nullptr)
        return;

    // Limits the work to what the encoder's buffer holds; an encoder not yet prepared has no
    // channels, and the block then passes unchanged.
    const auto channels = juce::jmin (block.getNumChannels(), (size_t)linkedWithheld->getNumChannels());
    const auto n = juce::jmin (block.getNumSamples(), (size_t)linkedWithheld->getNumSamples());
    if (channels < 2)
        return;

    auto withheld =
        juce::dsp::AudioBlock<float> (*linkedWithheld).getSubsetChannelBlock (0, channels).getSubBlock (0, n);
    // The encoder has already pushed this buffer's contents into its mixer, so it can be reused
    // here. Cleared, it is a silent wet input, and mixing leaves just the delayed withheld part in
    // it.
    withheld.clear();
    linkedMixer->mixWetSamples (withheld);

    auto target = block.getSubBlock (0, n);
    // Has to happen before the conversion below, since the withheld part is mid and side, not left
    // and right.
    target.getSubsetChannelBlock (0, channels).add (withheld);

    auto* first = target.getChannelPointer (0);
    auto* second = target.getChannelPointer (1);
    for (size_t i = 0; i < n; ++i)
    {
        // Both values are read before either is overwritten. Mid 0.5 and side 0.3 give 0.8 and
        // 0.2; no halving is needed, as the encoder did it.
        const auto m = first[i], s = second[i];
        first[i] = m + s;
        second[i] = m - s;
    }
}
} // namespace orvane
