/*
 * Runs the routing nodes of an effect graph: series chains, choice-selected branches, one effect
 * faded against the dry signal, and an averaging mixer. Nodes that call other effects go through
 * processOnce, which hands them the block in prepared pieces and skips a node entered again
 * through a cycle. Parallel nodes and the mixer run their effects on private copies and write the
 * result back at the end, so each effect hears the same input. Choice callbacks only store
 * atomics, which the audio thread turns into gain ramps at its next piece. Preparing sizes the
 * copies and fixes the chain order, so it must come before processing.
 */
#include "framework/core/StudioNodes.h"

#include "framework/core/MacroChain.h"
#include "framework/core/PreparedBlocks.h"
#include "framework/identifiers/ChainIds.h"

namespace orvane
{
namespace
{
// At 48 kHz this is 4800 samples, so a branch being faded out keeps running for about ten blocks
// of 480 samples.
constexpr double branchFadeSeconds = 0.1;

/** Sets a buffer's size only when it differs (so a repeated prepare keeps its storage). */
void sizeBuffer (juce::AudioBuffer<float>& buffer, const juce::dsp::ProcessSpec& spec)
{
    const auto channels = static_cast<int> (spec.numChannels);
    const auto samples = static_cast<int> (spec.maximumBlockSize);
    // When the size already matches, the old samples stay in the buffer; users must overwrite or
    // clear it before reading.
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
        buffer.setSize (channels, samples, false, true, false);
}

/** Copies the block into the buffer; returns the copy viewed with the block's channels and length
    (at most the buffer's). */
juce::dsp::AudioBlock<float> copyIntoBuffer (juce::AudioBuffer<float>& buffer,
                                             const juce::dsp::AudioBlock<float>& block)
{
    juce::dsp::AudioBlock<float> whole (buffer);
    const auto channels = std::min (block.getNumChannels(), whole.getNumChannels());
    const auto samples = std::min (block.getNumSamples(), whole.getNumSamples());
    // The returned block is only a view into the buffer, valid until the buffer is resized.
    // Channels or samples beyond the buffer's size are left out of the copy.
    auto copy = whole.getSubsetChannelBlock (0, channels).getSubBlock (0, samples);
    copy.copyFrom (block);
    return copy;
}

/** Adds a copy into the block channel by channel over the shorter length. */
void addInto (juce::dsp::AudioBlock<float>& block, const juce::dsp::AudioBlock<float>& copy)
{
    const auto channels = std::min (block.getNumChannels(), copy.getNumChannels());
    const auto samples = std::min (block.getNumSamples(), copy.getNumSamples());
    block.getSubsetChannelBlock (0, channels)
        .getSubBlock (0, samples)
        .add (copy.getSubsetChannelBlock (0, channels).getSubBlock (0, samples));
}

// Returns null for a missing list or an index outside it; the nodes take null to mean that they
// are not bound to a choice.
juce::AudioParameterChoice* choiceAt (juce::Array<juce::AudioParameterChoice*>* choices, int index)
{
    if (choices == nullptr || !juce::isPositiveAndBelow (index, choices->size()))
        return nullptr;
    return choices->getUnchecked (index);
}

/** Marks a node as running for the scope; a node reached again while it runs (a cycle) is skipped. */
struct ReentryGuard
{
    // entered is initialised from the flag's old value before the body raises it. A nested guard
    // therefore sees entered false, and its destructor leaves the flag up for the outer call that
    // owns it.
    explicit ReentryGuard (bool& flagToUse) : flag (flagToUse), entered (!flagToUse) { flag = true; }
    ~ReentryGuard()
    {
        if (entered)
            flag = false;
    }
    bool& flag;
    const bool entered;
};

/** Runs fn (piece) over the prepared pieces of the block, unless the node is already running
    (processing is its flag): a node reached again through a cycle is skipped. */
template <typename Fn>
void processOnce (bool& processing, const juce::dsp::ProcessContextReplacing<float>& context,
                  const juce::dsp::ProcessSpec& spec, Fn&& fn)
{
    // One guard spans all pieces of the block. A skipped call leaves its block as it was, so the
    // cycle passes the signal on unchanged at that point.
    const ReentryGuard guard (processing);
    if (guard.entered)
        forEachPreparedPiece (context, spec, fn);
}

/** processOnce for a node with parameters of its own: each piece first updates them (and the
    on-state), and fn runs only while the node is on. */
template <typename Node, typename Fn>
void processSwitchedPieces (Node& node, bool& processing, const juce::dsp::ProcessContextReplacing<float>& context,
                            Fn&& fn)
{
    processOnce (processing, context, node.spec,
                 [&node, &fn] (const juce::dsp::ProcessContextReplacing<float>& piece)
                 {
                     // Runs even while the node is off, since this is where the on-state is
                     // refreshed; otherwise the node could not come back on. A piece met while off
                     // stays unprocessed.
                     node.updateParameters();
                     if (node.isOn)
                         fn (piece);
                 });
}
} // namespace

//==============================================================================
StudioNodeEffect::StudioNodeEffect (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
}

StudioNodeEffect::StudioNodeEffect (MacroChainEssentials& essentials) : MorphableEffect (essentials)
{
    effectTree.setProperty (ChainIds::Type, ChainIds::Node.toString(), nullptr);
    effectTree.setProperty (ChainIds::Text, ChainIds::Node.toString(), nullptr);
    effectType = ChainIds::Node.toString();
}

void StudioNodeEffect::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Calls no other node, so it needs no reentry guard.
    if (!passThrough)
        context.getOutputBlock().clear();
}

