#pragma once

// The whole wave-digital-filter layer: elements, adaptors, roots and R-type junctions.
#include "framework/effects/circuit/wdf/RtypeNetwork.h"
#include "framework/effects/circuit/wdf/WdfAdaptors.h"
#include "framework/effects/circuit/wdf/WdfBase.h"
#include "framework/effects/circuit/wdf/WdfElements.h"
#include "framework/effects/circuit/wdf/WdfRoots.h"
#include "framework/effects/circuit/wdf/WdfRtype.h"
#include "framework/effects/circuit/wdf/WrightOmega.h"
