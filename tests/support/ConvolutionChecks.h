#pragma once

#include "framework/effects/convolution/MorphConvolution.h"

#include <initializer_list>

namespace orvane::test
{
/** True when each chain effect at these indices is a convolution holding its decoded response,
    and each that is on and running has taken it over (a response of 1000 samples or more; a
    convolution takes a new response over only while it runs, so one that is off or resting
    holds it until it runs again). */
template <typename Instance>
bool convolutionsHoldTheirResponses (Instance& instance, std::initializer_list<int> indices)
{
    for (const auto index : indices)
    {
        auto* effect = dynamic_cast<MorphConvolution*> (instance.plugin().chain->getEffect (index));
        if (effect == nullptr || !effect->processor.getEngine().hasResponse())
            return false;
        if (effect->isOn && effect->processingEnabled.load() &&
            effect->processor.getEngine().getCurrentResponseSize() < 1000)
            return false;
    }
    return true;
}
} // namespace orvane::test
