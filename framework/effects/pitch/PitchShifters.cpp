/*
 * Shifts pitch by adding up windowed grains read from a ring of recent input. Long blocks are cut
 * into pieces of at most maxPiece samples; each piece stores its input, clears the output, adds
 * grains already playing and then starts those that fall due. One shifter spaces grains by a fixed
 * hop and aligns them by a similarity search, while the other two space them by the output period
 * and cut them to the input period. All of them take ratio, periods and voicing from the shared
 * tune object, which must be set before processing.
 */
#include "framework/effects/pitch/PitchShifters.h"

#include <algorithm>
#include <cmath>

// Grains are rendered per output sample through a 16-tap kernel per channel. The taps run as four
// float lanes (lane j sums taps j, j + 4, j + 8, j + 12 in that order, then (0 + 1) + (2 + 3)), the
// same operations in the same order as the scalar form, so the output is bit-identical. On
// processors with AVX2 a second copy of the grain loop, chosen once at load time, runs the same lanes
// with three-operand instructions. Neither copy has FMA.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
 #define ORVANE_GRAIN_LOOP_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ORVANE_GRAIN_LOOP_CLONES
#endif

namespace orvane::gilmot
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double pi = 3.1415926535897932384626433832795;
constexpr float minimumPeriod = 2.0f;

/** Keeps a ratio finite and within what a grain can read (it consumes at most 7 samples per output). */
double safeRatio (double r) noexcept
{
    // Tested first because clamping would let NaN through; an infinite ratio also becomes 1 here.
    if (!std::isfinite (r))
        return 1.0;
    return std::clamp (r, 0.125, 4.0);
}

// The lower bound keeps grain spacing above zero, without which the loops that step by a period
// would not end. Zero and negative periods become 2, non-finite ones 256.
float safePeriod (float period) noexcept
{
    return std::isfinite (period) ? std::max (period, minimumPeriod) : 256.0f;
}
} // namespace

//==============================================================================
bool tuneinfo::updatePitch (int) noexcept
{
    return false;
}

// Bits 0 to 11 of the mask stand for the pitch classes, and an empty mask allows every note. Note
// 69 tests bit 9; the second modulo makes negative notes work, so -1 tests bit 11.
bool noteAllowed (int noteMask, int note) noexcept
{
    if ((noteMask & 0xfff) == 0)
        return true;
    const int pitchClass = ((note % 12) + 12) % 12;
    return ((noteMask >> pitchClass) & 1) != 0;
}

//==============================================================================
const sinctable& sinctable::get()
{
    static const sinctable table = []
    {
        sinctable t;
        for (int r = 0; r < rows; ++r)
        {
            for (int k = 0; k < taps; ++k)
            {
                // Row r holds the kernel for a read r/256 of a sample past tap 7. At row 128 the
                // taps 7 and 8 lie at -0.5 and 0.5, evenly around the read point.
                const double x = static_cast<double> (k) - 7.0 - static_cast<double> (r) / 256.0;
                const double u = 0.935 * x;
                // The centre tap of row 0 would be 0/0, so its limit of 1 is used.
                const double sinc = u == 0.0 ? 1.0 : std::sin (pi * u) / (pi * u);
                const double q = twoPi * (x + 8.5) / 17.0;
                // The four cosine terms add up to 1 at x = 0, so the window leaves the centre of
                // the kernel at full height.
                const double w = 0.347812351329 - 0.479308096071 * std::cos (q) + 0.156372206796 * std::cos (2.0 * q) -
                                 0.016507345805 * std::cos (3.0 * q);
                t.values[(size_t)(r * taps + k)] = static_cast<float> (sinc * w);
            }
        }
        return t;
    }();
    return table;
}

//==============================================================================
void grainwindow::start (double newLength, float peak, double phase) noexcept
{
    length = std::max (newLength, 1.0);
    step = twoPi / length;
    angle = twoPi * (phase - 1.0) / length;
    // Two neighbouring cosines and 2 cos(step) are all the recurrence cos(a + step) = 2 cos(step)
    // cos(a) - cos(a - step) needs, which spares a cosine call per sample.
    cosCurrent = std::cos (angle);
    cosPrevious = std::cos (angle - step);
    twoCosStep = 2.0 * std::cos (step);
    halfPeak = 0.5f * peak;
    remaining = static_cast<int> (length - phase);
}

