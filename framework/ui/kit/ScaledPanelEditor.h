#pragma once

#include "framework/core/CommonOrvanePlugin.h"
#include "framework/ui/kit/CustomLookAndFeel.h"
#include "framework/ui/kit/EditorScaling.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvane
{
/** The plug-in window of a product whose main panel is scaled as a whole to the window's width:
    it opens at the processor's stored size (held to its limits), resizable by the host between
    half and twice the processor's design editor size at its aspect ratio, however often and at
    whatever size it is reopened; it records every size in the processor and in the state
    ("Width", "Height"), and draws with the kit's look-and-feel in the product's accent colour.
    The panel keeps its own design size and is scaled by the window's width over it. While the
    window is open, the plug-in measures its meters (MeterReading).

    Processor is the product's processor (getPlugin(), getEditorSize(), setEditorSize(),
    getDesignEditorSize()); Panel is its main panel, built from the processor's plug-in object.
    Message thread. */
template <typename Processor, typename Panel>
class ScaledPanelEditor : public juce::AudioProcessorEditor
{
public:
    ScaledPanelEditor (Processor& owner, juce::Colour accent, int panelWidth, int panelHeight)
        : ScaledPanelEditor (owner, accent, panelWidth, panelHeight, CustomLookAndFeel::Options{})
    {
    }

    /** As above, with the product's build of the look-and-feel (its embedded typeface). */
    ScaledPanelEditor (Processor& owner, juce::Colour accent, int panelWidth, int panelHeight,
                       CustomLookAndFeel::Options lookAndFeelOptions)
        : AudioProcessorEditor (owner), processorRef (owner), meterReading (owner.getPlugin()),
          valueTreeState (*owner.getPlugin().state), mainPanel (owner.getPlugin()), customLookAndFeel (lookAndFeelOptions),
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
    MeterReading meterReading;
    juce::AudioProcessorValueTreeState& valueTreeState;
    Panel mainPanel;
    juce::ComponentBoundsConstrainer boundsConstrainer;
    CustomLookAndFeel customLookAndFeel;

private:
    const int panelDesignWidth, panelDesignHeight;
};
} // namespace orvane