//==============================================================================
StudioChainEffect::StudioChainEffect (MacroChainEssentials& essentials, juce::ValueTree& element,
                                      const juce::OwnedArray<MorphableEffect>* effects)
    : MorphableEffect (essentials, element), effectList (effects)
{
}

void StudioChainEffect::readChainOrder()
{
    chainOrder = MacroChain::parseIndexList (effectTree.getProperty (ChainIds::ChainOrder).toString());
    const auto numEffects = effectList != nullptr ? effectList->size() : 0;
    // process indexes effectList without a null check and relies on this filter: a null list
    // counts as 0 effects, which removes every index. With 5 effects, the indices 0, 3 and 7
    // become 0 and 3, and only 0 if this node is itself number 3. Longer cycles are left to the
    // processing flag.
    chainOrder.erase (std::remove_if (chainOrder.begin(), chainOrder.end(),
                                      [this, numEffects] (int index) {
                                          return !juce::isPositiveAndBelow (index, numEffects) ||
                                                 (*effectList)[index] == this;
                                      }),
                      chainOrder.end());
}

void StudioChainEffect::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    dryWet.prepare (newSpec);
    readChainOrder();
}

void StudioChainEffect::reset()
{
    dryWet.reset();
}

void StudioChainEffect::updateParameters()
{
    // When no values can be read, the former mix stays in force. The result is kept in a variable
    // so that it lives until the mix has been read. The on-state is updated either way.
    if (const auto read = readPendingValues())
    {
        dryWet.setWetMixProportion (juce::jlimit (0.0f, 1.0f, readFloat (ChainIds::mix)));
    }
    updateOnState();
}

void StudioChainEffect::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    processSwitchedPieces (*this, processing, context,
                           [this] (const juce::dsp::ProcessContextReplacing<float>& piece)
                           {
                               auto& block = piece.getOutputBlock();
                               // Must come before the members, which overwrite the block in place.
                               dryWet.pushDrySamples (block);

                               // No lock is held while the members run: each member tries its own
                               // element as it reads its values, and the order is fixed at build.
                               for (const auto index : chainOrder)
                               {
                                   // The position in overrideIndices selects the call: with
                                   // overrideIndices 4 and 2, member 2 runs overrides[1]. If an
                                   // index is listed twice, the first entry counts.
                                   const auto overrideAt =
                                       std::find (overrideIndices.begin(), overrideIndices.end(), index);
                                   if (overrideAt != overrideIndices.end())
                                   {
                                       const auto position = static_cast<size_t> (overrideAt - overrideIndices.begin());
                                       if (position < overrides.size() && overrides[position])
                                           overrides[position]();
                                       // A listed member is skipped even when its override is
                                       // missing or empty; the signal then passes this place in
                                       // the chain unchanged.
                                       continue;
                                   }
                                   if (auto* member = (*effectList)[index])
                                       member->process (piece);
                               }
                               dryWet.mixWetSamples (block);
                           });
}

//==============================================================================
BranchSelector::BranchSelector() : branchBuffers (maxBranches), branchGains (maxBranches)
{
    for (auto& gain : branchGains)
        gain.setGainLinear (0.0f);
    dryGain.setGainLinear (0.0f);
}

void BranchSelector::syncTargets() noexcept
{
    // Read once, so all gains follow the same selection. At -1 no index matches and every gain
    // heads for 0. Setting a target that is already set does not restart a ramp, so this may run
    // for every piece.
    const auto selected = selectedBranch.load (std::memory_order_relaxed);
    for (size_t i = 0; i < branchGains.size(); ++i)
        branchGains[i].setGainLinear (static_cast<int> (i) == selected ? 1.0f : 0.0f);
    dryGain.setGainLinear (0.0f);
}

