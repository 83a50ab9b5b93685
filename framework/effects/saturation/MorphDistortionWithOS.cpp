/*
 * Distorts a block through one of two stages, plain or oversampled, which share the same drive and
 * clip values. A request flag is compared with the path in force at the start of a processed
 * block; a difference turns the two weights towards opposite targets. While they glide, both
 * stages run on copies of the input and the weighted results are summed; otherwise a single stage
 * works in place.
 */
#include "framework/effects/saturation/MorphDistortionWithOS.h"

#include "framework/identifiers/ChainIds.h"

namespace orvane
{
MorphDistortionWithOS::MorphDistortionWithOS (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element),
      plainStage (*this, &drive, &clip, false),
      oversampledStage (*this, &drive, &clip, true)
{
    selectOversamplingPath();
}

void MorphDistortionWithOS::selectOversamplingPath()
{
    // Before prepare the weights take these values at once. With no oversampling stages the
    // oversampled weight starts at 1, so the first switch to it happens without a fade.
    const bool hasFactor = getOversampledStageFactor() != 0;
    plainWeight.setGainLinear (hasFactor ? 1.0f : 0.0f);
    oversampledWeight.setGainLinear (hasFactor ? 0.0f : 1.0f);
}

void MorphDistortionWithOS::setOversampledStageFactor (int numberOfTwoTimesStages)
{
    // A negative count is stored as -1, which makes the getter read the element instead; other
    // counts are held to 0..4, so 7 becomes 4.
    oversampledStageFactor = numberOfTwoTimesStages < 0 ? -1 : juce::jlimit (0, 4, numberOfTwoTimesStages);
    selectOversamplingPath();
}

int MorphDistortionWithOS::getOversampledStageFactor() const
{
    if (oversampledStageFactor >= 0)
        return oversampledStageFactor;

    // Only tries the lock, so the caller does not wait for it; if it is taken, the count from the
    // last successful read is returned.
    const EngineLock::ScopedTryLockType hold (effectLock);
    if (hold.isLocked())
        elementStageFactor = readInt (ChainIds::oversamplingFactor);
    return elementStageFactor;
}

void MorphDistortionWithOS::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;

    const auto factor = getOversampledStageFactor();

    plainStage.prepare (spec, 0);
    oversampledStage.prepare (spec, factor);

    // Oversampling asked for before prepare: the oversampled stage is in force from the first
    // block, with no fade in from the plain one.
    if (oversamplingRequested.load())
    {
        oversamplingActive = true;
        plainWeight.setGainLinear (0.0f);
        oversampledWeight.setGainLinear (1.0f);
    }

    // Preparing a gain makes it jump to its target, so the weights chosen before this loop apply
    // at once and only later changes glide.
    for (auto* weight : { &plainWeight, &oversampledWeight })
    {
        weight->prepare (spec);
        weight->setRampDurationSeconds (crossfadeSeconds);
    }

    const auto channels = static_cast<int> (juce::jmax<juce::uint32> (1, spec.numChannels));
    // At least one channel and one sample are kept even for an empty spec; sizing here lets a fade
    // copy its input without allocating.
    const auto samples = static_cast<int> (juce::jmax<juce::uint32> (1, spec.maximumBlockSize));
    for (auto& buffer : crossfadeBuffers)
        if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
            buffer.setSize (channels, samples);
}

void MorphDistortionWithOS::reset()
{
    plainStage.reset();
    oversampledStage.reset();
    // Resetting a weight ends a fade in progress by jumping to its target.
    plainWeight.reset();
    oversampledWeight.reset();
}

void MorphDistortionWithOS::updateParameters()
{
    if (const auto read = readPendingValues())
    {
        // Both stages were given pointers to these two fields, so the fields are written before
        // the stages update.
        drive = readFloat (ChainIds::inGain);
        clip = readFloat (ChainIds::clip);
        plainStage.updateParameters();
        oversampledStage.updateParameters();
    }

    updateOnState();
}

void MorphDistortionWithOS::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    updateParameters();

    // A maximum of 0 must leave here, since the loop over the block advances by it and would not
    // end. A switch requested while the effect is off is picked up by the first block processed
    // afterwards.
    if (! isOn || ! processingEnabled.load (std::memory_order_relaxed) || spec.maximumBlockSize == 0)
        return;

    const bool requested = oversamplingRequested.load();
    // The weights move in opposite directions over the same ramp, so a quarter of the way through
    // a switch they stand at 0.25 and 0.75 and the level is kept.
    if (requested != oversamplingActive)
    {
        oversamplingActive = requested;
        if (requested)
        {
            oversampledStage.resetMixer();
            oversampledWeight.setGainLinear (1.0f);
            plainWeight.setGainLinear (0.0f);
        }
        else
        {
            oversampledWeight.setGainLinear (0.0f);
            plainStage.resetMixer();
            plainWeight.setGainLinear (1.0f);
        }
    }

    const auto& block = context.getOutputBlock();
    // Channels beyond those of the crossfade buffers are left unchanged.
    const auto channels = juce::jmin (block.getNumChannels(), static_cast<size_t> (crossfadeBuffers[0].getNumChannels()));
    const auto maximum = static_cast<size_t> (spec.maximumBlockSize);
    const auto active = block.getSubsetChannelBlock (0, channels);

    // A block longer than the prepared maximum is split to fit the buffers: 1200 samples with a
    // maximum of 512 run as 512, 512 and 176.
    for (size_t start = 0; start < active.getNumSamples(); start += maximum)
        processChunk (active.getSubBlock (start, juce::jmin (maximum, active.getNumSamples() - start)));
}

void MorphDistortionWithOS::processChunk (juce::dsp::AudioBlock<float> block)
{
    // The weights are not applied here: outside a fade the stage in force is heard in full.
    if (! isCrossfading())
    {
        (oversamplingActive ? oversampledStage : plainStage).process (block);
        return;
    }

    const auto numSamples = block.getNumSamples();
    juce::dsp::AudioBlock<float> plainCopy (crossfadeBuffers[0]);
    juce::dsp::AudioBlock<float> oversampledCopy (crossfadeBuffers[1]);
    // The views are cut to the chunk's shape, as the last chunk can be shorter than the buffers.
    plainCopy = plainCopy.getSubsetChannelBlock (0, block.getNumChannels()).getSubBlock (0, numSamples);
    oversampledCopy = oversampledCopy.getSubsetChannelBlock (0, block.getNumChannels()).getSubBlock (0, numSamples);

    // Both copies are taken before either stage runs, so each stage distorts the same untouched
    // input; the block is overwritten only by the final sum.
    plainCopy.copyFrom (block);
    oversampledCopy.copyFrom (block);

    plainStage.process (plainCopy);
    plainWeight.process (juce::dsp::ProcessContextReplacing<float> (plainCopy));
    oversampledStage.process (oversampledCopy);
    oversampledWeight.process (juce::dsp::ProcessContextReplacing<float> (oversampledCopy));

    block.replaceWithSumOf (plainCopy, oversampledCopy);
}
} // namespace orvane
