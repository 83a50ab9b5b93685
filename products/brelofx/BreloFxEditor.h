#pragma once

#include "BreloFxProcessor.h"

#include "framework/ui/kit/AmpFxPanel.h"
#include "framework/ui/kit/AmpFxWidgets.h"
#include "framework/ui/kit/RedLedMoreRealistic.h"
#include "framework/ui/kit/VerticalAnimatedButton.h"

#include <memory>

namespace brelofx
{
/** The effect unit's front at its design size of 630 x 450 pixels: the shared effect-product
    panel (background, preset bar, meters) with a power slide switch and a lamp for "Bypass", the
    automatic-gain toggle, three small knobs (Input, Output, Blend) and three film-strip knobs
    (Reverb, Speed, Intensity), all placed from the panel table (BreloFxLayout.h). Its 50 ms timer
    also slides the power switch's thumb. Message thread. */
class MainPanel final : public orvane::AmpFxPanel
{
public:
    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void resized() override;
    void timerCallback() override;

    /** The panel table every control takes its bounds from (and the background its names). */
    static const orvane::PanelLayout& panelLayout();

    std::unique_ptr<orvane::VerticalAnimatedButtonFlipped> bypassSwitch;
    std::unique_ptr<orvane::classics::RedLedMoreRealistic> bypassLamp;
    std::unique_ptr<orvane::modern::AutoGainButton> autoGainButton;
    std::unique_ptr<orvane::AmpFX::PlaindBOnBottom> inputKnob;
    std::unique_ptr<orvane::AmpFX::PlaindBOnBottom> outputKnob;
    std::unique_ptr<orvane::AmpFX::PlainPercentageOnRight> blendKnob;
    std::unique_ptr<orvane::AmpFX::HarvoxNoPercentage> reverbKnob;
    std::unique_ptr<orvane::AmpFX::HarvoxSpeedMS> speedKnob;
    std::unique_ptr<orvane::AmpFX::HarvoxNoPercentage> intensityKnob;
};

using AudioPluginAudioProcessorEditor = orvane::AmpFxEditor<AudioPluginAudioProcessor, MainPanel>;
} // namespace brelofx
