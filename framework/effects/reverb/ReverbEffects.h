#pragma once

// The effect classes of this family, for the effect factory. One include per class.
#include "framework/effects/reverb/MorphDevadara.h"
#include "framework/effects/reverb/MorphReverb.h"
