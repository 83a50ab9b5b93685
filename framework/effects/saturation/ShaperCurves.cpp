#include "framework/effects/saturation/ShaperCurves.h"

namespace orvane::waveshapers
{
namespace
{
template <typename Curve>
void applyToBlock (float* samples, int n, Curve curve) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] = curve (samples[i]);
}

void applyShaper (float* samples, int n, int index) noexcept
{
    switch (index)
    {
        case 0: applyToBlock (samples, n, fexp2); break;
        case 1: applyToBlock (samples, n, exp2Shape); break;
        case 2: applyToBlock (samples, n, signedSquare); break;
        case 3: applyToBlock (samples, n, cube); break;
        case 4: applyToBlock (samples, n, halfClip); break;
        case 5: applyToBlock (samples, n, halfWave); break;
        case 6: applyToBlock (samples, n, fullWave); break;
        case 7: applyToBlock (samples, n, square); break;
        case 8: applyToBlock (samples, n, absSqrt); break;
        default: break;
    }
}

void applyClipper (float* samples, int n, int index, float k, float c) noexcept
{
    switch (index)
    {
        case 0: applyToBlock (samples, n, [k, c] (float x) { return tanhClip (x, k, c); }); break;
        case 1: applyToBlock (samples, n, [k, c] (float x) { return atanClip (x, k, c); }); break;
        case 2: applyToBlock (samples, n, [k, c] (float x) { return sigmoidClip (x, k, c); }); break;
        case 3: applyToBlock (samples, n, [k, c] (float x) { return fexpClip (x, k, c); }); break;
        default: break;
    }
}
} // namespace

void shapeBlock (float* samples, int n, int shaperIndex, int clipperIndex, float k, float c) noexcept
{
    applyShaper (samples, n, shaperIndex);
    applyClipper (samples, n, clipperIndex, k, c);

    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}
} // namespace orvane::waveshapers
