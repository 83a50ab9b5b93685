#pragma once

// The effect classes of this family, for the effect factory. One include per class.
#include "framework/effects/filters/MorphEQ.h"
#include "framework/effects/filters/MorphHighShelf.h"
#include "framework/effects/filters/MorphLadder.h"
#include "framework/effects/filters/MorphLowShelf.h"
#include "framework/effects/filters/MorphPeakIIR.h"
#include "framework/effects/filters/MorphTPTHighpass.h"
#include "framework/effects/filters/MorphTPTLowpass.h"
