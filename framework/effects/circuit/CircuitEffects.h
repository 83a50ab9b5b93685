#pragma once

// The effect classes of this family, for the effect factory. One include per class.
#include "framework/effects/circuit/MorphCurrentDivider.h"
#include "framework/effects/circuit/MorphDiodeClipper.h"
#include "framework/effects/circuit/MorphHatResonator.h"
#include "framework/effects/circuit/MorphOutputFilter.h"
#include "framework/effects/circuit/MorphRederidor.h"
#include "framework/effects/circuit/MorphSallenKey.h"
#include "framework/effects/circuit/MorphSnareResonator.h"
#include "framework/effects/circuit/MorphVoltageDivider.h"