// Prepares only the copies and gains; the effects in branchEffects are not prepared here.
void BranchSelector::prepareBranches (const juce::dsp::ProcessSpec& spec)
{
    for (auto& buffer : branchBuffers)
        sizeBuffer (buffer, spec);

    // Targets must be set before the gains are reset, because reset jumps to the target: with
    // branch 2 selected the gains start at 0, 0, 1, 0 without a fade.
    syncTargets();
    auto prepareGain = [&spec] (juce::dsp::Gain<float>& gain)
    {
        gain.prepare (spec);
        gain.setRampDurationSeconds (branchFadeSeconds);
        gain.reset();
    };
    for (auto& gain : branchGains)
        prepareGain (gain);
    prepareGain (dryGain);
}

void BranchSelector::select (int index)
{
    // Any index outside 0 to 3 becomes -1. The gains themselves are left alone, as they belong to
    // the audio thread, which picks the value up in syncTargets.
    selectedBranch.store (juce::isPositiveAndBelow (index, maxBranches) ? index : -1);
}

void BranchSelector::processBranches (const juce::dsp::ProcessContextReplacing<float>& context)
{
    syncTargets();

    auto& block = context.getOutputBlock();
    std::array<juce::dsp::AudioBlock<float>, maxBranches> copies{};
    std::array<bool, maxBranches> running{};

    // Entries of branchEffects past the fourth have no buffer or gain and are ignored.
    const auto numBranches = std::min (branchEffects.size(), static_cast<size_t> (maxBranches));
    for (size_t j = 0; j < numBranches; ++j)
    {
        auto& gain = branchGains[j];
        // getGainLinear gives the target, not the momentary gain, so the smoothing test is what
        // keeps a branch running while it fades to 0. A null entry adds nothing.
        if (!(gain.getGainLinear() > 0.0f || gain.isSmoothing()) || branchEffects[j] == nullptr)
            continue;

        // The block still holds the input here, since the branches are added only after the loop.
        copies[j] = copyIntoBuffer (branchBuffers[j], block);
        juce::dsp::ProcessContextReplacing<float> copyContext (copies[j]);
        branchEffects[j]->process (copyContext);
        gain.process (copyContext);
        // Remembered rather than tested again below: the gain may finish its fade within this
        // piece, and a second test would then drop the last faded samples.
        running[j] = true;
    }

    // The input has been copied for the branches by now, so the block can be faded or cleared to
    // become the sum.
    if (dryGain.isSmoothing())
        dryGain.process (context);
    else
        block.clear();

    for (size_t j = 0; j < numBranches; ++j)
        if (running[j])
            addInto (block, copies[j]);
}

//==============================================================================
StudioParallelBuffer::StudioParallelBuffer (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    // Without a choice nothing is ever selected here, so the branch selector stays at -1 and the
    // node gives silence.
    choiceParameter = choiceAt (choices, readInt (ChainIds::ChoiceMacro));
    if (choiceParameter != nullptr)
    {
        choiceParameter->addListener (this);
        selectedIndex.store (choiceParameter->getIndex());
        branches.select (selectedIndex.load());
    }
}

void StudioParallelBuffer::parameterValueChanged (int, float)
{
    if (choiceParameter == nullptr)
        return;
    // The index is read from the parameter because the callback's float is a normalised value. The
    // exchange filters out repeated notifications of the same item.
    const auto index = choiceParameter->getIndex();
    if (selectedIndex.exchange (index) != index)
        branches.select (index);
}

void StudioParallelBuffer::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    branches.prepareBranches (newSpec);
}

void StudioParallelBuffer::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    processSwitchedPieces (*this, processing, context,
                           [this] (const juce::dsp::ProcessContextReplacing<float>& piece)
                           { branches.processBranches (piece); });
}

//==============================================================================
StudioSingleParallelBuffer::StudioSingleParallelBuffer (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    const auto index = readInt (ChainIds::index);
    choiceParameter = choiceAt (choices, readInt (ChainIds::ChoiceMacro));
    // Without a choice, heard keeps its initial true and the effect is always in the signal.
    if (choiceParameter != nullptr)
    {
        choiceParameter->addListener (this);
        activeIndex = index;
        // The choice's current position holds from the start, not only after its first change.
        heard.store (activeIndex == choiceParameter->getIndex());
    }
    // Current value and target are set together, so the node starts fully wet or fully dry instead
    // of fading in.
    wetGain.setCurrentAndTargetValue (wetTarget());
}

void StudioSingleParallelBuffer::parameterValueChanged (int, float)
{
    if (choiceParameter == nullptr)
        return;
    // Only the atomic is written, since this may run on another thread than process, which owns
    // the ramp and sets its target from heard.
    heard.store (activeIndex == choiceParameter->getIndex());
}

void StudioSingleParallelBuffer::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    sizeBuffer (buffer, newSpec);
    // Sets the ramp length, with 44100 standing in for a rate that is not positive. The next line
    // then drops any unfinished fade and jumps to the state the choice asks for now.
    wetGain.reset (newSpec.sampleRate > 0.0 ? newSpec.sampleRate : 44100.0, branchFadeSeconds);
    wetGain.setCurrentAndTargetValue (wetTarget());
}

