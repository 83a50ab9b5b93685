/*
 * Holds the fixed tables for four decades and applies them to the layers. A setting name is turned
 * into a decade index, and that index selects the same row in every table.
 * PresetManager::loadLayer copies a row's drift intervals and bounds into the manager's drift
 * values and writes the chain order to the state tree. The sound settings travel separately,
 * through decades::store, which copies a Column into the three settings records. Until a layer is
 * loaded, the drift values hold the defaults set in the constructor.
 */
#include "RendavoDecades.h"

#include "framework/core/ResourceIndex.h"

namespace rendavo
{
namespace decades
{
namespace
{
// clang-format off
const std::array<DriftRow, count> driftRows{{
    {137, 3524.0, 4600.0, 99, double (0.87f), 1.0,          153, double (3.6f), double (5.1f)},
    {110, 8800.0, 12100.0, 99, double (0.87f), 1.0,         153, double (3.6f), double (4.8f)},
    {110, 9900.0, 13100.0, 99, double (0.45f), double (0.6f), 153, double (4.2f), double (5.8f)},
    {0,   9900.0, 13100.0, 99, double (0.39f), double (0.43f), 134, double (3.5f), double (4.2f)},
}};

// Filled by position as well, one row per decade in the same order as driftRows. A missing row
// would still compile and leave a column of zeros.
const std::array<Column, count> columns{{
    {-22.0f, 95.0f, 124.0f, 4.9f, 2.9f, 1.17f, 200.0f,
     3.83f, 0.99f, 6302.0f, 20.0f, 0.87f, -5.08f, 0.0f, 1.0f,
     107.0f, 4424.0f, 200.0f, 0.0f, 10.0f, 1163.0f, 1.86f, 0.93f, 5000.0f, 0.0f, 10.0f},
    {-16.0f, 24.0f, 38.0f, 2.6f, 1.8f, 0.92f, 96.8f,
     7.63f, 0.99f, 20000.0f, 20.0f, 0.97f, -6.53f, 0.0f, 2.0f,
     110.0f, 11044.0f, 110.0f, 6.56f, 0.78f, 2390.0f, -0.02f, 0.93f, 5426.0f, 0.28f, 10.0f},
    {-22.0f, 34.0f, 21.0f, 4.69f, 1.8f, 1.17f, 200.0f,
     2.93f, 0.99f, 20000.0f, 20.0f, 0.53f, -6.53f, 4.0f, 1.0f,
     53.0f, 11728.0f, 67.0f, 0.78f, 0.78f, 781.0f, 2.51f, 1.74f, 1300.0f, -2.69f, 2.88f},
    {-22.0f, 65.0f, 34.0f, 4.1f, 2.5f, 1.23f, 200.0f,
     2.93f, 0.99f, 20000.0f, 20.0f, 0.46f, -6.53f, 4.0f, 1.0f,
     53.0f, 12903.0f, 103.0f, 3.63f, 0.83f, 430.0f, -1.41f, 0.27f, 1300.0f, -2.69f, 2.88f},
}};
// clang-format on

const char* const prefixes[count]{"50s", "60s", "70s", "80s"};
} // namespace

// Numbers out of range are clamped, not refused: -1 gives "50s FINAL" and 7 gives "80s FINAL".
juce::String settingName (int decade)
{
    return juce::String (prefixes[juce::jlimit (0, count - 1, decade)]) + " FINAL";
}

// Decade 2 gives "_70s FINAL.xml", the name loadLayer looks up in the resource index.
juce::String layerDocumentFileName (int decade)
{
    return "_" + settingName (decade) + ".xml";
}

juce::String noiseFileName (int decade)
{
    return juce::String (prefixes[juce::jlimit (0, count - 1, decade)]) + " noise [2023-01-15 142036].aif";
}

// The match is exact and case-sensitive: "60s FINAL" gives 1, while "60s" alone gives -1.
int decadeOfSettingName (const juce::String& name)
{
    for (int decade = 0; decade < count; ++decade)
        if (name == settingName (decade))
            return decade;
    return -1;
}

const DriftRow& driftRow (int decade)
{
    // Clamped while still signed, since -1 cast to size_t would become a huge index. The returned
    // reference points into a constant table and stays valid while the program runs.
    return driftRows[static_cast<size_t> (juce::jlimit (0, count - 1, decade))];
}

const Column& column (int decade)
{
    return columns[static_cast<size_t> (juce::jlimit (0, count - 1, decade))];
}

// Each field is exchanged by itself, so a block processed meanwhile can see some new values beside
// old ones. The ratio and high-cut frequency return from wherever drift had moved them to the
// decade's own values. The compressor's automatic gain switch and mix pointer are not touched.
void store (const Column& c, CompressorSettings& compressor, DistortionSettings& distortion, EqSettings& eq)
{
    compressor.stereoCompThresh.exchange (c.stereoCompThresh);
    compressor.stereoCompAttack.exchange (c.stereoCompAttack);
    compressor.stereoCompRelease.exchange (c.stereoCompRelease);
    compressor.stereoCompRatio.exchange (c.stereoCompRatio);
    compressor.stereoCompKnee.exchange (c.stereoCompKnee);
    compressor.stereoCompMakeup.exchange (c.stereoCompMakeup);
    compressor.stereoCompSideChainHighpass.exchange (c.stereoCompSideChainHighpass);

    distortion.distortionGain.exchange (c.distortionGain);
    distortion.distortionClip.exchange (c.distortionClip);
    distortion.distortionLow.exchange (c.distortionLow);
    distortion.distortionHigh.exchange (c.distortionHigh);
    distortion.distortionMix.exchange (c.distortionMix);
    distortion.distortionOut.exchange (c.distortionOut);
    distortion.waveShapers.exchange (c.waveShapers);
    distortion.clippers.exchange (c.clippers);

    eq.lowCutFreq.exchange (c.lowCutFreq);
    eq.highCutFreq.exchange (c.highCutFreq);
    eq.peakFreq1.exchange (c.peakFreq1);
    eq.peakGain1.exchange (c.peakGain1);
    eq.peakQuality1.exchange (c.peakQuality1);
    eq.peakFreq2.exchange (c.peakFreq2);
    eq.peakGain2.exchange (c.peakGain2);
    eq.peakQuality2.exchange (c.peakQuality2);
    eq.peakFreq3.exchange (c.peakFreq3);
    eq.peakGain3.exchange (c.peakGain3);
    eq.peakQuality3.exchange (c.peakQuality3);
    // Both slopes go to 0 for every decade, a second-order cut, so a steeper slope set earlier
    // does not survive a switch.
    eq.lowCutSlope.exchange (0.0f);
    eq.highCutSlope.exchange (0.0f);
}
} // namespace decades

//==============================================================================
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterState)
    : orvane::PresetManager (parameterState, presetOptions())
{
    for (auto* drift : {&distortionDrift, &equaliserDrift, &compressorDrift})
    {
        drift->interval = orvane::VantrelEffectBase::defaultDriftInterval;
        drift->minimum = static_cast<double> (orvane::VantrelEffectBase::defaultDriftMinimum);
        drift->maximum = static_cast<double> (orvane::VantrelEffectBase::defaultDriftMaximum);
    }
    setFactoryPresetNames (factoryPresetTitles());
    // Paired with removeListener in the destructor, so that the tree never calls a destroyed
    // manager.
    state.state.addListener (this);
}

