#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/ui/kit/EditorScaling.h"
#include "framework/ui/kit/PanelLayout.h"
#include "framework/ui/kit/Panels.h"
#include "framework/ui/kit/ScaledPanelEditor.h"
#include "framework/ui/presetbar/AmpFxPresetBox.h"

namespace orvane
{
/** The front of the amplifiers' effect products at its design size of 630 x 450 pixels: the
    picture "background" stretched over the panel, the compact preset bar and the two level
    meters with flat grey bars. A product's panel derives from it, creates its own controls and
    places everything from its panel table (the preset box under the key "PRESETS", the meters
    under "IN" and "OUT"). Its 50 ms timer repaints the meters; a product that animates a control
    extends timerCallback. Message thread. */
class AmpFxPanel : public OrvaneMainPanel
{
public:
    static constexpr int designWidth = 630, designHeight = 450;
    static constexpr juce::uint32 knobColour = 0xFF787878, meterColour = 0xFF929292;

    AmpFxPanel (CommonOrvanePlugin& plugin, juce::StringArray presetParameterIds, const PanelLayout& table);
    ~AmpFxPanel() override;

    void paint (juce::Graphics& g) override;
    /** Places the preset box and the meters from the panel table. */
    void resized() override;
    void timerCallback() override;

    const PanelLayout& panelTable;
    AmpFxPresetBox presetBox;

protected:
    /** Adds a control as a visible child that never takes the keyboard focus. */
    template <typename Control> void addControl (std::unique_ptr<Control>& holder, std::unique_ptr<Control> created)
    {
        holder = std::move (created);
        holder->setWantsKeyboardFocus (false);
        addAndMakeVisible (*holder);
    }
};

/** The effect products' plug-in window, one class for both: the product's panel scaled as a whole
    to the window's width (design size 630 x 450), resizable by the host between half and twice
    the stored size at the stored aspect ratio; it records its size in the processor and in the
    state and tells the host which parameter a control shows. Message thread. */
template <typename Processor, typename Panel> class AmpFxEditor final : public ScaledPanelEditor<Processor, Panel>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF787878;

    explicit AmpFxEditor (Processor& owner)
        : ScaledPanelEditor<Processor, Panel> (owner, juce::Colour (accentColour), AmpFxPanel::designWidth,
                                               AmpFxPanel::designHeight)
    {
    }

    /** The host index of the parameter whose id is the component's id, or -1. */
    int getControlParameterIndex (juce::Component& component) override
    {
        return parameterIndexOfComponent (this->valueTreeState, component);
    }
};
} // namespace orvane
