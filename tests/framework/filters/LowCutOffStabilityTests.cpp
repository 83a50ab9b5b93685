#include "framework/effects/dynamics/DynamicEqBand.h"
#include "framework/effects/filters/Biquad.h"
#include "framework/effects/lofi/WowFlutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

using namespace orvane;

namespace
{
constexpr double hostRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };

/** The larger pole radius of 1 + a1 z^-1 + a2 z^-2, from the coefficients as stored in the type the
    filter runs in (whatever rounding that type gave them), worked out in long double. */
template <typename Coefficient>
long double poleRadius (Coefficient a1, Coefficient a2)
{
    const auto p = static_cast<long double> (a1), q = static_cast<long double> (a2);
    const auto root = std::sqrt (std::complex<long double> (p * p - 4.0L * q));
    return std::max (std::abs ((-p + root) / 2.0L), std::abs ((-p - root) / 2.0L));
}

/** One filter as the family runs it: its sections' pole radii and a fresh copy's sample step. */
struct RunningFilter
{
    std::vector<long double> radii;
    std::function<float (float)> step;
};

struct Design
{
    std::string name;
    std::function<RunningFilter (double rate)> make;
};

template <typename Section>
RunningFilter fromSection (const Section& section)
{
    auto copy = std::make_shared<Section> (section);
    copy->s1 = copy->s2 = 0;
    return { { poleRadius (section.a1, section.a2) }, [copy] (float x) {
                copy->process (&x, 1);
                return x;
            } };
}

RunningFilter fromCoefficients (const filters::BiquadCoefficients& c)
{
    auto state = std::make_shared<filters::BiquadState>();
    return { { poleRadius (c.a1, c.a2) }, [c, state] (float x) {
                return static_cast<float> (filters::processBiquad (c, *state, static_cast<double> (x)));
            } };
}

std::vector<Design> familyDesigns()
{
    std::vector<Design> designs;
    designs.push_back ({ "tape wobble drift low-pass (10 Hz)", [] (double rate) {
                            DriftGenerator drift;
                            drift.prepare (rate, 64, 2);
                            return fromSection (drift.getLowPass());
                        } });
    designs.push_back ({ "tape 15 Hz high-pass (both sections)", [] (double rate) {
                            auto filter = std::make_shared<ButterworthHighPass>();
                            filter->setHighPass (static_cast<float> (rate), 15.0f);
                            RunningFilter running;
                            for (const auto& section : filter->sections)
                                running.radii.push_back (poleRadius (section.a1, section.a2));
                            running.step = [filter] (float x) {
                                filter->process (&x, 1);
                                return x;
                            };
                            return running;
                        } });
    for (const auto hz : { 2.0f, 20.0f })
        designs.push_back ({ "dynamic equaliser key band-pass (" + std::to_string (static_cast<int> (hz)) + " Hz)",
                             [hz] (double rate) { return fromCoefficients (dynamics::DynamicEqBand::designKey (rate, hz)); } });

    // The family's biquad designs: cuts, shelves and peaks at the lowest frequencies they take (the 2 Hz
    // floor, DC blockers and rumble cuts), up to the sharpest 18th-order Butterworth section; peaks,
    // shelves and cuts near the top of the band (held at 0.49 of the rate).
    const auto sharpest = filters::design::butterworth18SectionQ (8);
    for (const auto hz : { 2.0f, 10.0f, 30.0f })
        for (const auto q : { 0.5f, 0.7071f, sharpest })
        {
            if (hz < 10.0f && q > 1.0f)
                continue; // a resonant section at the floor only lengthens the run
            const auto label = " (" + std::to_string (static_cast<int> (hz)) + " Hz, Q " + std::to_string (q) + ")";
            designs.push_back ({ "biquad high-pass" + label,
                                 [hz, q] (double rate) { return fromCoefficients (filters::design::highPass (rate, hz, q)); } });
            designs.push_back ({ "biquad low-pass" + label,
                                 [hz, q] (double rate) { return fromCoefficients (filters::design::lowPass (rate, hz, q)); } });
            designs.push_back ({ "biquad low shelf +12 dB" + label, [hz, q] (double rate) {
                                    return fromCoefficients (filters::design::lowShelf (rate, hz, q, 4.0f));
                                } });
            designs.push_back ({ "biquad peak -24 dB" + label, [hz, q] (double rate) {
                                    return fromCoefficients (filters::design::peak (rate, hz, q, 0.063f));
                                } });
        }
    for (const auto hz : { 20000.0f, 1.0e6f })
        for (const auto q : { 0.5f, 10.0f })
        {
            const auto label = " (" + std::to_string (static_cast<int> (hz)) + " Hz, Q " + std::to_string (q) + ")";
            designs.push_back ({ "biquad high shelf -12 dB" + label, [hz, q] (double rate) {
                                    return fromCoefficients (filters::design::highShelf (rate, hz, q, 0.25f));
                                } });
            designs.push_back ({ "biquad peak +12 dB" + label,
                                 [hz, q] (double rate) { return fromCoefficients (filters::design::peak (rate, hz, q, 4.0f)); } });
            designs.push_back ({ "biquad low-pass" + label,
                                 [hz, q] (double rate) { return fromCoefficients (filters::design::lowPass (rate, hz, q)); } });
        }
    return designs;
}
} // namespace

// Every design with a cut-off low against the rate (or near its top), at every rate a host runs at:
// each section's poles, from its coefficients as rounded to the type it runs in, lie inside the unit
// circle, and the filter's impulse response, run as the family runs it, dies away (its last tenth at
// least 80 dB below its peak, never non-finite).
TEST (LowCutOffStability, EveryDesignsPolesLieInsideTheUnitCircleAndItsImpulseResponseDecaysAtEveryRate)
{
    for (const auto& design : familyDesigns())
        for (const auto rate : hostRates)
        {
            SCOPED_TRACE (design.name + " at " + std::to_string (static_cast<int> (rate)) + " Hz");
            const auto filter = design.make (rate);

            long double largest = 0.0L;
            for (const auto radius : filter.radii)
                largest = std::max (largest, radius);
            EXPECT_LT (largest, 1.0L) << "a pole at radius 1 + " << static_cast<double> (largest - 1.0L);

            // Long enough for the slowest pole (if inside) to fall by e^-16, at most a minute; a second
            // where it is not.
            const auto seconds = static_cast<long double> (rate);
            const auto length = static_cast<int> (largest < 1.0L ? std::min (16.0L / (1.0L - largest), 60.0L * seconds) : seconds);
            const auto tailFrom = length - length / 10;
            double peak = 0.0, tailPeak = 0.0;
            bool finite = true;
            for (int i = 0; i < length; ++i)
            {
                const auto y = static_cast<double> (filter.step (i == 0 ? 1.0f : 0.0f));
                finite = finite && std::isfinite (y);
                peak = std::max (peak, std::abs (y));
                if (i >= tailFrom)
                    tailPeak = std::max (tailPeak, std::abs (y));
            }
            EXPECT_TRUE (finite);
            EXPECT_LE (tailPeak, 1.0e-4 * peak) << "the impulse response's last tenth of " << length << " samples peaks at "
                                                << tailPeak << " against " << peak;
        }
}
