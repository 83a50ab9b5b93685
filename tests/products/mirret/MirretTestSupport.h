#pragma once

#include "MirretProcessor.h"

#include "tests/support/ProductInstance.h"

namespace mirret::test
{
/** A processor of the product with its parameters reachable by id. */
using Instance = orvane::test::ProductInstance<AudioPluginAudioProcessor>;

constexpr double rate = Instance::rate;
constexpr int block = Instance::block;
} // namespace mirret::test
