#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace orvane
{
/** The three values that pace and bound the drift of one kind of layer effect: the number of
    process calls between two drift steps, and the lowest and highest value the drifting parameter
    may take (in that parameter's own units). */
struct LayerDriftValues
{
    juce::Value interval;
    juce::Value minimum;
    juce::Value maximum;
};

/** What the layer effects of a product with its own signal path need of their owner, the
    product's preset manager: the drift values of each layer kind (set whenever the owner loads a
    layer preset) and whether a preset or a saved state is being applied. Message thread, except
    isLoadingPreset (any thread). */
class LayerEffectOwner
{
public:
    /** The kinds of layer, each with a drift triple of its own. */
    enum class LayerKind
    {
        distortion,
        equaliser,
        compressor
    };

    virtual ~LayerEffectOwner() = default;

    /** The drift values every layer of that kind refers to. */
    virtual LayerDriftValues& getDriftValues (LayerKind kind) = 0;

    /** True while a preset or a saved state is being applied. */
    virtual bool isLoadingPreset() const = 0;
};
} // namespace orvane
