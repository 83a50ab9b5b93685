#pragma once

#include "framework/effects/pitch/PitchShifters.h"
#include "framework/effects/pitch/PitchTrack.h"

#include <array>
#include <cstdint>

namespace orvane::gilmot
{
/** The Gilmot pitch-correction engine: tracker, target-note logic, 38 numbered parameters and
    the three shifters. One per effect; every operation runs on that effect's audio thread
    (construction aside) and nothing allocates after construction. */
class tuner final : public tuneinfo
{
public:
    static constexpr int parameterCount = 38;
    static constexpr int chunkSize = 128;

    /** The numbered parameters. Voice v (0..3) uses voiceBase + 6 v + the voice offsets below. */
    struct Param
    {
        enum : int
        {
            speed = 0,
            scale,
            map,
            clamp,
            fmin,
            fmax,
            tune,
            fmnt,
            vib,
            rate,
            mode,
            voices,
            harmonySolo,
            midi,
            voiceBase = 14,
            voiceStride = 6,
            // offsets within a voice's six entries
            voiceFixed = 0,
            voiceGain,
            voiceGlide,
            voiceStep,
            voiceKey,
            voiceFormant
        };
    };

    struct ParameterInfo
    {
        const char* label;
        float minimum, maximum;
        bool integer;
        float defaultValue;
    };

    /** Label, range, integer flag and default of a parameter (index 0..37). */
    static const ParameterInfo& getParameterInfo (int index) noexcept;

    tuner();

    /** Resets tracker and shifters for a new sample rate in Hz. */
    void setSampleRate (float newSampleRate) noexcept;

    /** Clamps, stores and applies one parameter; returns the stored value (0 for an index
        outside 0..37, which is ignored). */
    float setParameter (int index, float value) noexcept;

    /** The target-note logic; runs only when a fresh analysis waits. */
    bool updatePitch (int samplesElapsed) noexcept override;

    /** The shifter selected by the mode parameter. */
    pitchcommon& currentShifter() noexcept;

    //==============================================================================
    pitchtrack tracker;
    tdpsf formantShifter;
    tdps plainShifter;
    tdpsfh harmonyShifter;

    std::array<float, parameterCount> params{};

    int scaleIndex = 0;
    int mapValue = 4095;
    float sampleRate = 44100.0f;
    int mode = 1;
    float speedCoefficient = 1.0f;
    float noteCoefficient = 0.5f - 0.9f * 0.3f;
    float hysteresis = 0.3f;
    std::uint32_t vibratoIncrement = 0;
    std::uint32_t vibratoPhase = 0;
    float vibratoDepth = 1.0f;
    float correction = 0.0f;
    float previousNote = -1.0f;
    float previousTarget = 60.0f;
    float smoothedPitch = 0.0f;
    float lastTrackedNote = 0.0f;
    int octaveJumpCount = 0;
    bool analysisFresh = false;
    std::array<float, chunkSize> scratch{};

private:
    void applyParameter (int index) noexcept;
    void updateNoteMask() noexcept;
    int nearestAllowedNote (float note) const noexcept;
};

/** Runs n mono samples through the engine in chunks of 128: analysis, then the current shifter.
    Input and output may be the same buffer. Audio thread. */
void processGilmotMono (tuner& engine, const float* in, float* out, int n) noexcept;

/** Runs n stereo samples through the engine: the pitch is tracked on L + R and both channels are
    shifted identically. Inputs and outputs may be the same buffers. Audio thread. */
void processGilmotStereo (tuner& engine, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
} // namespace orvane::gilmot