void grainwindow::compress (double samples) noexcept
{
    // A finished window has no fraction left, and dividing by it below would fail.
    if (remaining <= 0 || samples <= 0.0)
        return;

    const double fractionLeft = static_cast<double> (remaining) / length;
    // Rescales the window so that its unplayed part fits the given samples. With 200 of 400
    // samples left and a limit of 120, the length becomes 240 and its remaining half lasts 120.
    // The angle is not touched, so the curve continues from where it stands.
    length = samples / fractionLeft;
    step = twoPi / length;
    cosCurrent = std::cos (angle);
    cosPrevious = std::cos (angle - step);
    twoCosStep = 2.0 * std::cos (step);
    remaining = static_cast<int> (samples);
}

//==============================================================================
void grain::setReadRatio (double newRatio) noexcept
{
    readRatio = safeRatio (newRatio);
    // The phase is fixed point with 25 fraction bits, so a ratio of 1.5 steps by 50331648. The
    // ratio limit of 4 keeps the step at 2^27 or less.
    phaseStep = static_cast<std::uint32_t> (readRatio * 33554432.0);
    // Faster reading lowers the level, for example to 0.5 at ratio 2; ratios up to 1 stay at full
    // gain.
    gainTarget = static_cast<float> (std::min (1.0, 1.0 / readRatio));
}

//==============================================================================
pitchcommon::pitchcommon() : kernel (sinctable::get())
{
    // The extra samples past the ring's end repeat its beginning, so a kernel read that starts
    // near the end needs no wrapping.
    for (auto& ring : rings)
        ring.assign ((size_t)(ringSize + mirrorSize), 0.0f);
    // The qualified name states that the base version runs: the derived part does not exist yet
    // during this constructor.
    pitchcommon::setSampleRate (44100.0f);
}

void pitchcommon::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0f && std::isfinite (newSampleRate) ? newSampleRate : 44100.0f;
    // Grain size follows the octave of the sample rate, to keep its duration in a similar range.
    // 44100 and 48000 both give octave 15, so 1024 samples and a hop of 256; 96000 gives 2048 and
    // 512.
    const int octave = std::clamp (static_cast<int> (std::floor (std::log2 (sampleRate))), 14, 18);
    grainSize = 1 << (octave - 5);
    hop = grainSize / 4;
    writePos = 0;
    readLimit = 0;
    nextSlot = 0;
    stopGrains (grains);
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);
}

void pitchcommon::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const int count = std::min (maxPiece, n - done);
        const float* in[2] = {inL + done, inR + done};
        float* out[2] = {outL + done, outR + done};
        processPiece (in, out, 2, count);
        done += count;
    }
}

void pitchcommon::processMono (const float* in, float* out, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const int count = std::min (maxPiece, n - done);
        const float* ins[1] = {in + done};
        float* outs[1] = {out + done};
        processPiece (ins, outs, 1, count);
        done += count;
    }
}

void pitchcommon::beginPiece (const float* const* in, float* const* out, int channels, int n) noexcept
{
    // Taken before the write position moves, so the limit lies 16 samples behind the first sample
    // of this piece.
    readLimit = (writePos - 16) & ringMask;
    // Input has to be stored before the output is cleared, because the two may be the same memory.
    writeRings (in, channels, n);
    for (int c = 0; c < channels; ++c)
        std::fill (out[c], out[c] + n, 0.0f);
}

void pitchcommon::writeRings (const float* const* in, int channels, int n) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        float* ring = rings[(size_t)c].data();
        const float* src = in[c];
        for (int i = 0; i < n; ++i)
        {
            const int p = (writePos + i) & ringMask;
            // A NaN or infinity stored here would spoil every grain that reads across it, so it is
            // stored as silence.
            const float x = std::isfinite (src[i]) ? src[i] : 0.0f;
            ring[p] = x;
            if (p < mirrorSize)
                ring[p + ringSize] = x;
        }
    }
    // Moved after the channel loop, so that all channels write to the same positions.
    writePos = (writePos + n) & ringMask;
}

float pitchcommon::readChannel (int channel, const grain& g, int row) const noexcept
{
    // The 16 taps end one sample before the grain's position. Only the start is wrapped; the
    // mirror covers the rest.
    const float* src = rings[(size_t)channel].data() + ((g.position - sinctable::taps) & ringMask);
    return kerneldot (src, kernel.row (row));
}

