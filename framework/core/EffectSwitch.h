#pragma once

#include "framework/core/MorphableEffect.h"

#include <atomic>
#include <vector>

namespace orvane
{
/** Turns a part of the chain on and off, or chooses between alternative parts, without clicks.

    Each branch is a list of chain effects run in series on a private copy of the block, with one
    gain per branch and one for the unprocessed signal, cross-faded over 0.1 s (by default; each
    linear ramp is applied shaped as a smooth step, so a section whose output starts late, such as
    a delay line just cleared, comes in without a kink). A
    branch is on while the on-switch of its first effect (its "OnMacro" parameter) is on: select()
    turns that switch on, and a branch that has faded out turns it off again from the audio thread
    (with the preset loading flag raised, so the preset is not marked modified). The selection (a
    branch, the dry path or silence) is handed to the audio thread as one atomic, from which it
    derives every gain's target: select(), selectNone() and resetRamps() take no lock and may run on
    any thread, the audio thread included (host automation), and the last call holds.

    A branch whose on-switch reads off fades out, whoever turned the switch off, and the dry signal
    fades in when no branch is left to be heard. A branch keeps running, its effects held on
    (MorphableEffect::holdOn), for as long as it can be heard: a section switched off goes with
    its fade, never at once.

    While a host's state is restored (restoringFlag raised) the switch writes no on-switch:
    select() only moves the selection, and no faded branch's switch is turned off, so the
    restored switches stay as the state has them and the gains follow from them. */
class EffectSwitch
{
public:
    /** How the switch treats its branches' on-switches. */
    enum class Coupling
    {
        followOnSwitches, ///< branches run while their first effect's switch is on; the switch keeps them in step
        mixAlways,        ///< every branch always runs and is mixed by its gain; no switch is touched
        ownOnState        ///< one branch of one effect, faded in and out as that effect's own switches ask
                          ///< (select and selectNone are not used); while at rest the effect runs in place
    };

    struct Options
    {
        double rampSeconds = 0.1;
        Coupling coupling = Coupling::followOnSwitches;
    };

    /** branchIndices: per branch, the effect indices in processing order (an index beyond the list
        resolves to none). presetLoadingFlag: the preset manager's loading flag (may be null). */
    EffectSwitch (std::vector<std::vector<int>> branchIndices, const juce::OwnedArray<MorphableEffect>& effects,
                  std::atomic<bool>* presetLoadingFlag);
    EffectSwitch (std::vector<std::vector<int>> branchIndices, const juce::OwnedArray<MorphableEffect>& effects,
                  std::atomic<bool>* presetLoadingFlag, Options options);

    /** Resolves the branch indices again (after the chain rebuilt its effects). Message thread. */
    void resolve (const juce::OwnedArray<MorphableEffect>& effects);
    /** Replaces the branches with effect lists a product assembled itself; every gain starts at 0.
        Call prepare afterwards. Message thread, while the audio thread is stopped. */
    void setBranches (std::vector<std::vector<MorphableEffect*>> newBranches);

    /** Sizes the copies and gives every gain the sample rate, its target and the ramp. Not on the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Fades branch in and every other branch and the dry path out; turns the branch's on-switch on
        (its listeners are told at once, on the calling thread), except while a host's state is
        restored. Any thread. */
    void select (int branch);
    /** Fades every branch out and the dry path in. Any thread. */
    void selectNone();
    /** Sets every gain target to 0 and asks every gain to jump to it: the audio thread does so at
        its next block (prepare or processing), before it takes a later selection, so no fade is
        pending afterwards. Any thread. */
    void resetRamps();
    /** Ends every fade at once: each gain takes its target, and a branch whose target is 0 has
        its on-switch turned off (as a branch that faded out). For a caller that is about to run the
        effects without the switch (offline rendering), so two branches never stay on together.
        Audio thread or while the audio thread is stopped. */
    void completeFades();

    /** The general process: runs every branch that is on or can still be heard and mixes them. Audio thread. */
    void processBranches (const juce::dsp::ProcessContextReplacing<float>& context);
    /** For a switch of one branch of one effect: output = dry x input + branch x effect (input). Audio thread. */
    void processSingle (const juce::dsp::ProcessContextReplacing<float>& context);

    /** True while the branch counts as on (its first effect's switch at 0.5 or more; a branch
        switched by "Bypass" is always on). */
    bool isBranchOn (size_t branch) const;
    int getNumBranches() const noexcept { return static_cast<int> (branches.size()); }

    std::vector<std::vector<MorphableEffect*>> branches;
    std::vector<juce::AudioBuffer<float>> branchBuffers;
    std::vector<juce::dsp::Gain<float>> branchGains;
    std::atomic<bool>* presetLoadingFlag = nullptr;
    /** The preset manager's flag raised while a host's state is restored (may be null). */
    const std::atomic<bool>* restoringFlag = nullptr;
    juce::dsp::Gain<float> dryGain;

private:
    void allocateBranchState (size_t numBranches);
    size_t numUsableBranches() const noexcept;
    juce::AudioParameterBool* switchOf (size_t branch) const;
    void syncTargets() noexcept;
    void turnOffFadedBranch (size_t branch);
    bool isRestoring() const noexcept { return restoringFlag != nullptr && restoringFlag->load(); }
    juce::dsp::AudioBlock<float> copyBlock (size_t branch, const juce::dsp::AudioBlock<float>& block);

    std::vector<std::vector<int>> indices;
    juce::dsp::ProcessSpec preparedSpec{};
    void applyFade (juce::dsp::Gain<float>& gain, const juce::dsp::AudioBlock<float>& block) noexcept;
    bool isAudible (size_t branch) const noexcept;
    void holdBranch (size_t branch, bool shouldHold, bool firstEffectOnly) noexcept;
    bool ownEffectWantsOn() const noexcept;
    void processOwnOnState (const juce::dsp::ProcessContextReplacing<float>& context);

    std::vector<char> ran;                         // per branch: processed in the current block
    std::vector<char> held;                        // per branch: its effects are held on
    std::vector<float> fadeCurve;                  // one block of shaped gain values
    // The selection: a branch index, or one of these. Every gain's target follows from it.
    static constexpr int drySelected = -1;    // every branch at 0, the dry path at 1
    static constexpr int silentSelected = -2; // every gain at 0

    std::atomic<int> selection{silentSelected};
    std::atomic<bool> rampResetPending{false}; // resetRamps asked the gains to jump to 0
    Options options;
};
} // namespace orvane
