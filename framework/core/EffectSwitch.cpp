/*
 * Crossfades audio between branches of effects and the unprocessed signal, so a change of branch
 * or switch is heard as a ramp. The selection is kept as a number; syncTargets turns it, the on
 * switches and the coupling mode into gain targets at the start of each processed piece. During a
 * fade a branch works on its own copy of the input, which is faded and added to the faded dry
 * signal. Outside mixAlways, effects are held on while their branch can be heard and released
 * afterwards. prepare must run before processing, since it sizes the buffers and the fade curve.
 */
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
    // The size comes from the member, because the parameter has been moved from. resolve comes
    // last and fills the branches from the same indices.
    allocateBranchState (indices.size());
    dryGain.setGainLinear (0.0f);
    resolve (effects);
}

// Brings the per-branch arrays to one length, with all gains at 0 and nothing marked as held. New
// gains have no ramp length and new buffers no samples until prepare runs.
void EffectSwitch::allocateBranchState (size_t numBranches)
{
    branchBuffers.resize (numBranches);
    branchGains.clear();
    branchGains.resize (numBranches);
    ran.assign (numBranches, 0);
    held.assign (numBranches, 0);
    for (auto& gain : branchGains)
        gain.setGainLinear (0.0f);
    // No branch keeps a target; the dry path keeps its own.
    if (selection.load() != drySelected)
        selection.store (silentSelected);
}

// Clearing the indices marks the branches as set directly, which makes a later resolve leave them
// alone. The pointers are not owned here, so the effects must outlive their use in this switch.
void EffectSwitch::setBranches (std::vector<std::vector<MorphableEffect*>> newBranches)
{
    indices.clear();
    branches = std::move (newBranches);
    allocateBranchState (branches.size());
}

// The shortest of the parallel arrays sets the count, so a loop up to it stays inside each of them
// even if their lengths differ.
size_t EffectSwitch::numUsableBranches() const noexcept
{
    return std::min ({branches.size(), branchGains.size(), branchBuffers.size(), ran.size(), held.size()});
}

void EffectSwitch::resolve (const juce::OwnedArray<MorphableEffect>& effects)
{
    if (indices.empty() && !branches.empty())
        return; // branches a product set directly are kept
    branches.assign (indices.size(), {});
    // An index outside the effect list becomes a null entry and keeps its place: with 5 effects,
    // index 7 gives null. The processing loops skip nulls, but a null in first place leaves the
    // branch without a switch.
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

    fadeCurve.assign (spec.maximumBlockSize, 0.0f);
    // The targets are set before the gains are prepared, because reset makes a gain jump to its
    // target. Playback therefore starts at the selected mix and not with a fade.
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

// Stores the branch to fade to; a number out of range, such as -1, selects no branch. The gains
// are not touched here, they follow at the next syncTargets.
void EffectSwitch::select (int branch)
{
    const auto valid = juce::isPositiveAndBelow (branch, static_cast<int> (numUsableBranches()));
    selection.store (valid ? branch : silentSelected);

    // In this mode syncTargets gives a branch whose switch is off a target of 0, so selecting it
    // must also turn its switch on. During a restore the switches are left to the restore.
    if (valid && options.coupling == Coupling::followOnSwitches && !isRestoring())
    {
        if (auto* sw = switchOf (static_cast<size_t> (branch));
            sw != nullptr && sw->paramID != ChainIds::Bypass.toString())
        {
            // setValue is not public in AudioParameterBool, hence the cast to the base class. It
            // tells no listener by itself, so the message is sent separately.
            static_cast<juce::AudioProcessorParameter&> (*sw).setValue (1.0f);
            sw->sendValueChangedMessageToListeners (1.0f);
        }
    }
}

void EffectSwitch::selectNone()
{
    selection.store (drySelected);
}

// Asks for the gains to be cut to 0 and drops the selection. Only flags are written here; the next
// syncTargets does the cut. The selection goes first, so whoever sees the flag no longer sees the
// old selection. A branch selected afterwards fades in from 0 and not from a half-finished ramp.
void EffectSwitch::resetRamps()
{
    selection.store (silentSelected);
    rampResetPending.store (true);
}

// Ends running fades at once: each gain jumps to its current target, then the clean-up that
// normally follows a fade is done here. With mixAlways there is none, as that mode neither holds
// effects nor writes switches.
void EffectSwitch::completeFades()
{
    syncTargets();
    for (auto& gain : branchGains)
        gain.reset();
    dryGain.reset();

    if (options.coupling == Coupling::mixAlways)
        return;

    // A branch whose fade has ended now is silent: its effects are no longer held on.
    for (size_t i = 0; i < numUsableBranches(); ++i)
        if (!isAudible (i))
            holdBranch (i, false, false);

    const auto selected = selection.load();
    for (size_t i = 0; i < numUsableBranches(); ++i)
        if (static_cast<int> (i) != selected && isBranchOn (i))
            turnOffFadedBranch (i);
}

// The switch of the first effect stands for the whole branch. An empty branch, a null first effect
// or an effect without a switch gives null, which isBranchOn reads as off.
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
    // A branch tied to the plug-in's bypass parameter counts as on whatever its value, so
    // bypassing does not make it fade out here.
    return sw->paramID == ChainIds::Bypass.toString() || sw->get();
}