ORVANE_GRAIN_LOOP_CLONES void pitchcommon::renderGrain (grain& g, float* const* out, int channels, int from,
                                                        int to) const noexcept
{
    const int count = std::min (to - from, g.length - g.done);

    for (int i = 0; i < count; ++i)
    {
        // A window that was compressed ends before the grain's nominal length does, and the grain
        // stops with it.
        if (g.window.finished())
        {
            g.active = 0;
            return;
        }

        g.phase += g.phaseStep;
        // Counts the whole samples newly crossed, modulo 8, which also holds when the 32-bit phase
        // wraps. At ratio 1.5 from phase 0 the advances run 1, 2, 1, 2. The first one can reach 7,
        // since a grain may start with almost a full step already in its phase.
        const auto advance = ((g.phase >> 25) - g.consumed) & 7u;
        g.consumed += advance;
        g.position = (g.position + static_cast<int> (advance)) & ringMask;

        // The top 8 of the 25 fraction bits choose the kernel row, so a fraction of 0.5 gives row
        // 128.
        const int row = static_cast<int> ((g.phase >> 17) & 255u);
        const float weight = g.window.next() * g.gain2;

        if (channels == 2)
        {
            // Both channels against one kernel row in a single pass.
            const int start = (g.position - sinctable::taps) & ringMask;
            float left, right;
            kerneldotstereo (rings[0].data() + start, rings[1].data() + start, kernel.row (row), left, right);
            out[0][from + i] += left * weight;
            out[1][from + i] += right * weight;
        }
        else
        {
            for (int c = 0; c < channels; ++c)
                out[c][from + i] += readChannel (c, g, row) * weight;
        }

        // Two smoothers in a row ease the gain towards its target, so a ratio changed in mid-grain
        // does not make the level jump.
        g.gain1 += (g.gainTarget - g.gain1) * (1.0f / 512.0f);
        g.gain2 += (g.gain1 - g.gain2) * (1.0f / 512.0f);
        ++g.done;
    }

    if (g.done >= g.length)
        g.active = 0;
}

// Call this before starting new grains in a piece: a new grain is rendered by its starter from its
// own offset, and would be added twice if it were already in a slot here.
void pitchcommon::renderPlaying (std::array<grain, grainSlots>& slots, float* const* out, int channels,
                                 int n) const noexcept
{
    for (auto& g : slots)
        if (g.active != 0)
            renderGrain (g, out, channels, 0, n);
}

double pitchcommon::wrap (double position) noexcept
{
    if (!std::isfinite (position))
        return 0.0;
    const double size = static_cast<double> (ringSize);
    double wrapped = std::fmod (position, size);
    if (wrapped < 0.0)
        wrapped += size;
    // A tiny negative value plus the ring size can round to the size itself, which is outside the
    // ring, so it becomes 0.
    return wrapped >= size ? 0.0 : wrapped;
}

bool pitchcommon::isAhead (double a, double b) const noexcept
{
    // On a ring, a counts as ahead when going forward from a to b takes at least half the ring.
    // For b = 100, 110 is ahead while 90 and 100 are not. This holds for real distances under half
    // the ring.
    return wrap (b - a) >= static_cast<double> (ringSize / 2);
}

void pitchcommon::stopGrains (std::array<grain, grainSlots>& slots) noexcept
{
    for (auto& g : slots)
    {
        g.active = 0;
        g.done = g.length = 0;
    }
}

void pitchcommon::shortenOthers (std::array<grain, grainSlots>& slots, const grain& newest) noexcept
{
    // Older grains may outlast the newest one's start by at most 0.6 of its length. If the newest
    // has 400 samples, one with 300 left is squeezed into 240.
    const double limit = 0.6 * newest.length;
    for (auto& g : slots)
        if (&g != &newest && g.active != 0 && static_cast<double> (g.length - g.done) > limit)
            g.window.compress (limit);
}

