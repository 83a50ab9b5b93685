#pragma once

// The effect classes of this family, for the effect factory. One include per class.

#include "framework/effects/convolution/MorphConvolution.h"
#include "framework/effects/convolution/MorphMultiConvo.h"
#include "framework/effects/convolution/MorphMultiConvoSC.h"
