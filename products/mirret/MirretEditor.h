#pragma once

#include "MirretProcessor.h"
#include "MirretWidgets.h"

#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/ModeSelector.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/ScaledPanelEditor.h"
#include "framework/ui/presetbar/PresetBox.h"

#include <functional>

namespace mirret
{
/** The product's panel, laid out at its design size of 500 x 650 over the cassette-deck picture:
    preset bar, on/off and oversampling switches, four LEDs, the two gain faders, three film-strip
    knobs, the blend knob, the style selector and the two level meters. Two cassette reels turn
    while the host transport plays. Message thread. */
class MainPanel final : public orvane::OrvaneMainPanel
{
public:
    static constexpr int designWidth = 500, designHeight = 650;
    static constexpr int reelFrameCount = 128;
    static constexpr int timerIntervalMs = 33;

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Repaints the meters and readouts, and advances the reels while the transport plays. */
    void timerCallback() override;
    /** A press in the top-left corner (x below 150, y below 50) opens the product manual. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** The panel table ("resources/panel.txt"): every control's bounds and the names the
        background shows. */
    static const orvane::PanelLayout& layout();

    /** The product manual's address. */
    static juce::URL manualAddress();
    /** How the manual is opened (the default browser; tests replace it). */
    std::function<void (const juce::URL&)> openManual = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    juce::Image blackReelStrip, whiteReelStrip;
    float reelFrame = 0.0f;
    int blackFrameHeight = 0, whiteFrameHeight = 0;
    juce::Rectangle<int> blackReelArea, whiteReelArea, reelWindowArea;

    orvane::ModernPedalPresetBox presetBox;
    std::unique_ptr<orvane::modern::OnOffButton> bypassButton;
    std::unique_ptr<orvane::modern::OversamplingButton> oversamplingButton;
    std::unique_ptr<MirretLed> driveLed, compressorLed, wobbleLed, autoGainLed;
    std::unique_ptr<MirretVerticalSlider> inputSlider, outputSlider;
    std::unique_ptr<MirretBigKnob> driveKnob;
    std::unique_ptr<MirretSmallKnob> compressKnob, wobbleKnob;
    std::unique_ptr<orvane::classics::Plain::PercentageOnBottom> blendKnob;
    std::unique_ptr<orvane::ModeSelector> styleSelector;

private:
    void drawReelFrame (juce::Graphics& g, const juce::Image& strip, int frameHeight, juce::Rectangle<int> area) const;

    const std::atomic<bool>& transportPlaying;
};

/** The window the host opens: the panel scaled uniformly by window width / 500, resizable between
    half and twice the stored size at the stored aspect ratio. Every resize records the size in the
    processor and in the state ("Width", "Height"). Message thread. */
class AudioPluginAudioProcessorEditor final
    : public orvane::ScaledPanelEditor<AudioPluginAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF737373;

    explicit AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& processor);

    /** The index of the parameter named by the component's ID, or -1. */
    int getControlParameterIndex (juce::Component& component) override;

    MainPanel& getMainPanel() noexcept { return mainPanel; }
    const juce::ComponentBoundsConstrainer& getSizeConstrainer() const noexcept { return boundsConstrainer; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessorEditor)
};
} // namespace mirret
