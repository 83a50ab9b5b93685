#pragma once

// The effect classes of this family, for the effect factory. One include per class.
#include "framework/effects/dynamics/MorphBrumoLimiter.h"
#include "framework/effects/dynamics/MorphCompSC.h"
#include "framework/effects/dynamics/MorphCompressor.h"
#include "framework/effects/dynamics/MorphDeEsser.h"
#include "framework/effects/dynamics/MorphDeEsserBand.h"
#include "framework/effects/dynamics/MorphDynamicEq.h"
#include "framework/effects/dynamics/MorphGate.h"
#include "framework/effects/dynamics/MorphGateSC.h"
#include "framework/effects/dynamics/MorphHardClipper.h"
#include "framework/effects/dynamics/MorphJuceLimiter.h"
