/*
 * Builds the preset bar and the gain-reduction meter. The bar restyles the kit's preset box and
 * centres its list text through its own look-and-feel. The meter reads shared atomics, while
 * parameter changes are only queued and then applied on the message thread, where range, scale
 * picture and label are refreshed together.
 */
#include "DrovilWidgets.h"

#include "DrovilParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/core/TextHelpers.h"

namespace drovil
{
juce::String knobs::blendText (float percent)
{
    return orvane::percentText (percent);
}

//==============================================================================
DrovilStackPresetBox::DrovilStackPresetBox (juce::AudioProcessorValueTreeState& parameterTree,
                                            orvane::PresetManager& manager)
    : PresetBox (parameterTree, manager, presetParameterIds())
{
    presetComboBox.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    // The buttons are created first, because the loop below dereferences them without a check.
    createPictureButtons();

    presetComboBox.setWantsKeyboardFocus (false);
    for (auto* button : {nextButton.get(), previousButton.get(), saveButton.get(), deleteButton.get()})
        button->setWantsKeyboardFocus (false);

    // The list spans x 0 to 505, the two stacked buttons 505 to 542, and the last two start at 543
    // and 580, so the bar ends at 617.
    layout = {{0, 0, 505, 37}, {505, 0, 37, 18}, {505, 18, 37, 18}, {543, 0, 37, 37}, {580, 0, 37, 37}};
    setUpButtons();
    setLookAndFeel (&widerLookAndFeel);
}

DrovilStackPresetBox::~DrovilStackPresetBox()
{
    // The look-and-feel is a member and is destroyed before the Component base, which must not
    // keep a pointer to it.
    setLookAndFeel (nullptr);
}

void DrovilStackPresetBox::WiderLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (box.getLocalBounds());
    // Repaints only when the justification really changes, not on each layout pass.
    if (label.getJustificationType() != juce::Justification::centred)
    {
        label.setJustificationType (juce::Justification::centred);
        label.repaint();
    }
    label.setFont (getComboBoxFont (box).withHeight (12.0f).withExtraKerningFactor (0.15f));
}

//==============================================================================
GRMS::GRMS (juce::AudioProcessorValueTreeState& parameterTree, const std::atomic<float>& leftDb,
            const std::atomic<float>& rightDb, const std::atomic<float>& spareDb)
    : tree (parameterTree), meter (&leftDb, &rightDb, &spareDb)
{
    const auto& ids = parameterIds();
    zoomScale = orvane::getImageNamed ("zoomScale");
    normScale = orvane::getImageNamed ("normScale");
    lrLabel = orvane::getImageNamed ("LR");
    msLabel = orvane::getImageNamed ("MS");
    vuScale = dynamic_cast<juce::AudioParameterBool*> (tree.getParameter (ids.vuScale.toString()));
    midSide = dynamic_cast<juce::AudioParameterBool*> (tree.getParameter (ids.midSideOn.toString()));

    meter.useFilmStrip = true;
    meter.topColour = meter.bottomColour = juce::Colours::white;
    meter.cornerSize = 1.0f;
    meter.stripRangeDb = isZoomed() ? 6.0f : 20.0f;
    // Lets clicks on the bars fall through to this component, whose mouseDown toggles the range.
    meter.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (meter);

    tree.addParameterListener (ids.vuScale.toString(), this);
    tree.addParameterListener (ids.midSideOn.toString(), this);
}

GRMS::~GRMS()
{
    const auto& ids = parameterIds();
    tree.removeParameterListener (ids.vuScale.toString(), this);
    tree.removeParameterListener (ids.midSideOn.toString(), this);
    // Cancelled after the listeners are gone, so that they cannot queue another update.
    cancelPendingUpdate();
}

void GRMS::paint (juce::Graphics& g)
{
    const auto& scale = isZoomed() ? zoomScale : normScale;
    if (scale.isValid())
        g.drawImageTransformed (scale, juce::AffineTransform::scale (0.33f).translated (0.0f, 8.0f));

    const auto midSideLabel = showsMidSide();
    const auto& label = midSideLabel ? msLabel : lrLabel;
    if (label.isValid())
        g.drawImageTransformed (label,
                                juce::AffineTransform::scale (0.35f).translated (midSideLabel ? 18.0f : 17.0f, 102.0f));
}

void GRMS::resized()
{
    meter.setBounds (18, 9, 16, 88);
}

void GRMS::mouseDown (const juce::MouseEvent&)
{
    // The new range is not applied here; it comes back through parameterChanged like a change from
    // the host.
    if (vuScale != nullptr)
        vuScale->setValueNotifyingHost (vuScale->get() ? 0.0f : 1.0f);
}

void GRMS::parameterChanged (const juce::String&, float)
{
    triggerAsyncUpdate();
}

void GRMS::handleAsyncUpdate()
{
    // Uses the same test as paint, so the bars and the scale picture agree on the range.
    meter.stripRangeDb = isZoomed() ? 6.0f : 20.0f;
    repaint();
}
} // namespace drovil
