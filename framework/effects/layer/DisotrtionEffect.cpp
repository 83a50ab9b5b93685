#include "framework/effects/layer/DisotrtionEffect.h"

#include <cmath>

namespace orvane
{
DisotrtionEffect::DisotrtionEffect (LayerEffectOwner* ownerToUse, DistortionLayerParameters* parameters, void* slot,
                                    const std::atomic<bool>* bypass)
    : VantrelEffectBase (ownerToUse, slot, bypass), engineParameters (parameters),
      engine (std::make_unique<WaveshaperFx> (parameters))
{
    bindDriftValues (LayerEffectOwner::LayerKind::distortion);
}

DisotrtionEffect::~DisotrtionEffect()
{
    stopDriftSteps();
    engine.reset();
}

void DisotrtionEffect::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    engine->prepare (spec);
}

void DisotrtionEffect::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (++blockCounter > getDriftInterval())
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

    const auto moved = static_cast<float> (static_cast<double> (getDriftedMix()) + (up ? driftStep : -driftStep));
    const auto minimum = getDriftMinimum();
    const auto result = minimum > moved ? minimum : juce::jmin (getDriftMaximum(), moved);

    engine->setMixOffset (result - userMix);
}
} // namespace orvane
