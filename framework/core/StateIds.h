#pragma once

#include "framework/identifiers/ChainIds.h"

#include <juce_core/juce_core.h>

/** Names of the plug-in state tree, preset documents and host parameters every product shares,
    beside those of the identifier set (ChainIds::Preset, Name, Dirty, Width, Height, PARAM, id, value). */
namespace orvane::StateIds
{
// Trees and their attributes.
inline const juce::Identifier properties { "Properties" }; ///< type of the parameter tree's state
inline const juce::Identifier parameters { "Parameters" }; ///< root of a preset document

// Host parameter ids shared by most products.
inline constexpr const char* oversamplingId = "Oversampling";
inline constexpr const char* inputId = "Input";
inline constexpr const char* outputId = "Output";
inline constexpr const char* autoGainId = "AutoGain";

/** File extensions of embedded and user documents. */
inline constexpr const char* presetExtension = ".preset";
inline constexpr const char* chainExtension = ".mmp";
} // namespace orvane::StateIds
