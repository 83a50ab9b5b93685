#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/core/MessageThreadUpdater.h"
#include "framework/ui/kit/EditorScaling.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/ScaledPanelEditor.h"
#include "framework/ui/presetbar/AmpFxPresetBox.h"

namespace orvane
{
/** What every panel of the amplifier family shares: the two level meters with flat grey bars
    (corners of the given size), the grey of the small knobs, and controls added as visible
    children that never take the keyboard focus. Message thread. */
class AmpFamilyPanel : public OrvaneMainPanel
{
public:
    static constexpr juce::uint32 knobColour = 0xFF787878, meterColour = 0xFF929292;

    AmpFamilyPanel (CommonOrvanePlugin& plugin, float meterCornerSize);

protected:
    /** Adds a control as a visible child that never takes the keyboard focus. */
    template <typename Control> void addControl (std::unique_ptr<Control>& holder, std::unique_ptr<Control> created)
    {
        holder = std::move (created);
        holder->setWantsKeyboardFocus (false);
        addAndMakeVisible (*holder);
    }
};

/** The front of the two amplifiers: the background of the chosen microphone ("background-cond"
    while "Microphone" is at its first choice, "background-dyn" at the second) stretched over the
    panel, repainted whenever the microphone changes, from any thread. The product's panel adds its
    preset bar and controls, places them and starts its timer. Message thread, except
    parameterChanged (any thread). */
class AmplifierPanel : public AmpFamilyPanel,
                       private juce::AudioProcessorValueTreeState::Listener,
                       private orvane::MessageThreadUpdater
{
public:
    AmplifierPanel (CommonOrvanePlugin& plugin, const juce::String& microphoneId, float meterCornerSize);
    ~AmplifierPanel() override;

    void paint (juce::Graphics& g) override;

    /** The background the current microphone shows (may be invalid). */
    const juce::Image& currentBackground() const noexcept;

    juce::Image condenserBackground, dynamicBackground;
    juce::AudioParameterChoice* microphoneParameter = nullptr;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& parameterState;
    const juce::String microphoneParameterId;
};

/** The front of the amplifiers' effect products at its design size of 630 x 450 pixels: the
    picture "background" stretched over the panel, the compact preset bar and the two level
    meters with flat grey bars. A product's panel derives from it, creates its own controls and
    places everything from its panel table (the preset box under the key "PRESETS", the meters
    under "IN" and "OUT"). Its 50 ms timer repaints the meters; a product that animates a control
    extends timerCallback. Message thread. */
class AmpFxPanel : public AmpFamilyPanel
{
public:
    static constexpr int designWidth = 630, designHeight = 450;

    AmpFxPanel (CommonOrvanePlugin& plugin, juce::StringArray presetParameterIds, const PanelLayout& table);
    ~AmpFxPanel() override;

    void paint (juce::Graphics& g) override;
    /** Places the preset box and the meters from the panel table. */
    void resized() override;
    void timerCallback() override;

    const PanelLayout& panelTable;
    AmpFxPresetBox presetBox;
};

/** The amplifier family's plug-in window, one class for all four products: the product's panel
    scaled as a whole to the window's width (the panel's designWidth x designHeight), resizable by
    the host between half and twice the stored size at the stored aspect ratio; it records its size
    in the processor and in the state and tells the host which parameter a control shows. Message
    thread. */
template <typename Processor, typename Panel> class AmpFamilyEditor final : public ScaledPanelEditor<Processor, Panel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF787878;

    explicit AmpFamilyEditor (Processor& owner)
        : ScaledPanelEditor<Processor, Panel> (owner, juce::Colour (accentColour), Panel::designWidth,
                                               Panel::designHeight)
    {
    }

    /** The host index of the parameter whose id is the component's id, or -1. */
    int getControlParameterIndex (juce::Component& component) override
    {
        return parameterIndexOfComponent (this->valueTreeState, component);
    }
};

/** The effect products' window. */
template <typename Processor, typename Panel> using AmpFxEditor = AmpFamilyEditor<Processor, Panel>;
} // namespace orvane
