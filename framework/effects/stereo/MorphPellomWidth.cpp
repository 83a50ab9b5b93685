/*
 * Widens the image by adding a delayed mono sum to one channel and subtracting it from the other.
 * prepare sizes the ring that process writes and reads sample by sample, with ringMask wrapping
 * both positions. Until prepare has run the ring is empty and process leaves the block alone.
 */
#include "framework/effects/stereo/MorphPellomWidth.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphPellomWidth::MorphPellomWidth (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

void MorphPellomWidth::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // At 48 kHz this is 206.4, cut to 206 samples; the ring then gets 256 entries and a mask of
    // 255. The mask wraps correctly only for a power of two.
    const auto d = (float)spec.sampleRate / 1000.0f * delayMs;
    delaySamples = juce::jmax (0, (juce::int32)d);
    const auto size = juce::nextPowerOfTwo (delaySamples + 1);
    delayRing.assign ((size_t)size, 0.0f);
    ringMask = size - 1;
    writeIndex = 0;
}

void MorphPellomWidth::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        amount = (float)readDouble (ChainIds::amount);
    }
    updateOnState();
}

void MorphPellomWidth::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();
    if (!isOn || delayRing.empty())
        return;

    const auto& block = context.getOutputBlock();
    if (block.getNumChannels() == 0)
        return;

    auto* first = block.getChannelPointer (0);
    auto* second = block.getChannelPointer (block.getNumChannels() > 1 ? 1 : 0);
    auto* ring = delayRing.data();
    const auto a = amount;
    auto finite = true;

    for (size_t i = 0, n = block.getNumSamples(); i < n; ++i)
    {
        const auto l = first[i], r = second[i];
        ring[writeIndex] = (l + r) / 1.4142135f;
        writeIndex = (writeIndex + 1) & ringMask;
        // writeIndex has already moved on, hence the extra 1. After writing entry 255 it is 0, and
        // (0 - 206 - 1) & 255 gives 49, which is 206 entries back; a delay of 0 would read the
        // sample just written.
        const auto delayed = ring[(writeIndex - delaySamples - 1) & ringMask] * a;
        first[i] = l + delayed;
        second[i] = r - delayed;
        finite = finite && std::isfinite (delayed);
    }

    if (!finite) // a NaN or infinity entered the ring: forget it rather than repeat it 4.3 ms later
        std::fill (delayRing.begin(), delayRing.end(), 0.0f);
}
} // namespace orvane
