#pragma once

#include "framework/core/ChainDryWetMixer.h"
#include "framework/core/MorphableEffect.h"

#include <array>
#include <functional>
#include <vector>

namespace orvane
{
/** Key "Node": the terminal node of a studio graph. Its block becomes silence (passThrough is
    always false in the shipped graphs). */
struct StudioNodeEffect final : public MorphableEffect
{
    StudioNodeEffect (MacroChainEssentials& essentials, juce::ValueTree& element);
    /** A default node of an empty graph: builds its own "Effect" element with "Type" and "Text" "Node". */
    explicit StudioNodeEffect (MacroChainEssentials& essentials);

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void reset() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override {}

    bool passThrough = false;
};

/** Key "Chain": runs the effects of its "ChainOrder" (effect indices) in series, in place, inside
    its own dry/wet mix of wet proportion "mix". Follows its "OnMacro" switch. */
struct StudioChainEffect final : public MorphableEffect
{
    /** effects is the chain's effect list (indices in "ChainOrder" refer to it). */
    StudioChainEffect (MacroChainEssentials& essentials, juce::ValueTree& element,
                       const juce::OwnedArray<MorphableEffect>* effects = nullptr);

    /** Keeps the rate, block size and channels, prepares the mixer and re-reads "ChainOrder" (indices outside the effect
        list, and the node itself, are left out). */
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override;

    /** Parallel lists: a member index and the call that runs instead of that member. Filled by a product. */
    std::vector<int> overrideIndices;
    std::vector<std::function<void()>> overrides;
    const juce::OwnedArray<MorphableEffect>* effectList = nullptr;
    std::vector<int> chainOrder;
    ChainDryWetMixer dryWet{50};

private:
    void readChainOrder();
    bool processing = false;
};

/** Up to four branches, one audible at a time, cross-faded over 0.1 s; the branches run on
    private copies of the block and are summed. The selected index is handed to the audio thread as
    one atomic (every gain's target follows from it), so select() takes no lock and may be called
    from any thread, the audio thread included; the last call holds. */
struct BranchSelector
{
    static constexpr int maxBranches = 4;

    BranchSelector();

    /** Sizes the copies and gives every gain the sample rate, its target and a 0.1 s ramp. */
    void prepareBranches (const juce::dsp::ProcessSpec& spec);
    /** Makes branch index audible and fades the others and the dry path out (an index without a
        branch slot silences the node once the dry fade has ended). Any thread. */
    void select (int index);
    /** Runs the audible or fading branches and mixes them into the block. Audio thread. */
    void processBranches (const juce::dsp::ProcessContextReplacing<float>& context);

    std::vector<MorphableEffect*> branchEffects;
    std::vector<juce::AudioBuffer<float>> branchBuffers;
    std::vector<juce::dsp::Gain<float>> branchGains;
    juce::dsp::Gain<float> dryGain;

private:
    void syncTargets() noexcept;

    std::atomic<int> selectedBranch{-1}; // the branch at gain 1; every other gain, the dry one too, at 0
};

/** Key "Parallel": a choice-selected set of "Chain" branches (the chains whose "Parent" is this
    node), bound to choice "ChoiceMacro". */
struct StudioParallelBuffer final : public MorphableEffect
{
    StudioParallelBuffer (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Re-selects when the bound choice's item index changed. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override { updateOnState(); }

    BranchSelector branches;
    juce::AudioParameterChoice* choiceParameter = nullptr;
    std::atomic<int> selectedIndex{-1};

private:
    bool processing = false;
};

/** Key "ParallelSingle": one earlier effect ("Effect") switched in parallel with the dry signal:
    heard while choice "ChoiceMacro" stands at "index" (from construction on), otherwise the block
    passes dry. Without a choice it is always heard. Every switch is a 0.1 s linear cross-fade from
    wherever the last one stands: the effect's share (wetGain) ramps towards 1 or 0 and the dry
    signal takes the rest (1 - wetGain), so the two add up to 1 at every sample, however quickly
    the choice moves. While the effect's share is 0 the effect is not run, so an effect that
    resumes from the state it was left in fades back in without a step. */
struct StudioSingleParallelBuffer final : public MorphableEffect
{
    StudioSingleParallelBuffer (MacroChainEssentials& essentials, juce::ValueTree& element);

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override {}

    MorphableEffect* wrapped = nullptr;
    juce::AudioBuffer<float> buffer;
    juce::LinearSmoothedValue<float> wetGain; // the effect's share; the dry signal's is 1 - it
    juce::AudioParameterChoice* choiceParameter = nullptr;
    int activeIndex = -1;

private:
    float wetTarget() const noexcept { return heard.load (std::memory_order_relaxed) ? 1.0f : 0.0f; }

    std::atomic<bool> heard{true}; // the effect's share heading for 1, or for 0
    bool processing = false;
};

/** Key "Mixer": the average of its inputs (the effects whose "Parent" is this node), each run
    on its own copy of the block. With no inputs the block becomes silence. */
struct StudioMixer final : public MorphableEffect
{
    StudioMixer (MacroChainEssentials& essentials, juce::ValueTree& element);

    /** Appends an input and sizes its copy to the current spec. Message thread. */
    void addInput (MorphableEffect* input);
    void clearInputs();
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override {}
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void updateParameters() override {}

    std::vector<MorphableEffect*> inputs;
    std::vector<juce::AudioBuffer<float>> inputBuffers;
    juce::AudioBuffer<float> sum;

private:
    void sizeBuffers();
    bool processing = false;
};
} // namespace orvane
