#pragma once

#include "framework/core/EngineLock.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>

namespace orvane
{
/** One analog drift source: an "Analoger" element of the view tree's "Analogers". Effects whose
    parameter elements name it (their "Analoger" attribute, 1-based) let those parameters wander.

    It also carries a block clock for chains whose drift steps are paced by the source: the owner
    calls advanceBlock() once per processed block and the bound parameters step each time the
    counter wraps to 0. The period in blocks is 100 minus the element's "speed" (at least 1). */
class Analoger : public juce::ValueTree::Listener
{
public:
    explicit Analoger (juce::ValueTree analogerElement);
    ~Analoger() override;

    /** Advances the block counter by one, wrapping to 0 at the period. Audio thread. */
    void advanceBlock() noexcept;
    /** True while the block counter stands at 0 (a step is due in paced chains). Any thread. */
    bool isAtStep() const noexcept { return blockCounter.load (std::memory_order_relaxed) == 0; }
    /** The period in blocks. */
    int getPeriodBlocks() const noexcept { return periodBlocks.load (std::memory_order_relaxed); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}

    juce::ValueTree element;

private:
    void readPeriod();

    std::atomic<int> blockCounter{0};
    std::atomic<int> periodBlocks{100};

    JUCE_DECLARE_NON_COPYABLE (Analoger)
};

/** The drift of one effect parameter: an unbiased random walk in steps of 1 % of the range of the
    parameter's "Morph" values, held inside that range. The owning effect asks for a step from the
    audio thread (at most one per block) by raising a flag, which allocates nothing and never
    blocks; the chain's drift pump runs the requested step on the message thread (as does
    triggerAsyncUpdate from a message-thread caller). The step writes the new value into the effect
    element's attribute under the effect's lock and raises stepDone, which the effect consumes. */
class AnalogerHelper : public juce::AsyncUpdater
{
public:
    /** source may be null (the parameter's index named no drift source: the helper never steps).
        parameterElement is the parameter's child of the effect element. */
    AnalogerHelper (Analoger* source, const juce::ValueTree& parameterElement, EngineLock* lockOfEffect);
    ~AnalogerHelper() override;

    /** One drift step. Message thread. */
    void handleAsyncUpdate() override;

    /** Asks for one step; requests made before it ran count once. Any thread; lock- and allocation-free. */
    void requestStep() noexcept { stepRequested.store (true, std::memory_order_relaxed); }
    /** Runs the step asked for, if any. Message thread. */
    void serviceRequest();

    /** False when the parameter has no "Morph" values or no drift source: it never moves. */
    bool canStep() const noexcept { return analoger != nullptr && hasRange; }

    std::atomic<bool> stepDone{false};
    std::atomic<bool> stepRequested{false};
    EngineLock* effectLock = nullptr;
    juce::ValueTree effectElement; // the tree holding the drifting attribute
    juce::Identifier attribute;    // the attribute's name (the parameter's tag)
    Analoger* analoger = nullptr;
    float minimum = 0.0f, maximum = 0.0f, step = 0.0f;

private:
    bool hasRange = false;

    JUCE_DECLARE_NON_COPYABLE (AnalogerHelper)
};
} // namespace orvane