void pitchcommon::startPsolaGrain (grain& g, double& lastStart, int offset, float outputFraction, float inPeriod,
                                   float formant, float peak, bool windowPhaseFromKernel) noexcept
{
    const double period = safePeriod (inPeriod);
    const double factor = safeRatio (formant);
    const double twoPeriods = 2.0 * period;
    // The grain covers two input periods when read slowly: at period 100 and factor 0.5 it lasts
    // 400 samples and consumes 200. From factor 1 upwards it lasts two periods and consumes more
    // input.
    const double windowLength = factor >= 1.0 ? twoPeriods : twoPeriods / factor;

    g.length = static_cast<int> (windowLength);
    g.done = 0;
    g.consumed = 0;
    g.setReadRatio (factor);
    g.announcedRatio = static_cast<float> (factor);
    g.amplitude = peak;
    g.voicedAtStart = tune->voiced;
    g.gain1 = g.gain2 = g.gainTarget;

    double latest = static_cast<double> (readLimit + offset);
    // Faster reading gains on the input, so the start moves back by that gain. At period 100 and
    // factor 2 the grain lasts 200 samples but reads 400, hence 200 earlier.
    if (factor > 1.0)
        latest -= twoPeriods * (factor - 1.0);
    latest = wrap (latest);

    double start = wrap (lastStart + 4.0 * period);
    const int maxSteps = static_cast<int> (ringSize / period) + 4;
    // Steps back by whole periods until the start is no longer ahead of the latest allowed point,
    // which keeps grains in phase with each other. From a last start of 1000 with period 100 and a
    // latest point of 1250 it tries 1400 and 1300 and settles on 1200. The step cap bounds the
    // work.
    for (int steps = 0; steps < maxSteps && isAhead (start, latest); ++steps)
        start -= period;
    start = wrap (start);
    lastStart = start;

    const double whole = std::floor (start);
    int position = static_cast<int> (whole);
    // The grain is due between two output samples, so that fraction is taken off the read
    // position. A start of 500.25 due at fraction 0.5 becomes position 499 with fraction 0.75.
    double fraction = start - whole - static_cast<double> (outputFraction);
    if (fraction < 0.0)
    {
        fraction += 1.0;
        --position;
    }

    g.position = position & ringMask;
    g.phase = static_cast<std::uint32_t> (static_cast<double> (g.phaseStep) * fraction);
    g.window.start (windowLength, peak, windowPhaseFromKernel ? fraction : static_cast<double> (outputFraction));
    g.active = 1;
}

//==============================================================================
void tdps::setSampleRate (float newSampleRate) noexcept
{
    pitchcommon::setSampleRate (newSampleRate);
    nextGrainIn = 0;
    previousStart = 0.0;
}

void tdps::processPiece (const float* const* in, float* const* out, int channels, int n) noexcept
{
    beginPiece (in, out, channels, n);

    renderPlaying (grains, out, channels, n);

    tune->updatePitch (n);

    // A grain due exactly at the end is set up now but renders nothing; the next piece plays it
    // from its first sample.
    while (nextGrainIn <= n)
    {
        const int offset = nextGrainIn;
        // The slot is taken before startGrain moves nextSlot on, so both work on the same grain.
        grain& g = grains[(size_t)nextSlot];
        startGrain (channels);
        nextGrainIn += hop;
        renderGrain (g, out, channels, offset, n);

        // Older voiced grains take over the new ratio, so that overlapping grains read at the same
        // speed.
        for (auto& other : grains)
            if (&other != &g && other.active != 0 && other.voicedAtStart && other.announcedRatio != g.announcedRatio)
                other.setReadRatio (g.announcedRatio);

        tune->updatePitch (0);
    }

    nextGrainIn -= n;
}