// Sets the target of each branch gain and of the dry gain. Setting an unchanged target does not
// restart a ramp, so this can run for every piece. In followOnSwitches with branch 1 of 3 selected
// and on, the targets are 0, 1, 0 and dry 0; once its switch goes off they are 0, 0, 0 and dry 1.
void EffectSwitch::syncTargets() noexcept
{
    // A branch whose switch reads off fades out, whoever turned it off; with no branch left to
    // fade in, the dry signal comes back.
    if (MorphableEffect::takeFlag (rampResetPending))
    {
        for (auto& gain : branchGains)
        {
            gain.setGainLinear (0.0f);
            gain.reset();
        }
        dryGain.setGainLinear (0.0f);
        dryGain.reset();
    }

    // One read of the selection for every gain, so a selection made meanwhile never splits them.
    const auto selected = selection.load();
    auto anyTargeted = false;
    for (size_t i = 0; i < branchGains.size(); ++i)
    {
        // The selection decides unless a mode overrides it: followOnSwitches also needs the
        // branch's switch on, while ownOnState ignores the selection and gives only the first
        // branch a target, taken from its effect's own wish.
        auto target = static_cast<int> (i) == selected ? 1.0f : 0.0f;
        if (options.coupling == Coupling::followOnSwitches && !isBranchOn (i))
            target = 0.0f;
        else if (options.coupling == Coupling::ownOnState)
            target = i == 0 && ownEffectWantsOn() ? 1.0f : 0.0f;
        anyTargeted = anyTargeted || target > 0.0f;
        branchGains[i].setGainLinear (target);
    }

    // In mixAlways only selectNone brings the dry signal in, so silentSelected fades everything
    // out. The other modes fall back to dry when no branch has a target.
    auto dry = selected == drySelected ? 1.0f : 0.0f;
    if (options.coupling == Coupling::ownOnState)
        dry = anyTargeted ? 0.0f : 1.0f;
    else if (options.coupling == Coupling::followOnSwitches && !anyTargeted)
        dry = 1.0f;
    dryGain.setGainLinear (dry);
}

bool EffectSwitch::ownEffectWantsOn() const noexcept
{
    if (branches.empty() || branches.front().empty() || branches.front().front() == nullptr)
        return false;
    return branches.front().front()->switchesWantOn();
}

