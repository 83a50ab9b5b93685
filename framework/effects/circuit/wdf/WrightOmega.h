#pragma once

#include <cmath>

namespace orvane::wdft
{
/** The Wright omega function: the solution w of w + ln w = x (so omega(x) = W0 (e^x)).
    A piecewise starting value (e^x far left, a Taylor polynomial about 0, the asymptote x - ln x
    on the right) refined by two steps of Fritsch's iteration (F. N. Fritsch, R. E. Shafer,
    W. P. Crowley, "Solution of the transcendental equation w e^w = x", CACM 16(2), 1973), which
    converges cubically: relative error below 1e-10 for every finite x. Real time safe. */
inline double wrightOmega (double x) noexcept
{
    double w;
    if (x < -2.0)
        w = std::exp (x);
    else if (x < 1.0)
        w = 0.5671432904097838 + x * (0.3618962566348892 + x * 0.0736788);
    else
        w = x - std::log (x);

    if (w <= 0.0) // e^x underflowed: omega is e^x to double precision
        return w;

    for (int step = 0; step < 2; ++step)
    {
        const auto z = x - w - std::log (w);
        const auto q = 2.0 * (1.0 + w) * (1.0 + w + (2.0 / 3.0) * z);
        w *= 1.0 + (z / (1.0 + w)) * (q - z) / (q - 2.0 * z);
    }
    return w;
}
} // namespace orvane::wdft