void StudioSingleParallelBuffer::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // With no effect attached, the block passes dry.
    if (wrapped == nullptr)
        return;

    processOnce (processing, context, spec,
                 [this] (const juce::dsp::ProcessContextReplacing<float>& piece)
                 {
                     // An unchanged target leaves a running ramp alone. A new one starts from the
                     // current value: a switch back at 0.4 ramps from 0.4 to 0 over a full 0.1 s.
                     wetGain.setTargetValue (wetTarget());

                     // A silent effect is not run (as a parallel node skips its silent branches):
                     // the dry signal passes at gain 1.
                     if (! wetGain.isSmoothing() && ! (wetGain.getCurrentValue() > 0.0f))
                         return;

                     auto& block = piece.getOutputBlock();
                     // The effect works on the copy so that the block keeps the dry signal for the
                     // blend.
                     auto copy = copyIntoBuffer (buffer, block);
                     juce::dsp::ProcessContextReplacing<float> copyContext (copy);
                     wrapped->process (copyContext);

                     const auto channels = copy.getNumChannels();
                     const auto samples = copy.getNumSamples();
                     // A settled share of 0 has already returned above, so here it is 1 and the
                     // copy simply replaces the block.
                     if (! wetGain.isSmoothing())
                     {
                         block.getSubsetChannelBlock (0, channels).getSubBlock (0, samples).copyFrom (copy);
                         return;
                     }
                     // Wet and dry from the one ramp: they add up to 1 at every sample.
                     for (size_t i = 0; i < samples; ++i)
                     {
                         // Taken once per sample, outside the channel loop; taken per channel, a
                         // stereo ramp would run twice as fast and the two sides would differ. At
                         // 0.25 the output is 0.75 of the dry sample plus 0.25 of the effect's.
                         const auto wet = wetGain.getNextValue();
                         for (size_t ch = 0; ch < channels; ++ch)
                         {
                             auto& out = block.getChannelPointer (ch)[i];
                             out = out * (1.0f - wet) + copy.getChannelPointer (ch)[i] * wet;
                         }
                     }
                 });
}

//==============================================================================
StudioMixer::StudioMixer (MacroChainEssentials& essentials, juce::ValueTree& element)
    : MorphableEffect (essentials, element)
{
    // A provisional size, so that addInput has something to size its copies by before the first
    // prepare.
    spec = {44100.0, 4096, 2};
    sizeBuffers();
}

void StudioMixer::sizeBuffers()
{
    // Keeps inputBuffers parallel to inputs, as process uses one index for both.
    inputBuffers.resize (inputs.size());
    for (auto& buffer : inputBuffers)
        sizeBuffer (buffer, spec);
    sizeBuffer (sum, spec);
}

void StudioMixer::addInput (MorphableEffect* input)
{
    // Only the pointer is kept. Growing inputBuffers can move the buffers that process reads, so
    // this must not overlap with processing.
    inputs.push_back (input);
    sizeBuffers();
}

void StudioMixer::clearInputs()
{
    inputs.clear();
    inputBuffers.clear();
}

void StudioMixer::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    sizeBuffers();
    // The mixer reads no switch of its own: updateParameters is empty, so the state set here
    // holds.
    isOn = true;
}

void StudioMixer::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // While off, the block passes unchanged, unlike a mixer without inputs, which gives silence.
    if (!isOn)
        return;

    processOnce (
        processing, context, spec,
        [this] (const juce::dsp::ProcessContextReplacing<float>& piece)
        {
            auto& block = piece.getOutputBlock();
            juce::dsp::AudioBlock<float> sumBlock (sum);
            // Nothing is clamped here, so the piece must fit the size given to prepare.
            auto total =
                sumBlock.getSubsetChannelBlock (0, block.getNumChannels()).getSubBlock (0, block.getNumSamples());
            total.clear();

            // Null inputs count too: with 4 entries each one weighs 0.25. The test for an empty
            // list avoids a division by zero.
            const auto scale = inputs.empty() ? 0.0f : 1.0f / static_cast<float> (inputs.size());
            for (size_t i = 0; i < inputs.size(); ++i)
            {
                auto copy = copyIntoBuffer (inputBuffers[i], block);
                // A null entry still adds its untouched copy, that is, the dry signal.
                if (inputs[i] != nullptr)
                {
                    juce::dsp::ProcessContextReplacing<float> copyContext (copy);
                    inputs[i]->process (copyContext);
                }
                total.addProductOf (copy, scale);
            }
            // Written back only now, because every input had to copy the original block first.
            block.copyFrom (total);
        });
}
} // namespace orvane
