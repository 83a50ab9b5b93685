#include "framework/effects/layer/VantrelEffectBase.h"

#include <cmath>
#include <limits>

namespace orvane
{
namespace
{
float toFloat (double number) noexcept
{
    constexpr auto highest = static_cast<double> (std::numeric_limits<float>::max());
    return static_cast<float> (juce::jlimit (-highest, highest, number));
}
} // namespace

VantrelEffectBase::VantrelEffectBase (LayerEffectOwner* ownerToUse, void* slot, const std::atomic<bool>* bypass)
    : processorSlot (slot), bypassFlag (bypass), owner (ownerToUse)
{
    // A host may build the instance on a thread of its own while the plug-in's message thread runs
    // the timers: a tick can then come while the derived effect's constructor is still running.
    // That is benign: the tick only takes driftRequested, which nothing raises before the first
    // block, so it reaches no override and no state of the derived effect (ThreadSanitizer still
    // sees the derived constructor write the object's vptr under it: tools/tsan.supp).
    startTimer (driftPollMilliseconds);
}

VantrelEffectBase::~VantrelEffectBase()
{
    stopDriftSteps();
    driftIntervalValue.removeListener (this);
    driftMinValue.removeListener (this);
    driftMaxValue.removeListener (this);
}

void VantrelEffectBase::stopDriftSteps()
{
    stopTimer();
    driftRequested.store (false);
    cancelPendingUpdate();
}

void VantrelEffectBase::timerCallback()
{
    if (driftRequested.exchange (false))
        handleAsyncUpdate();
}

void VantrelEffectBase::parameterValueChanged (int, float) {}

void VantrelEffectBase::parameterGestureChanged (int, bool) {}

void VantrelEffectBase::bindDriftValues (LayerEffectOwner::LayerKind kind)
{
    if (owner == nullptr)
        return;

    driftIntervalValue.addListener (this);
    driftMinValue.addListener (this);
    driftMaxValue.addListener (this);

    auto& values = owner->getDriftValues (kind);
    driftIntervalValue.referTo (values.interval);
    driftMinValue.referTo (values.minimum);
    driftMaxValue.referTo (values.maximum);
}

void VantrelEffectBase::valueChanged (juce::Value& changed)
{
    const auto number = static_cast<double> (changed.getValue());
    if (!std::isfinite (number))
        return;

    if (changed.refersToSameSourceAs (driftIntervalValue))
    {
        constexpr auto lowest = static_cast<double> (std::numeric_limits<int>::min());
        constexpr auto highest = static_cast<double> (std::numeric_limits<int>::max());
        driftInterval.store (static_cast<int> (juce::jlimit (lowest, highest, number)));
    }
    else if (changed.refersToSameSourceAs (driftMinValue))
    {
        driftMin.store (toFloat (number));
    }
    else if (changed.refersToSameSourceAs (driftMaxValue))
    {
        driftMax.store (toFloat (number));
    }
}
} // namespace orvane