void tdps::startGrain (int channels) noexcept
{
    grain& g = grains[(size_t)nextSlot];
    nextSlot = (nextSlot + 1) % grainSlots;

    const double r = safeRatio (tune->ratio);
    const double size = static_cast<double> (grainSize);

    g.length = grainSize;
    g.done = 0;
    g.consumed = 0;
    g.phase = 0;
    g.amplitude = 0.5f;
    // The hop is a quarter of the grain, so four grains overlap, and raised-cosine windows with a
    // peak of 0.5 add up to 1 at that spacing.
    g.window.start (size, 0.5f, 0.0);
    g.setReadRatio (r);
    g.gain1 = g.gain2 = g.gainTarget;
    g.announcedRatio = static_cast<float> (r);
    g.voicedAtStart = false;

    double start = static_cast<double> (readLimit);

    if (tune->voiced)
    {
        g.voicedAtStart = true;
        const double period = safePeriod (tune->inPeriod);
        // Reading at ratio r gains size * (r - 1) samples on the input, so the start must lie that
        // far back: 512 samples for size 1024 and ratio 1.5. Up to ratio 1.1 a tenth of the grain
        // is kept.
        const double latest = wrap (readLimit - size * (r > 1.1 ? r - 1.0 : 0.1));

        // The previous grain has moved on by hop * r since its start; one period more is added,
        // then whole periods are removed until the input is available.
        double candidate = wrap (previousStart + hop * r) + period;
        const int maxSteps = static_cast<int> (ringSize / period) + 4;
        for (int steps = 0; steps < maxSteps && isAhead (candidate, latest); ++steps)
            candidate -= period;
        candidate = wrap (candidate);

        // Similarity search around the middle of the overlap with the previous grain.
        double reference = previousStart + (0.5 + r / 8.0) * size;
        // The two comparison points sit hop * r apart relative to their starts, the distance the
        // previous grain has read since it began. At ratio 1 and size 1024 they are 640 and 384.
        double segment = candidate + (0.5 - r / 8.0) * size;
        const double newest = static_cast<double> (writePos - 16);
        auto excessOver = [newest] (double position)
        {
            double d = wrap (position - newest);
            if (d >= ringSize / 2)
                d -= ringSize;
            return d;
        };
        // Both points move back by the same amount when either would pass the newest input, so
        // their alignment is unchanged.
        const double excess = std::max ({0.0, excessOver (segment), excessOver (reference)});
        reference -= excess;
        segment -= excess;

        const int ref = static_cast<int> (std::floor (wrap (reference)));
        const int seg = static_cast<int> (std::floor (wrap (segment)));
        static constexpr int shifts[] = {0, 0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7};

        float best = 1048576.0f;
        int bestShift = 0;
        for (const int s : shifts)
        {
            float sum = 0.0f;
            // Differences are summed over all channels, so stereo gets one common shift and its
            // channels stay aligned.
            for (int c = 0; c < channels; ++c)
            {
                const float* ring = rings[(size_t)c].data();
                for (int i = -4; i < 4; ++i)
                {
                    const float d = ring[(ref + i) & ringMask] - ring[(seg + i + s) & ringMask];
                    sum += d * d;
                }
            }
            // Shifts are tried outwards from 0, and the strict comparison keeps the earlier one on
            // a tie.
            if (sum < best)
            {
                best = sum;
                bestShift = s;
            }
            if (sum <= 1.0e-4f)
                break;
        }

        // The floor keeps the division below finite on silence, where the error is 0 and the match
        // is accepted.
        float largest = 1.0e-4f;
        for (int c = 0; c < channels; ++c)
        {
            const float* ring = rings[(size_t)c].data();
            for (int i = -4; i < 4; ++i)
            {
                const float a = ring[(ref + i) & ringMask];
                const float b = ring[(seg + i + bestShift) & ringMask];
                largest = std::max ({largest, a * a, b * b});
            }
        }

        // The error is judged against the loudest squared sample. With 0.25 as the loudest, an
        // error of 0.05 gives 0.2 and passes, while 0.12 gives 0.48 and fails; the start then
        // falls back to the latest allowed point.
        if (best / largest > 0.4f)
        {
            start = latest;
            g.announcedRatio = 1.0f;
        }
        else
        {
            start = candidate + bestShift;
        }
    }

    start = wrap (start);
    // Stored for unvoiced grains too, so the next voiced grain has a start to continue from.
    previousStart = start;
    g.position = static_cast<int> (std::floor (start)) & ringMask;
    g.active = 1;
}

//==============================================================================
void tdpsf::setSampleRate (float newSampleRate) noexcept
{
    pitchcommon::setSampleRate (newSampleRate);
    nextGrainAt = 0.0f;
    lastGrainStart = 0.0;
}

void tdpsf::processPiece (const float* const* in, float* const* out, int channels, int n) noexcept
{
    beginPiece (in, out, channels, n);

    renderPlaying (grains, out, channels, n);

    tune->updatePitch (n);

    while (nextGrainAt <= static_cast<float> (n))
    {
        const int offset = static_cast<int> (nextGrainAt);
        const float fraction = nextGrainAt - std::floor (nextGrainAt);
        // Grain spacing sets the pitch heard, while the grain's content keeps the input's
        // formants. An input period of 100 with a spacing of 80 raises the pitch by 1.25.
        nextGrainAt += safePeriod (tune->outPeriod);

        grain& g = grains[(size_t)nextSlot];
        nextSlot = (nextSlot + 1) % grainSlots;
        startPsolaGrain (g, lastGrainStart, offset, fraction, tune->inPeriod, formantFactor, 1.0f, false);
        renderGrain (g, out, channels, offset, n);
        // When the pitch rises, long older grains would pile up under the new short ones, so they
        // are squeezed.
        shortenOthers (grains, g);
        tune->updatePitch (0);
    }

    nextGrainAt -= static_cast<float> (n);
}