// Multiplies the block by the gain. At rest that is one constant, and nothing at all at 1. While
// the ramp moves, it advances once per sample into fadeCurve, which is then applied to each
// channel; advancing it per channel would use the ramp up too fast and give the channels different
// gains.
void EffectSwitch::applyFade (juce::dsp::Gain<float>& gain, const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (!gain.isSmoothing())
    {
        if (gain.getGainLinear() != 1.0f)
            block.multiplyBy (gain.getGainLinear());
        return;
    }

    // The linear ramp shaped into a smooth step, 3v^2 - 2v^3: it leaves and reaches each end
    // without a kink, and a rising and a falling gain still add up to 1.
    const auto samples = std::min (block.getNumSamples(), fadeCurve.size());
    for (size_t i = 0; i < samples; ++i)
    {
        // Passing 1 through the gain returns the ramp value itself. For 0.25 the curve gives
        // 0.0625 * 2.5 = 0.15625, and for the opposite ramp at 0.75 it gives 0.5625 * 1.5 =
        // 0.84375, together 1.
        const auto v = juce::jlimit (0.0f, 1.0f, gain.processSample (1.0f));
        fadeCurve[i] = v * v * (3.0f - 2.0f * v);
    }
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), fadeCurve.data(), static_cast<int> (samples));
}

bool EffectSwitch::isAudible (size_t branch) const noexcept
{
    const auto& gain = branchGains[branch];
    // getGainLinear reads the target and not the momentary value, so a branch fading out already
    // reads 0 there. Only isSmoothing shows that it can still be heard.
    return gain.isSmoothing() || gain.getGainLinear() > 0.0f;
}

// Acts only when the held state changes, so calling it for every piece does not repeat holdOn.
// firstEffectOnly is for the paths that run just the first effect of a branch.
void EffectSwitch::holdBranch (size_t branch, bool shouldHold, bool firstEffectOnly) noexcept
{
    if ((held[branch] != 0) == shouldHold)
        return;
    held[branch] = shouldHold ? 1 : 0;

    for (auto* effect : branches[branch])
    {
        if (effect != nullptr)
        {
            effect->holdOn (shouldHold);
            if (!shouldHold)
                effect->updateParameters(); // a released effect whose switch is off turns off now
        }
        if (firstEffectOnly)
            break;
    }
}

