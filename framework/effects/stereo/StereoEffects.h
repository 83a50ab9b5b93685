#pragma once

// The effect classes of this family, for the effect factory. One include per class.
#include "framework/effects/stereo/MorphGain.h"
#include "framework/effects/stereo/MorphMidSide.h"
#include "framework/effects/stereo/MorphMidSideGain.h"
#include "framework/effects/stereo/MorphMidSideSplit.h"
#include "framework/effects/stereo/MorphPellomWidth.h"
#include "framework/effects/stereo/MorphWidth.h"
