#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/EditorScaling.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <type_traits>

namespace orvane
{
namespace scaledPanel
{
/** A processor that holds a plug-in object (CommonOrvanePlugin) behind getPlugin(). */
template <typename Processor>
concept WithPluginObject = requires (Processor& processor) { processor.getPlugin(); };

/** What the panel is built from: the processor's plug-in object, or the processor itself. */
template <typename Processor>
decltype (auto) panelSource (Processor& processor)
{
    if constexpr (WithPluginObject<Processor>)
        return (processor.getPlugin());
    else
        return (processor);
}

/** The parameter state: the plug-in object's, or the processor's getValueTreeState(). */
template <typename Processor>
juce::AudioProcessorValueTreeState& stateOf (Processor& processor)
{
    if constexpr (WithPluginObject<Processor>)
        return *processor.getPlugin().state;
    else
        return processor.getValueTreeState();
}

/** In place of MeterReading for a processor without a plug-in object (its meters always measure). */
struct NoMeterReading
{
    template <typename Source>
    explicit NoMeterReading (Source&) noexcept
    {
    }
};

template <typename Processor>
using MeterReadingFor = std::conditional_t<WithPluginObject<Processor>, MeterReading, NoMeterReading>;
} // namespace scaledPanel

/** The plug-in window of a product whose main panel is scaled as a whole to the window's width:
    it opens at the processor's stored size (held to its limits), resizable by the host between
    half and twice the processor's design editor size at its aspect ratio, however often and at
    whatever size it is reopened; it records every size in the processor and in the state
    ("Width", "Height"), and draws with the kit's look-and-feel in the product's accent colour.
    The panel keeps its own design size and is scaled by the window's width over it. While the
    window is open, the plug-in measures its meters (MeterReading).

    Processor is the product's processor (getEditorSize(), setEditorSize(), getDesignEditorSize(),
    and either getPlugin() or getValueTreeState()); Panel is its main panel, built from the
    processor's plug-in object, or from the processor itself when it has none (and then its meters
    are always measured). Message thread. */
template <typename Processor, typename Panel>
class ScaledPanelEditor : public juce::AudioProcessorEditor
{
public:
    ScaledPanelEditor (Processor& owner, juce::Colour accent, int panelWidth, int panelHeight)
        : ScaledPanelEditor (owner, accent, panelWidth, panelHeight, CustomLookAndFeel::Options{})
    {
    }

    /** As above, the panel's design size being the processor's default editor size
        (Processor::defaultWidth x Processor::defaultHeight). */
    ScaledPanelEditor (Processor& owner, juce::Colour accent)
        : ScaledPanelEditor (owner, accent, Processor::defaultWidth, Processor::defaultHeight)
    {
    }

    /** As above, with the product's build of the look-and-feel (its embedded typeface). */
    ScaledPanelEditor (Processor& owner, juce::Colour accent, int panelWidth, int panelHeight,
                       CustomLookAndFeel::Options lookAndFeelOptions)
        : AudioProcessorEditor (owner), processorRef (owner), meterReading (scaledPanel::panelSource (owner)),
          valueTreeState (scaledPanel::stateOf (owner)), mainPanel (scaledPanel::panelSource (owner)),
          customLookAndFeel (lookAndFeelOptions),
          panelDesignWidth (panelWidth), panelDesignHeight (panelHeight)
    {
        addAndMakeVisible (mainPanel);
        setLookAndFeel (&customLookAndFeel);
        customLookAndFeel.accentColour = accent;

        openResizableAtSize (*this, boundsConstrainer, processorRef.getDesignEditorSize(),
                             processorRef.getEditorSize());
    }

    ~ScaledPanelEditor() override { setLookAndFeel (nullptr); }

    void resized() override
    {
        processorRef.setEditorSize (getWidth(), getHeight());
        scalePanelToWidth (mainPanel, panelDesignWidth, panelDesignHeight, getWidth());
    }

    Processor& processorRef;
    /** The plug-in measures its meters while its window is open. */
    scaledPanel::MeterReadingFor<Processor> meterReading;
    juce::AudioProcessorValueTreeState& valueTreeState;
    Panel mainPanel;
    juce::ComponentBoundsConstrainer boundsConstrainer;
    CustomLookAndFeel customLookAndFeel;

private:
    const int panelDesignWidth, panelDesignHeight;
};
} // namespace orvane
