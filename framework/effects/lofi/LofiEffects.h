#pragma once

// The effect classes of this family, for the effect factory. One include per class.
#include "framework/effects/lofi/MorphBitcrusher.h"
#include "framework/effects/lofi/MorphChew.h"
#include "framework/effects/lofi/MorphNoise.h"
#include "framework/effects/lofi/MorphWowFlutter.h"
