#include "framework/core/EffectSwitch.h"

#include "framework/core/PreparedBlocks.h"

#include "framework/identifiers/ChainIds.h"
#include <algorithm>

namespace orvane
{
EffectSwitch::EffectSwitch (std::vector<std::vector<int>> branchIndices,
                            const juce::OwnedArray<MorphableEffect>& effects, std::atomic<bool>* loadingFlag)
    : EffectSwitch (std::move (branchIndices), effects, loadingFlag, Options{})
{
}

EffectSwitch::EffectSwitch (std::vector<std::vector<int>> branchIndices,
                            const juce::OwnedArray<MorphableEffect>& effects, std::atomic<bool>* loadingFlag,
                            Options switchOptions)
    : presetLoadingFlag (loadingFlag), indices (std::move (branchIndices)), options (switchOptions)
{
    allocateBranchState (indices.size());
    dryGain.setGainLinear (0.0f);
    resolve (effects);
}

void EffectSwitch::allocateBranchState (size_t numBranches)
{
    branchBuffers.resize (numBranches);
    branchGains.clear();
    branchGains.resize (numBranches);
    ran.assign (numBranches, 0);
    targets.reset (new std::atomic<float>[numBranches]);
    numTargets = numBranches;
    for (size_t i = 0; i < numBranches; ++i)
    {
        targets[i].store (0.0f);
        branchGains[i].setGainLinear (0.0f);
    }
}

void EffectSwitch::setBranches (std::vector<std::vector<MorphableEffect*>> newBranches)
{
    const juce::ScopedLock sl (lock);
    indices.clear();
    branches = std::move (newBranches);
    allocateBranchState (branches.size());
}

size_t EffectSwitch::numUsableBranches() const noexcept
{
    return std::min ({branches.size(), numTargets, branchGains.size(), branchBuffers.size(), ran.size()});
}

void EffectSwitch::resolve (const juce::OwnedArray<MorphableEffect>& effects)
{
    if (indices.empty() && !branches.empty())
        return; // branches a product set directly are kept
    branches.assign (indices.size(), {});
    for (size_t b = 0; b < indices.size(); ++b)
        for (const auto index : indices[b])
            branches[b].push_back (juce::isPositiveAndBelow (index, effects.size()) ? effects.getUnchecked (index)
                                                                                    : nullptr);
}

void EffectSwitch::prepare (const juce::dsp::ProcessSpec& spec)
{
    preparedSpec = spec;
    for (auto& buffer : branchBuffers)
    {
        const auto channels = static_cast<int> (spec.numChannels);
        const auto samples = static_cast<int> (spec.maximumBlockSize);
        if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
            buffer.setSize (channels, samples, false, true, false);
    }

    syncTargets();
    auto prepareGain = [this, &spec] (juce::dsp::Gain<float>& gain)
    {
        gain.prepare (spec);
        gain.setRampDurationSeconds (options.rampSeconds);
        gain.reset();
    };
    for (auto& gain : branchGains)
        prepareGain (gain);
    prepareGain (dryGain);
}

void EffectSwitch::select (int branch)
{
    const juce::ScopedLock sl (lock);
    const auto valid = juce::isPositiveAndBelow (branch, static_cast<int> (numUsableBranches()));

    if (valid)
        targets[static_cast<size_t> (branch)].store (1.0f);

    if (valid && options.coupling == Coupling::followOnSwitches)
    {
        if (auto* sw = switchOf (static_cast<size_t> (branch));
            sw != nullptr && sw->paramID != ChainIds::Bypass.toString())
        {
            static_cast<juce::AudioProcessorParameter&> (*sw).setValue (1.0f);
            sw->sendValueChangedMessageToListeners (1.0f);
        }
    }

    for (size_t i = 0; i < numTargets; ++i)
        if (static_cast<int> (i) != branch)
            targets[i].store (0.0f);
    dryTarget.store (0.0f);
}

void EffectSwitch::selectNone()
{
    const juce::ScopedLock sl (lock);
    for (size_t i = 0; i < numTargets; ++i)
        targets[i].store (0.0f);
    dryTarget.store (1.0f);
}

void EffectSwitch::resetRamps()
{
    const juce::ScopedLock sl (lock);
    for (size_t i = 0; i < numUsableBranches(); ++i)
    {
        targets[i].store (0.0f);
        branchGains[i].setGainLinear (0.0f);
        branchGains[i].reset();
    }
    dryTarget.store (0.0f);
    dryGain.setGainLinear (0.0f);
    dryGain.reset();
}

juce::AudioParameterBool* EffectSwitch::switchOf (size_t branch) const
{
    if (branch >= branches.size() || branches[branch].empty() || branches[branch].front() == nullptr)
        return nullptr;
    return branches[branch].front()->onSwitch.load();
}

bool EffectSwitch::isBranchOn (size_t branch) const
{
    auto* sw = switchOf (branch);
    if (sw == nullptr)
        return false;
    return sw->paramID == ChainIds::Bypass.toString() || sw->get();
}

void EffectSwitch::syncTargets() noexcept
{
    for (size_t i = 0; i < std::min (branchGains.size(), numTargets); ++i)
        branchGains[i].setGainLinear (targets[i].load (std::memory_order_relaxed));
    dryGain.setGainLinear (dryTarget.load (std::memory_order_relaxed));
}

juce::dsp::AudioBlock<float> EffectSwitch::copyBlock (size_t branch, const juce::dsp::AudioBlock<float>& block)
{
    juce::dsp::AudioBlock<float> whole (branchBuffers[branch]);
    const auto channels = std::min (block.getNumChannels(), whole.getNumChannels());
    const auto samples = std::min (block.getNumSamples(), whole.getNumSamples());
    auto copy = whole.getSubsetChannelBlock (0, channels).getSubBlock (0, samples);
    copy.copyFrom (block);
    return copy;
}

void EffectSwitch::turnOffFadedBranch (size_t branch)
{
    auto* sw = switchOf (branch);
    if (sw == nullptr || sw->paramID == ChainIds::Bypass.toString())
        return; // the plug-in's bypass is never written by a switch

    const auto wasLoading = presetLoadingFlag != nullptr && presetLoadingFlag->exchange (true);
    static_cast<juce::AudioProcessorParameter&> (*sw).setValue (0.0f);
    sw->sendValueChangedMessageToListeners (0.0f);
    if (presetLoadingFlag != nullptr)
        presetLoadingFlag->store (wasLoading);

    for (auto* effect : branches[branch])
        if (effect != nullptr)
            effect->updateParameters();
}

void EffectSwitch::processBranches (const juce::dsp::ProcessContextReplacing<float>& context)
{
    const auto numBranches = numUsableBranches();
    if (numBranches == 0)
        return;

    const auto mixAlways = options.coupling == Coupling::mixAlways;
    if (!mixAlways)
    {
        auto anyOn = false;
        for (size_t b = 0; b < numBranches; ++b)
            anyOn = anyOn || isBranchOn (b);
        if (!anyOn)
            return;
    }

    forEachPreparedPiece (context, preparedSpec,
                          [this, mixAlways, numBranches] (const juce::dsp::ProcessContextReplacing<float>& piece)
                          {
                              syncTargets();
                              auto& block = piece.getOutputBlock();

                              for (size_t b = 0; b < numBranches; ++b)
                              {
                                  ran[b] = 0;
                                  if (!mixAlways && !isBranchOn (b))
                                      continue;

                                  ran[b] = 1;
                                  auto copy = copyBlock (b, block);
                                  juce::dsp::ProcessContextReplacing<float> copyContext (copy);
                                  for (auto* effect : branches[b])
                                      if (effect != nullptr)
                                          effect->process (copyContext);

                                  auto& gain = branchGains[b];
                                  gain.process (copyContext);
                                  if (!mixAlways && gain.getGainLinear() < 1.0f && !gain.isSmoothing())
                                      turnOffFadedBranch (b);
                              }

                              // The unprocessed path: scaled while its ramp moves, kept at rest at
                              // full gain, cleared at rest at 0.
                              if (dryGain.isSmoothing())
                                  dryGain.process (piece);
                              else if (dryGain.getGainLinear() <= 0.0f)
                                  block.clear();
                              else if (dryGain.getGainLinear() != 1.0f)
                                  block.multiplyBy (dryGain.getGainLinear());

                              for (size_t b = 0; b < numBranches; ++b)
                              {
                                  if (ran[b] == 0 || (!mixAlways && !isBranchOn (b)))
                                      continue;
                                  juce::dsp::AudioBlock<float> whole (branchBuffers[b]);
                                  const auto channels = std::min (block.getNumChannels(), whole.getNumChannels());
                                  const auto samples = std::min (block.getNumSamples(), whole.getNumSamples());
                                  block.getSubsetChannelBlock (0, channels)
                                      .getSubBlock (0, samples)
                                      .add (whole.getSubsetChannelBlock (0, channels).getSubBlock (0, samples));
                              }
                          });
}

void EffectSwitch::processSingle (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (numUsableBranches() == 0 || branches.front().empty() || branches.front().front() == nullptr)
        return;

    forEachPreparedPiece (context, preparedSpec,
                          [this] (const juce::dsp::ProcessContextReplacing<float>& piece)
                          {
                              syncTargets();
                              auto& block = piece.getOutputBlock();
                              auto copy = copyBlock (0, block);
                              juce::dsp::ProcessContextReplacing<float> copyContext (copy);
                              branches.front().front()->process (copyContext);
                              branchGains.front().process (copyContext);
                              dryGain.process (piece);
                              block.add (copy);
                          });
}
} // namespace orvane
