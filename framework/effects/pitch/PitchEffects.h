#pragma once

// The effect classes of this family, for the effect factory. One include per class.
#include "framework/effects/pitch/MorphGilmot.h"
#include "framework/effects/pitch/MorphGilmotHarmony.h"
#include "framework/effects/pitch/MorphPellomTune.h"
#include "framework/effects/pitch/MorphRERAZ.h"