// Copies the input into the branch's buffer and returns a view of it, cut to the smaller size of
// the two. The view owns no samples; processBranches reads the same buffer again when it adds the
// branches up.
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
    if (isRestoring())
        return; // the restore sets the switch; a later block turns it off if it is still faded

    // The loading flag is up while the listeners hear of the change, then gets its earlier value
    // back, so a flag that was already set stays set.
    const auto wasLoading = presetLoadingFlag != nullptr && presetLoadingFlag->exchange (true);
    static_cast<juce::AudioProcessorParameter&> (*sw).setValue (0.0f);
    sw->sendValueChangedMessageToListeners (0.0f);
    if (presetLoadingFlag != nullptr)
        presetLoadingFlag->store (wasLoading);

    // The switch has changed by now, so the effects can pick up the off state.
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
    // A branch that is on but silent still counts as running, because the loop below is what turns
    // its switch off. The dry gain is reset when nothing runs, so the next fade starts from its
    // target and not from an old ramp.
    if (!mixAlways)
    {
        syncTargets();
        auto anyRunning = false;
        for (size_t b = 0; b < numBranches; ++b)
            anyRunning = anyRunning || isBranchOn (b) || isAudible (b);
        if (!anyRunning)
        {
            // Every branch is off and silent: the block passes as it is.
            for (size_t b = 0; b < numBranches; ++b)
                holdBranch (b, false, false);
            dryGain.reset();
            return;
        }
    }

    forEachPreparedPiece (context, preparedSpec,
                          [this, mixAlways, numBranches] (const juce::dsp::ProcessContextReplacing<float>& piece)
                          {
                              syncTargets();
                              auto& block = piece.getOutputBlock();

                              for (size_t b = 0; b < numBranches; ++b)
                              {
                                  // Cleared first, so a skipped branch does not add the samples
                                  // left in its buffer by an earlier piece.
                                  ran[b] = 0;
                                  if (!mixAlways)
                                  {
                                      // A branch that can still be heard runs on, its effects held on,
                                      // until its fade-out has ended.
                                      const auto audible = isAudible (b);
                                      holdBranch (b, audible, false);
                                      if (!audible && !isBranchOn (b))
                                          continue;
                                  }

                                  ran[b] = 1;
                                  // Copied while the block still holds the input. The dry path is
                                  // faded only after this loop, otherwise later stages would
                                  // receive an already faded signal.
                                  auto copy = copyBlock (b, block);
                                  juce::dsp::ProcessContextReplacing<float> copyContext (copy);
                                  for (auto* effect : branches[b])
                                      if (effect != nullptr)
                                          effect->process (copyContext);

                                  auto& gain = branchGains[b];
                                  applyFade (gain, copy);
                                  // A gain at rest below 1 means the fade-out is over. With a ramp
                                  // of 2400 samples and pieces of 512, that happens in the fifth
                                  // piece. The hold is released before the switch goes off, so
                                  // that the effects can follow it.
                                  if (!mixAlways && gain.getGainLinear() < 1.0f && !gain.isSmoothing() && isBranchOn (b))
                                  {
                                      holdBranch (b, false, false);
                                      turnOffFadedBranch (b); // its copy still holds the fade's last samples
                                  }
                              }

                              // The unprocessed path: faded while its ramp moves, kept at rest at
                              // full gain, cleared at rest at 0.
                              if (dryGain.isSmoothing())
                                  applyFade (dryGain, block);
                              else if (dryGain.getGainLinear() <= 0.0f)
                                  block.clear();
                              else if (dryGain.getGainLinear() != 1.0f)
                                  block.multiplyBy (dryGain.getGainLinear());

                              // The branches are added after the dry path has been faded or
                              // cleared, since clearing the block later would wipe them out.
                              for (size_t b = 0; b < numBranches; ++b)
                              {
                                  if (ran[b] == 0)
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

// Runs only the first effect of the first branch against the dry signal. Unlike processBranches it
// never writes the switch; it only holds the effect on until its fade has ended.
void EffectSwitch::processSingle (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (numUsableBranches() == 0 || branches.front().empty() || branches.front().front() == nullptr)
        return;

    if (options.coupling == Coupling::ownOnState)
    {
        processOwnOnState (context);
        return;
    }

    forEachPreparedPiece (context, preparedSpec,
                          [this] (const juce::dsp::ProcessContextReplacing<float>& piece)
                          {
                              syncTargets();
                              if (options.coupling != Coupling::mixAlways)
                                  holdBranch (0, isAudible (0), true);
                              auto& block = piece.getOutputBlock();
                              auto copy = copyBlock (0, block);
                              juce::dsp::ProcessContextReplacing<float> copyContext (copy);
                              branches.front().front()->process (copyContext);
                              applyFade (branchGains.front(), copy);
                              applyFade (dryGain, block);
                              block.add (copy);
                          });
}

// Fades one effect in and out by its own on state. The two targets are opposite and both ramps
// have the same length, so the shaped gains add up to 1. When the effect is turned off, the hold
// keeps it running through the fade, and the first piece after the fade releases it.
void EffectSwitch::processOwnOnState (const juce::dsp::ProcessContextReplacing<float>& context)
{
    forEachPreparedPiece (context, preparedSpec,
                          [this] (const juce::dsp::ProcessContextReplacing<float>& piece)
                          {
                              syncTargets();
                              auto* effect = branches.front().front();
                              auto& gain = branchGains.front();
                              const auto audible = isAudible (0);
                              holdBranch (0, audible, true);

                              if (!gain.isSmoothing() && !dryGain.isSmoothing())
                              {
                                  // At rest: on runs the effect in place, off leaves the block as it is.
                                  if (audible)
                                      effect->process (piece);
                                  return;
                              }

                              auto& block = piece.getOutputBlock();
                              auto copy = copyBlock (0, block);
                              juce::dsp::ProcessContextReplacing<float> copyContext (copy);
                              effect->process (copyContext);
                              applyFade (gain, copy);
                              applyFade (dryGain, block);
                              block.add (copy);
                          });
}
} // namespace orvane
