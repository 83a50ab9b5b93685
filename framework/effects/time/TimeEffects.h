#pragma once

// The effect classes of this family, for the effect factory. One include per class.
#include "framework/effects/time/MorphDelay.h"
#include "framework/effects/time/MorphPreDelay.h"
