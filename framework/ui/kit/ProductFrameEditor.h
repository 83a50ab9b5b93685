#pragma once

#include "framework/core/ProductFrame.h"
#include "framework/ui/kit/ScaledPanelEditor.h"

namespace orvane
{
/** The plug-in window of a product built on the product frame: the product's panel at its
    design size of 500 x 625 units, scaled by the window's width / 500; resizable by the host from
    250 x 312 to 1000 x 1250 at the aspect ratio 0.8; it opens at the size the processor stores
    (500 x 625 at first, then the last size or a restored "Width" and "Height") and records every
    size in the processor and in the state. Its look-and-feel draws in the product's accent
    colour and makes the embedded "Baumans-Regular.ttf" the default sans-serif typeface.

    Processor is a FrameProductProcessor; Panel is the product's panel, built from its plug-in
    object before the look-and-feel. Message thread. */
template <typename Processor, typename Panel> class ProductFrameEditor : public ScaledPanelEditor<Processor, Panel>
{
public:
    ProductFrameEditor (Processor& owner, juce::Colour accent)
        : ScaledPanelEditor<Processor, Panel> (owner, accent, FramePlugin::designWidth, FramePlugin::designHeight,
                                               lookAndFeelOptions())
    {
    }

    /** The frame's build of the look-and-feel: the embedded typeface as default. */
    static CustomLookAndFeel::Options lookAndFeelOptions()
    {
        CustomLookAndFeel::Options options;
        options.useEmbeddedTypeface = true;
        return options;
    }
};
} // namespace orvane
