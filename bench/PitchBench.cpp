/*
 * Measures how long pitch effects take on stereo blocks, each row pairing an effect class with a
 * set of chain values and a voiced or silent source. These rows share runPitchEffect, which builds
 * and prepares the effect and its source before handing the processing call to the timed loop. The
 * last row bypasses that path and drives SoundTouch directly with the same voiced source, so its
 * figure can be read beside the RERAZ ones.
 */
#include "bench/BenchSupport.h"

#include "framework/effects/pitch/PitchEffects.h"

#include <soundtouch/SoundTouch.h>

#include <cmath>
#include <vector>

namespace
{
using namespace orvane;
namespace ids = ChainIds;
using bench::Values;

/** Cost of one pitch effect on 48 kHz stereo in 512-sample blocks: a voiced input (a harmonic tone
    gliding slowly around G3, so the correction keeps working), or silence. */
/** The voiced input of the pitch benches: a harmonic tone gliding slowly around G3 (four seconds,
    stereo), or silence. */
juce::AudioBuffer<float> makeVoicedSource (bool silent)
{
    juce::AudioBuffer<float> source (2, static_cast<int> (bench::sampleRate) * 4);
    double phase = 0.0;
    for (int i = 0; i < source.getNumSamples(); ++i)
    {
        const double t = i / bench::sampleRate;
        // The phase is summed step by step, so the waveform stays continuous while the frequency
        // moves. The exponent is in semitones over 12: at t = 0 the pitch is 196 Hz, and at t =
        // 3.14 s the sine reaches 1, giving 196 * 2^(0.6/12), about 202.9 Hz.
        phase += 2.0 * juce::MathConstants<double>::pi * 196.0 * std::pow (2.0, 0.6 * std::sin (0.5 * t) / 12.0) /
                 bench::sampleRate;
        // Six harmonics at 0.3/k sum to at most 0.3 * 2.45 = 0.735, so the tone stays below full
        // scale.
        float value = 0.0f;
        for (int k = 1; k <= 6; ++k)
            value += 0.3f / static_cast<float> (k) * static_cast<float> (std::sin (k * phase));
        for (int ch = 0; ch < 2; ++ch)
            source.setSample (ch, i, silent ? 0.0f : value);
    }
    return source;
}

template <typename EffectClass>
void runPitchEffect (benchmark::State& state, const juce::Identifier& type, const Values& values, bool silent)
{
    // Declared before the effect that is built from its essentials and element, so it is destroyed
    // after it.
    bench::EffectSetup setup (type.toString(), values);
    EffectClass effect (setup.essentials, setup.element);
    effect.prepare ({bench::sampleRate, static_cast<juce::uint32> (bench::blockSize), 2});

    const auto source = makeVoicedSource (silent);

    // Flushes denormals to zero for the whole run, as decaying tails on silent input could
    // otherwise slow the arithmetic and distort the figure.
    const juce::ScopedNoDenormals noDenormals;
    bench::runBlocks (state, source, [&] (juce::dsp::AudioBlock<float> block)
                      { effect.process (juce::dsp::ProcessContextReplacing<float> (block)); });
}

const Values gilmot{{ids::GILMOT_SPEED, 0.8f},  {ids::GILMOT_HYSTERESIS, 0.2f}, {ids::GILMOT_MINFRQ, 60},
                    {ids::GILMOT_MAXFRQ, 1000}, {ids::GILMOT_ATUNE, 440},       {ids::GILMOT_VIBRATO, 0.2f},
                    {ids::GILMOT_VIBRATE, 5.0f}};

// Works on a copy, so the shared base values stay as they are for the other rows; the voice
// settings are added whatever the mode.
Values withMode (int mode)
{
    auto v = gilmot;
    v.insert (v.end(), {{ids::GILMOT_MODE, mode},
                        {ids::GILMOT_VOICES, 2},
                        {ids::GILMOT_THGAIN1, -6.0f},
                        {ids::GILMOT_THINTV1, 4},
                        {ids::GILMOT_THGAIN2, -6.0f},
                        {ids::GILMOT_THINTV2, 7},
                        {ids::GILMOT_THKEY1, 60},
                        {ids::GILMOT_THKEY2, 60}});
    return v;
}

const Values pellom{{ids::speed, 0.7f}, {ids::amount, 1.0f}, {ids::rate, 0.3f}, {ids::tune, 440}};

// Only the pitch varies, so the gap between the voiced rows at 0 and 7 comes from that setting
// alone.
Values reraz (float pitch)
{
    return {{ids::time, 0.4f}, {ids::modAmount, 0.3f}, {ids::modFreq, 0.5f},  {ids::pingpong, 0.3f},
            {ids::chew, 0.2f}, {ids::reverse, 0.3f},   {ids::feedback, 0.5f}, {ids::lowpass, 0.3f},
            {ids::wet, 0.5f},  {ids::pitch, pitch}};
}

void Gilmot_Plain (benchmark::State& state)
{
    runPitchEffect<MorphGilmot> (state, ids::Gilmot, withMode (1), false);
}
void Gilmot_Formant (benchmark::State& state)
{
    runPitchEffect<MorphGilmot> (state, ids::Gilmot, withMode (2), false);
}
void Gilmot_FormantSilence (benchmark::State& state)
{
    runPitchEffect<MorphGilmot> (state, ids::Gilmot, withMode (2), true);
}
void GilmotHarmony_TwoVoices (benchmark::State& state)
{
    runPitchEffect<MorphGilmotHarmony> (state, ids::GilmotHarmony, withMode (3), false);
}
void PellomTune_Voiced (benchmark::State& state)
{
    runPitchEffect<MorphPellomTune> (state, ids::PellomTune, pellom, false);
}
void PellomTune_Silence (benchmark::State& state)
{
    runPitchEffect<MorphPellomTune> (state, ids::PellomTune, pellom, true);
}
void RERAZ_NoPitch (benchmark::State& state)
{
    runPitchEffect<MorphRERAZ> (state, ids::RERAZ, reraz (0.0f), false);
}
void RERAZ_PitchUp7 (benchmark::State& state)
{
    runPitchEffect<MorphRERAZ> (state, ids::RERAZ, reraz (7.0f), false);
}
void RERAZ_Silence (benchmark::State& state)
{
    runPitchEffect<MorphRERAZ> (state, ids::RERAZ, reraz (7.0f), true);
}

/** The yardstick of the RERAZ rows: one stereo SoundTouch set up as RERAZ sets up its own (the
    block's sample rate, default settings, up 7 semitones), fed the voiced input in 512-sample
    blocks, interleaving in and out as RERAZ does. */
void SoundTouchAlone_PitchUp7 (benchmark::State& state)
{
    soundtouch::SoundTouch shifter;
    shifter.setSampleRate (static_cast<unsigned> (bench::sampleRate));
    shifter.setChannels (2);
    shifter.setPitchSemiTones (7);

    const auto source = makeVoicedSource (false);
    // One array serves both directions and is allocated outside the timed loop.
    std::vector<float> interleaved (2 * bench::blockSize);

    const juce::ScopedNoDenormals noDenormals;
    bench::runBlocks (state, source,
                      [&] (juce::AudioBuffer<float>& buffer)
                      {
                          for (int ch = 0; ch < 2; ++ch)
                          {
                              // Sample j of channel ch goes to 2 * j + ch, so the right sample of
                              // frame 3 lands at index 7.
                              const float* src = buffer.getReadPointer (ch);
                              for (int j = 0; j < bench::blockSize; ++j)
                                  interleaved[(size_t)(2 * j + ch)] = src[j];
                          }
                          // SoundTouch counts frames, not single floats, hence blockSize rather
                          // than twice that. It copies them in, so the array can be reused for the
                          // output.
                          shifter.putSamples (interleaved.data(), bench::blockSize);
                          const auto received = static_cast<int> (shifter.receiveSamples (interleaved.data(), bench::blockSize));
                          for (int ch = 0; ch < 2; ++ch)
                          {
                              float* dst = buffer.getWritePointer (ch);
                              // SoundTouch may return fewer frames than asked for, even 0 while it
                              // is still filling; frames from received onwards keep the input
                              // samples.
                              for (int j = 0; j < received; ++j)
                                  dst[j] = interleaved[(size_t)(2 * j + ch)];
                          }
                      });
}
} // namespace

BENCHMARK (Gilmot_Plain);
BENCHMARK (Gilmot_Formant);
BENCHMARK (Gilmot_FormantSilence);
BENCHMARK (GilmotHarmony_TwoVoices);
BENCHMARK (PellomTune_Voiced);
BENCHMARK (PellomTune_Silence);
BENCHMARK (RERAZ_NoPitch);
BENCHMARK (RERAZ_PitchUp7);
BENCHMARK (RERAZ_Silence);
BENCHMARK (SoundTouchAlone_PitchUp7);
