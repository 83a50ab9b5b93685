#pragma once

namespace orvane::filters::stereo
{
/** One section for a stereo pass: every coefficient twice and the two channels' states side by side, so
    that each line of the recursion is one operation on a pair (the compiler turns the two-element loops
    into single vector instructions). */
struct alignas (16) StereoSection
{
    double b0[2], b1[2], b2[2], a1[2], a2[2];
    double s1[2], s2[2];
};

/** Whether this processor runs the fused cascade (it has AVX2 and FMA). */
bool fusedCascadeAvailable() noexcept;

/** The stereo cascade with multiply-adds: per section y = b0 x + s1 in one multiply-add, s1 = (b1 x + s2)
    - a1 y and s2 = b2 x - a2 y, each a multiply-add on a product or sum that is ready before y is, so the
    recursion through a section's state is two operations long instead of four. Only where
    fusedCascadeAvailable(). */
void processStereoCascadeFused (StereoSection* sections, int numStages, float* left, float* right,
                                int numSamples) noexcept;
} // namespace orvane::filters::stereo
