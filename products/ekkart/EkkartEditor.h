#pragma once

#include "EkkartLayout.h"
#include "EkkartProcessor.h"

#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/filmstrip/GlobalPresetBox.h"
#include "framework/ui/filmstrip/ImageToggleButton.h"
#include "framework/ui/filmstrip/RotaryKnob.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/PlacedControls.h"
#include "framework/ui/kit/ScaledPanelEditor.h"
#include "framework/ui/valuebox/PlainKnob.h"
#include "framework/ui/valuebox/SimpleHorizontalSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace ekkart
{
/** The panel at its design size of 735 x 435 pixels: the background picture, the preset box, the
    turning "Reverb" knob, the vector "Blend" knob, three faders, the two "On" controls, the two
    section lamps, the output meter and the LED strip, placed from the panel table
    (EkkartLayout.h).

    The LED strip shows frame trunc(target x 99) of its 100 pictures at an opacity that follows the
    target over 100 paints; the target is 0.33 + 0.67 x "Reverb" while "On" is on and 0.33 while it
    is off (at construction the raw "Reverb" value). Its 50 ms timer repaints the meter and the
    strip. Message thread, except parameterChanged. */
class MainPanel final : public orvane::OrvaneMainPanel,
                        private juce::AudioProcessorValueTreeState::Listener,
                        private orvane::MessageThreadUpdater
{
public:
    /** Every control the panel table placed, with its row. */
    orvane::PlacedControls<layout::ControlPlacement> placed{layout::panelControls};

    static constexpr int ledFrameCount = 100;
    static constexpr int ledRampPaints = 100;
    static constexpr float ledFloor = 0.33f;

    explicit MainPanel (OrvanePlugin& plugin);
    ~MainPanel() override;

    void paint (juce::Graphics& g) override;
    /** The panel table ("resources/panel.txt"): every control's bounds and the names the
        background shows, looked up by the control's name in layout::panelControls. */
    static const orvane::PanelLayout& layout();

    void resized() override;
    void timerCallback() override;

    /** The control the panel table's row of that name places (null for none). */
    juce::Component* controlNamed (const char* name) const;

    /** The LED strip's target level for a "Reverb" value and "On" state: 0.33 + 0.67 x reverb while
        on, 0.33 while off. */
    static float ledLevelFor (float reverb, bool on) noexcept;
    /** The frame shown for a target level: trunc(level x 99), kept to the frames there are. */
    static int ledFrameFor (float level) noexcept;

    float getLedTarget() const noexcept { return ledTarget.load(); }
    /** The opacity the strip was last painted at. */
    float getLedOpacity() const noexcept { return ledOpacity; }

    std::unique_ptr<orvane::RotaryKnob> reverbKnob;
    std::unique_ptr<orvane::PlainKnob> blendKnob;
    std::unique_ptr<orvane::SimpleHorizontalSlider> filterSlider, widthSlider, outSlider;
    std::unique_ptr<orvane::ImageToggleButton> onLampButton, onSwitch, filterOnButton, widthOnButton;
    std::unique_ptr<orvane::GlobalPresetBox> presetBox;
    juce::OwnedArray<juce::Image> ledFrames;
    juce::Rectangle<int> ledArea;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override { repaint(); }

    juce::AudioProcessorValueTreeState& parameters;
    juce::LinearSmoothedValue<float> ledSmoother;
    std::atomic<float> ledTarget{0.0f};
    float ledOpacity = 0.0f;
    juce::AudioParameterFloat* reverbParameter = nullptr;
    juce::AudioParameterBool* onSwitchParameter = nullptr;
};

/** The plug-in window: the panel scaled as a whole to the window's width, resizable at the
    panel's aspect ratio; it records its size in the processor and in the state. Message thread. */
class EkkartReverbAudioProcessorEditor final : public orvane::ScaledPanelEditor<EkkartReverbAudioProcessor, MainPanel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF8C8C8C;

    explicit EkkartReverbAudioProcessorEditor (EkkartReverbAudioProcessor& processor);
};
} // namespace ekkart
