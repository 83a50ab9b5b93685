/*
 * Wraps a waveshaping engine as a layer whose wet share wanders slowly. The audio thread counts
 * blocks and requests a step; the step runs on the message thread and hands the engine a new mix
 * offset, which it picks up at its next block. In the fixed form the engine reads a private copy
 * of the settings, refreshed only by prepare.
 */
#include "framework/effects/layer/DisotrtionEffect.h"

#include <cmath>

namespace orvane
{
DisotrtionEffect::DisotrtionEffect (LayerEffectOwner* ownerToUse, DistortionLayerParameters* parameters, void* slot,
                                    const std::atomic<bool>* bypass, Settings settings)
    : VantrelEffectBase (ownerToUse, slot, bypass), engineParameters (parameters), settingsMode (settings),
      engine (std::make_unique<WaveshaperFx> (settings == Settings::fixedAtPrepare && parameters != nullptr
                                                  ? &preparedSettings
                                                  : parameters))
{
    if (settingsMode == Settings::drifting)
        bindDriftValues (LayerEffectOwner::LayerKind::distortion);
}

DisotrtionEffect::~DisotrtionEffect()
{
    // A step dereferences the engine, so steps must end before the engine is freed.
    stopDriftSteps();
    engine.reset();
}

void DisotrtionEffect::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    if (settingsMode == Settings::fixedAtPrepare && engineParameters != nullptr)
    {
        // The copy has to be complete before the engine is prepared below, because that call
        // already reads the record.
        const auto& from = *engineParameters;
        auto& to = preparedSettings;
        for (auto [source, target] : {std::pair{&from.distortionLow, &to.distortionLow},
                                      std::pair{&from.distortionHigh, &to.distortionHigh},
                                      std::pair{&from.distortionGain, &to.distortionGain},
                                      std::pair{&from.distortionClip, &to.distortionClip},
                                      std::pair{&from.distortionMix, &to.distortionMix},
                                      std::pair{&from.distortionOut, &to.distortionOut},
                                      std::pair{&from.waveShapers, &to.waveShapers},
                                      std::pair{&from.clippers, &to.clippers}})
            target->store (source->load());
    }
    engine->prepare (spec);
}

void DisotrtionEffect::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // The count must exceed the interval: with 1000, the 1001st call makes the request.
    if (settingsMode == Settings::drifting && ++blockCounter > getDriftInterval())
    {
        requestDriftStep();
        blockCounter = 0;
    }

    engine->process (context);
}

void DisotrtionEffect::reset()
{
    engine->reset();
}

float DisotrtionEffect::getDriftedMix() const noexcept
{
    if (engineParameters == nullptr)
        return 0.0f;
    // The sum is not limited here; the engine limits its own to 0..1.
    return engineParameters->distortionMix.load() + engine->getMixOffset();
}

void DisotrtionEffect::handleAsyncUpdate()
{
    if (engineParameters == nullptr)
        return;

    const auto up = juce::Random().nextBool();
    const auto userMix = engineParameters->distortionMix.load();
    if (!std::isfinite (userMix))
        return;

    // With a user mix of 0.5 and an offset of 0.02, a step up gives 0.53, and the stored offset
    // becomes 0.03.
    const auto moved = static_cast<float> (static_cast<double> (getDriftedMix()) + (up ? driftStep : -driftStep));
    // The bounds change independently and may cross for a while, which jlimit does not accept. The
    // minimum is tested first, so 0.8 and 0.2 turn a moved mix of 0.5 into 0.8.
    const auto minimum = getDriftMinimum();
    const auto result = minimum > moved ? minimum : juce::jmin (getDriftMaximum(), moved);

    engine->setMixOffset (result - userMix);
}
} // namespace orvane
