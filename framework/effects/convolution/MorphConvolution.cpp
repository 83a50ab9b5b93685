#include "framework/effects/convolution/MorphConvolution.h"

#include "framework/effects/convolution/EmbeddedResources.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphConvolution::MorphConvolution (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    processor.getLoader().setResourceLookup (productResourceLookup());
}

void MorphConvolution::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    processor.prepare (newSpec);
}

void MorphConvolution::reset()
{
    processor.reset();
}

void MorphConvolution::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        processor.setMix (readFloat (ChainIds::mix));
        processor.setImpulseResponseName (effectTree.getProperty (ChainIds::ConvoFile).toString(), naming());
    }

    updateOnState();
}

void MorphConvolution::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    processor.serviceLoads();
    if (! isOn || ! processingEnabled.load())
        return;
    processor.process (context.getOutputBlock());
}
} // namespace orvane
