#pragma once

// The effect classes of this family, for the effect factory. One include per class.
#include "framework/effects/modulation/MorphChorus.h"
#include "framework/effects/modulation/MorphPhaser.h"
#include "framework/effects/modulation/MorphTremolo.h"