PresetManager::~PresetManager()
{
    state.state.removeListener (this);
}

juce::StringArray PresetManager::factoryPresetTitles()
{
    // These titles are not setting names: "Cardboard studio 70s" passed to decadeOfSettingName
    // gives -1.
    return {"Romantic Ape from space", "Cardboard studio 70s", "Glam Ape 80s", "Smashing Drums", "Hard Hitting 60s"};
}

// Called while the base's constructor arguments are evaluated, before any member exists, so it
// must not use the manager's own state.
orvane::PresetManager::Options PresetManager::presetOptions()
{
    Options options;
    options.titleProperty = "Name";
    return options;
}

// Returns the live object, so whoever keeps the reference sees the values that a later loadLayer
// writes.
orvane::LayerDriftValues& PresetManager::getDriftValues (LayerKind kind)
{
    switch (kind)
    {
    case LayerKind::distortion:
        return distortionDrift;
    case LayerKind::equaliser:
        return equaliserDrift;
    case LayerKind::compressor:
        break;
    }
    // Also the result for a kind outside the enumeration, so that every path returns a valid
    // reference.
    return compressorDrift;
}

bool PresetManager::loadLayer (const juce::String& name)
{
    const auto decade = decades::decadeOfSettingName (name);
    // Leaves before anything is written, so an unknown name keeps the current drift values and
    // chain order.
    if (decade < 0)
        return false;

    const auto& row = decades::driftRow (decade);
    equaliserDrift.interval = row.eqInterval;
    equaliserDrift.minimum = row.eqMinimum;
    equaliserDrift.maximum = row.eqMaximum;
    distortionDrift.interval = row.distortionInterval;
    distortionDrift.minimum = row.distortionMinimum;
    distortionDrift.maximum = row.distortionMaximum;
    compressorDrift.interval = row.compressorInterval;
    compressorDrift.minimum = row.compressorMinimum;
    compressorDrift.maximum = row.compressorMaximum;

    // Stays empty if there is no resource index, the text does not parse, or the root element has
    // no LayerChainOrder attribute.
    juce::String order;
    if (const auto* index = orvane::BinaryDataWrapper::getInstance())
    {
        const auto document = index->find (decades::layerDocumentFileName (decade));
        if (auto xml = juce::parseXML (document.asText()))
            order = juce::ValueTree::fromXml (*xml).getProperty ("LayerChainOrder").toString();
    }
    // Written even when empty, so the former layer's order does not linger, and the load still
    // counts as successful. The null undo manager keeps the change out of the undo history. This
    // manager listens to the same tree, so a changed order also triggers its own callback.
    state.state.setProperty (chainOrderProperty, order, nullptr);
    return true;
}
} // namespace rendavo