//==============================================================================
void tdpsfh::setSampleRate (float newSampleRate) noexcept
{
    pitchcommon::setSampleRate (newSampleRate);
    nextGrainAt = 0.0f;
    lastGrainStart = 0.0;
    // Only grain state is cleared; each voice's pitch stays, and its glide goes on from there.
    for (auto& voice : voices)
    {
        stopGrains (voice.grains);
        voice.nextSlot = 0;
        voice.grainCount = 0;
        voice.lastGrainStart = 0.0;
        voice.nextGrainAt = 0.0f;
    }
}

void tdpsfh::updateVoices (int samplesElapsed) noexcept
{
    tune->updatePitch (samplesElapsed);
    // Without a voiced pitch the voices hold their last pitch and period.
    if (!tune->voiced)
        return;

    for (auto& voice : voices)
    {
        float goal = voice.fixed != 0 ? voice.key : static_cast<float> (tune->targetNote + voice.interval);
        // Lowers the goal by semitones until its pitch class is allowed; twelve tries cover every
        // class. If the mask allows only class 0, a goal of 64 ends at 60.
        for (int step = 0; step < 12 && !noteAllowed (tune->noteMask, static_cast<int> (std::floor (goal))); ++step)
            goal -= 1.0f;

        // Each voiced call moves the glide one step, even when no samples have elapsed, so adding
        // or removing calls changes the glide speed.
        voice.pitch += (goal + tune->referenceOffset - voice.pitch) * voice.glideCoefficient;
        // Note 69 is 440 Hz and each 12 notes double it: note 81 at 44100 Hz gives a period of
        // about 50.1 samples.
        voice.outPeriod = sampleRate / (440.0f * std::exp2 ((voice.pitch - 69.0f) / 12.0f));
    }
}

void tdpsfh::processPiece (const float* const* in, float* const* out, int channels, int n) noexcept
{
    beginPiece (in, out, channels, n);

    const auto pieceLength = static_cast<float> (n);

    // Solo leaves out the corrected main voice, so the harmony voices sound alone.
    if (!solo)
    {
        renderPlaying (grains, out, channels, n);

        updateVoices (n);

        // Unlike the other two shifters, a grain due exactly at the end waits for the next piece
        // and starts there at offset 0.
        while (nextGrainAt < pieceLength)
        {
            const int offset = static_cast<int> (nextGrainAt);
            const float fraction = nextGrainAt - std::floor (nextGrainAt);
            nextGrainAt += safePeriod (tune->outPeriod);

            grain& g = grains[(size_t)nextSlot];
            nextSlot = (nextSlot + 1) % grainSlots;
            startPsolaGrain (g, lastGrainStart, offset, fraction, tune->inPeriod, 1.0f, 1.0f, true);
            renderGrain (g, out, channels, offset, n);
            shortenOthers (grains, g);
            updateVoices (0);
        }

        nextGrainAt -= pieceLength;
    }

    const int count = std::clamp (voiceCount, 0, maxVoices);
    for (int v = 0; v < count; ++v)
    {
        auto& voice = voices[(size_t)v];

        renderPlaying (voice.grains, out, channels, n);

        updateVoices (n);

        // A silent voice starts no grains and its schedule stands still, but grains already
        // playing fade out through their windows.
        if (voice.gain > 0.0f)
        {
            while (voice.nextGrainAt < pieceLength)
            {
                const int offset = static_cast<int> (voice.nextGrainAt);
                const float fraction = voice.nextGrainAt - std::floor (voice.nextGrainAt);
                voice.nextGrainAt += safePeriod (voice.outPeriod);

                grain& g = voice.grains[(size_t)voice.nextSlot];
                voice.nextSlot = (voice.nextSlot + 1) % grainSlots;
                ++voice.grainCount;
                // All voices cut their grains by the same input period; their own output period
                // and formant set them apart.
                startPsolaGrain (g, voice.lastGrainStart, offset, fraction, tune->inPeriod, voice.formant, voice.gain,
                                 true);
                renderGrain (g, out, channels, offset, n);
                updateVoices (0);
            }

            voice.nextGrainAt -= pieceLength;
        }
    }
}
} // namespace orvane::gilmot
