#include "framework/effects/stereo/MorphWidth.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphWidth::MorphWidth (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    for (auto* f : {&peak, &lowShelf, &highShelf})
        f->prepare (1);
}

void MorphWidth::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    for (auto* f : {&peak, &lowShelf, &highShelf})
        f->prepare (1);

    lowShelf.setCoefficients (filters::design::lowShelf (sampleRate, lowShelfHz, filterQ, 1.0f));
    highShelf.setCoefficients (filters::design::highShelf (sampleRate, highShelfHz, filterQ, 1.0f));
    peak.setCoefficients (filters::design::peak (sampleRate, peakHz, filterQ, 1.0f));
}

void MorphWidth::reset()
{
    for (auto* f : {&peak, &lowShelf, &highShelf})
        f->reset();
}

void MorphWidth::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        width = (float)readDouble (ChainIds::width);
    }
    updateOnState();
}

void MorphWidth::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn)
        return;

    const auto w = std::isfinite (width) ? width : 0.0f;
    highShelf.setCoefficients (
        filters::design::highShelf (sampleRate, highShelfHz, filterQ, juce::Decibels::decibelsToGain (w)));

    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    if (block.getNumChannels() != 2 || n == 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    const auto wet = blendScale * w, dry = 1.0f - wet;

    for (size_t i = 0; i < n; ++i)
    {
        const auto l = left[i], r = right[i];
        const auto m = (l + r) * 0.5f;
        auto s = r - l;
        s = lowShelf.processSample (0, s);
        s = peak.processSample (0, s);
        s = highShelf.processSample (0, s);
        left[i] = dry * l + wet * (m - s);
        right[i] = dry * r + wet * (m + s);
    }

    if (!std::isfinite (left[n - 1] + right[n - 1]))
        reset();
}
} // namespace orvane
