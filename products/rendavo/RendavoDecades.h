#pragma once

#include "CompressorEffect.h"
#include "ParametericEQ.h"

#include "framework/core/PresetManager.h"
#include "framework/effects/layer/LayerEffectOwner.h"
#include "framework/effects/layer/WaveshaperFx.h"

#include <array>

namespace rendavo
{
/** The distortion layer's settings record (the framework's distortion layer reads it). */
using DistortionSettings = orvane::DistortionLayerParameters;

/** The four decades: 0 = the 1950s ... 3 = the 1980s. */
namespace decades
{
inline constexpr int count = 4;

/** The decade settings' names ("50s FINAL" ... "80s FINAL"), the names of their layer documents
    ("_50s FINAL.xml" ...) and of their noise recordings ("50s noise [2023-01-15 142036].aif" ...). */
juce::String settingName (int decade);
juce::String layerDocumentFileName (int decade);
juce::String noiseFileName (int decade);
/** The decade of a setting name, or -1. */
int decadeOfSettingName (const juce::String& name);

/** One decade's drift: interval (blocks) and bounds of the equaliser's high cut (Hz), the
    distortion's mix and the compressor's ratio. */
struct DriftRow
{
    int eqInterval;
    double eqMinimum, eqMaximum;
    int distortionInterval;
    double distortionMinimum, distortionMaximum;
    int compressorInterval;
    double compressorMinimum, compressorMaximum;
};
const DriftRow& driftRow (int decade);

/** One decade's column of the layer settings. */
struct Column
{
    float stereoCompThresh, stereoCompAttack, stereoCompRelease, stereoCompRatio, stereoCompKnee, stereoCompMakeup,
        stereoCompSideChainHighpass;
    float distortionGain, distortionClip, distortionLow, distortionHigh, distortionMix, distortionOut, waveShapers,
        clippers;
    float lowCutFreq, highCutFreq, peakFreq1, peakGain1, peakQuality1, peakFreq2, peakGain2, peakQuality2, peakFreq3,
        peakGain3, peakQuality3;
};
const Column& column (int decade);

/** Stores a decade's column into the records by atomic exchange: the compressor fields, the
    distortion fields, the equaliser fields and last both slopes as 0. Message thread. */
void store (const Column& column, CompressorSettings& compressor, DistortionSettings& distortion, EqSettings& eq);
} // namespace decades

/** Rendavo's preset manager and the owner of its layers: the framework's preset store with the
    preset name in "Name", the five factory presets (no "Default"), user presets in
    <Documents>/Orvane Tulpex/Rendavo, and the nine drift values (distortion, equaliser and
    compressor triples) the layers follow, set by loadLayer. Message thread, except isLoadingPreset. */
class PresetManager final : public orvane::PresetManager, public orvane::LayerEffectOwner
{
public:
    /** The state property holding the chain order of layer slot 0. */
    static constexpr const char* chainOrderProperty = "LayerChainOrder_1";

    explicit PresetManager (juce::AudioProcessorValueTreeState& state);
    ~PresetManager() override;

    /** The factory preset titles in list order. */
    static juce::StringArray factoryPresetTitles();
    /** The state options of Rendavo's presets: the name in "Name". */
    static Options presetOptions();

    /** For one of the four decade setting names: sets the nine drift values to its row, sets the
        state property "LayerChainOrder_1" to its layer document's chain order and returns true;
        any other name changes nothing and returns false. Message thread. */
    bool loadLayer (const juce::String& settingName);

    orvane::LayerDriftValues& getDriftValues (LayerKind kind) override;
    bool isLoadingPreset() const override { return loading.load(); }

    orvane::LayerDriftValues distortionDrift, equaliserDrift, compressorDrift;
};
} // namespace rendavo
