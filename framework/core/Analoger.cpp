/*
 * Lets effect parameters wander by small random steps and keeps a block clock that can pace them.
 * Property changes in the element's tree recompute the period, while the audio thread advances the
 * counter, so both numbers are atomics. A step request crosses threads as a flag, and the result
 * comes back through the effect's tree and a second flag.
 */
#include "framework/core/Analoger.h"

#include "framework/identifiers/ChainIds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orvane
{
Analoger::Analoger (juce::ValueTree analogerElement) : element (std::move (analogerElement))
{
    readPeriod();
    element.addListener (this);
}

Analoger::~Analoger()
{
    element.removeListener (this);
}

void Analoger::advanceBlock() noexcept
{
    auto next = blockCounter.load (std::memory_order_relaxed) + 1;
    // Testing with >= also covers a period shortened below the running count: at count 80 with the
    // period cut to 10, the next block wraps to 0.
    if (next >= periodBlocks.load (std::memory_order_relaxed))
        next = 0;
    blockCounter.store (next, std::memory_order_relaxed);
}

void Analoger::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    readPeriod();
}

void Analoger::readPeriod()
{
    // Worked out wide, so a speed near the int range's end gives the longest or shortest period.
    const auto speed = static_cast<juce::int64> (static_cast<int> (element.getProperty (ChainIds::speed)));
    // Speed 30 gives 70 blocks; speed 100 or more gives 1, so the counter stays at 0.
    periodBlocks.store (static_cast<int> (juce::jlimit<juce::int64> (1, std::numeric_limits<int>::max(), 100 - speed)));
}

AnalogerHelper::AnalogerHelper (Analoger* source, const juce::ValueTree& parameterElement,
                                EngineLock* lockOfEffect)
    : effectLock (lockOfEffect), effectElement (parameterElement.getParent()), attribute (parameterElement.getType()),
      analoger (source)
{
    std::vector<float> values;
    for (const auto& morph : parameterElement)
        values.push_back (static_cast<float> (static_cast<double> (morph.getProperty (ChainIds::Val))));

    // A NaN would break the ordering std::sort relies on, and an infinity would make the step
    // infinite.
    values.erase (std::remove_if (values.begin(), values.end(), [] (float v) { return !std::isfinite (v); }),
                  values.end());

    if (!values.empty())
    {
        std::sort (values.begin(), values.end());
        minimum = values.front();
        maximum = values.back();
        step = (maximum - minimum) * 0.01f;
        hasRange = true;
    }
}

AnalogerHelper::~AnalogerHelper()
{
    cancelPendingUpdate();
}

void AnalogerHelper::serviceRequest()
{
    auto expected = true;
    // The flag is cleared before the step runs, so a request arriving during it is kept for the
    // next call.
    if (stepRequested.compare_exchange_strong (expected, false))
        handleAsyncUpdate();
}

void AnalogerHelper::handleAsyncUpdate()
{
    if (!canStep() || !effectElement.isValid())
        return;

    auto v = static_cast<float> (static_cast<double> (effectElement.getProperty (attribute)));
    if (!std::isfinite (v))
        v = minimum;

    juce::Random random; // seeded afresh for every step
    const auto r = random.nextFloat();
    const auto candidate = r >= 0.5f ? v - step : v + step;
    // With a range of 0 to 10 the step is 0.1, so 9.95 moving up gives 10.05 and is held at 10.
    const auto newValue = candidate < minimum ? minimum : std::min (candidate, maximum);

    EngineLock unshared;
    const EngineLock::ScopedLockType sl (effectLock != nullptr ? *effectLock : unshared);
    effectElement.setProperty (attribute, newValue, nullptr);
    stepDone.store (true);
}
} // namespace orvane
