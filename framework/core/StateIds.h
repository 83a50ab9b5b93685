#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** Names of the plug-in state tree, preset documents and the host parameters every product shares. */
namespace orvane::StateIds
{
// Trees and their attributes.
inline const juce::Identifier properties { "Properties" }; ///< type of the parameter tree's state
inline const juce::Identifier parameters { "Parameters" }; ///< root of a preset document
inline const juce::Identifier param { "PARAM" };           ///< one parameter of a state or preset
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };
inline const juce::Identifier preset { "Preset" }; ///< the current preset's name (newer products)
inline const juce::Identifier name { "Name" };     ///< the current preset's name (older products)
inline const juce::Identifier dirty { "Dirty" };
inline const juce::Identifier width { "Width" };
inline const juce::Identifier height { "Height" };

// Host parameter ids shared by most products.
inline constexpr const char* bypassId = "Bypass";
inline constexpr const char* blendId = "Blend";
inline constexpr const char* oversamplingId = "Oversampling";
inline constexpr const char* inputId = "Input";
inline constexpr const char* outputId = "Output";
inline constexpr const char* autoGainId = "AutoGain";

/** File extensions of embedded and user documents. */
inline constexpr const char* presetExtension = ".preset";
inline constexpr const char* chainExtension = ".mmp";
} // namespace orvane::StateIds
