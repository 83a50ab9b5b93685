/*
 * Builds the Ekkart panel on the plug-in's parameter state and draws the background and the LED
 * strip itself. A change of "Reverb" or "On" reaches parameterChanged, which stores a new strip
 * target in an atomic and requests a repaint; paint reads that target, picks the picture and moves
 * the opacity one step towards it. The timer keeps the meter and the strip repainting, so a fade
 * goes on after the last parameter change. Listeners and timer are set up in the constructor and
 * undone in the destructor.
 */
#include "EkkartEditor.h"

#include "EkkartPanelTable.h"
#include "EkkartParameters.h"

#include "framework/core/ResourceIndex.h"

namespace ekkart
{
namespace
{
orvane::RotaryKnob::Style turningKnobStyle()
{
    orvane::RotaryKnob::Style style;
    style.drawing = orvane::RotaryKnob::Drawing::rotatedImage;
    style.imageName = "knob_head";
    return style;
}

/** Style 0: the big switch; style 1: the lamp button; any other: the small lamp. */
orvane::ImageToggleButton::Look toggleLook (int style)
{
    orvane::ImageToggleButton::Look look;
    look.style = juce::DrawableButton::ImageFitted;
    look.edgeIndent = 0;
    if (style == 0)
    {
        // Both states are cut from one picture, each 97 x 88: on starts at row 0, off at row 102.
        look.offImageName = look.onImageName = "ON OFF KNOB";
        look.offArea = {0, 102, 97, 88};
        look.onArea = {0, 0, 97, 88};
    }
    else if (style == 1)
    {
        look.offImageName = look.onImageName = "led_button";
        look.offArea = {0, 109, 128, 118};
        look.onArea = {0, 0, 128, 118};
    }
    else
    {
        look.offImageName = "ledOff";
        look.onImageName = "ledOn";
    }
    return look;
}

// Pads to two digits to match the resource names: 7 gives "led07", 42 gives "led42".
juce::String ledFrameName (int index)
{
    return "led" + juce::String (index).paddedLeft ('0', 2);
}
} // namespace

MainPanel::MainPanel (OrvanePlugin& plugin) : OrvaneMainPanel (plugin), parameters (*plugin.state)
{
    const auto& ids = parameterIds();
    // The ramp is counted in getNextValue calls, and paint makes one per pass, so a fade takes 100
    // paints however long they are apart.
    ledSmoother.reset (ledRampPaints);
    ledSmoother.setCurrentAndTargetValue (0.0f);

    background = orvane::getImageNamed ("background");
    // Two bars across the meter, the left channel's in the top 0.36 of its height and the right
    // channel's from 0.64 down; each smoother holds the dB below full scale, from -100 dB.
    outputMeter.setBallistics ({-100.0f, 100.0f, 5});
    outputMeter.horizontalBars = true;
    outputMeter.horizontalGradient = true;
    outputMeter.horizontalBarShare = 0.36f;
    outputMeter.secondBarTopShare = 0.64f;
    outputMeter.bottomColour = juce::Colour (0xFFFF0000);
    outputMeter.topColour = juce::Colour (0xFFFF9900);
    addAndMakeVisible (outputMeter);
    placed.add (outputMeter, "LEVEL");

    // The member takes ownership first; the control is then shown and recorded under its row name,
    // the key by which controlNamed finds it.
    const auto add = [this] (auto& control, auto created, const char* name)
    {
        control = std::move (created);
        addAndMakeVisible (*control);
        placed.add (*control, name);
    };
    using orvane::ImageToggleButton;
    using orvane::SimpleHorizontalSlider;
    add (reverbKnob, std::make_unique<orvane::RotaryKnob> (parameters, ids.reverb.toString(), turningKnobStyle()),
         "REVERB");
    add (blendKnob, std::make_unique<orvane::PlainKnob> (parameters, ids.blend.toString()), "BLEND");
    // This lamp and the switch below are both bound to "On", so they operate one parameter.
    add (onLampButton, std::make_unique<ImageToggleButton> (parameters, ids.on.toString(), toggleLook (1)), "POWER");
    add (onSwitch, std::make_unique<ImageToggleButton> (parameters, ids.on.toString(), toggleLook (0)), "ON");
    add (filterSlider, std::make_unique<SimpleHorizontalSlider> (parameters, ids.filter.toString()), "FILTER");
    add (widthSlider, std::make_unique<SimpleHorizontalSlider> (parameters, ids.width.toString()), "WIDTH");
    add (outSlider, std::make_unique<SimpleHorizontalSlider> (parameters, ids.out.toString()), "OUT");

    parameters.addParameterListener (ids.reverb.toString(), this);
    parameters.addParameterListener (ids.on.toString(), this);
    // Each cast gives null if the parameter is absent or of another type; parameterChanged then
    // assumes "Reverb" 0 or "On" on.
    reverbParameter = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter (ids.reverb.toString()));
    onSwitchParameter = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (ids.on.toString()));

    // The first frame comes from the raw "Reverb" value; the strip fades in from nothing.
    if (reverbParameter != nullptr)
        ledTarget.store (reverbParameter->get());

    // Loaded in index order because ledFrameFor's result is used directly as the array position.
    for (int i = 0; i < ledFrameCount; ++i)
        ledFrames.add (new juce::Image (orvane::getImageNamed (ledFrameName (i))));

    add (presetBox, std::make_unique<orvane::GlobalPresetBox> (parameters, *plugin.presetManager, presetParameterIds()),
         "PRESETS");
    add (filterOnButton, std::make_unique<ImageToggleButton> (parameters, ids.filterOn.toString(), toggleLook (2)),
         "FILTER ON");
    add (widthOnButton, std::make_unique<ImageToggleButton> (parameters, ids.widthOn.toString(), toggleLook (2)),
         "WIDTH ON");

    // The strip is painted, not a child component, so its rectangle is kept here; resized does not
    // update it.
    if (const auto* strip = layout::findControl ("SPACE"))
        ledArea = layout().bounds (strip->name);

    startTimer (50);
}

MainPanel::~MainPanel()
{
    // Listeners go first, so that no later change can post an update after cancelPendingUpdate has
    // cleared the queue.
    const auto& ids = parameterIds();
    parameters.removeParameterListener (ids.reverb.toString(), this);
    parameters.removeParameterListener (ids.on.toString(), this);
    stopTimer();
    cancelPendingUpdate();
}

float MainPanel::ledLevelFor (float reverb, bool on) noexcept
{
    // A NaN or infinite value counts as 0, giving the floor. With "On" on, 0.68 gives 0.33 + 0.67
    // x 0.68 = 0.7856.
    const auto amount = on && std::isfinite (reverb) ? juce::jlimit (0.0f, 1.0f, reverb) : 0.0f;
    return ledFloor + (1.0f - ledFloor) * amount;
}

int MainPanel::ledFrameFor (float level) noexcept
{
    // Level 0.7856 gives 77.77, so frame 77; the floor 0.33 gives 32.67, so frame 32; only a level
    // of 1 reaches frame 99.
    const auto frame = static_cast<int> (level * static_cast<float> (ledFrameCount - 1));
    return juce::jlimit (0, ledFrameCount - 1, frame);
}

// May run on whichever thread changes the parameter, so it touches no component: it writes the
// atomic and leaves the repaint to handleAsyncUpdate. The new value is taken from the argument and
// the other one from its parameter object.
void MainPanel::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto& ids = parameterIds();
    float reverb = 0.0f;
    bool on = false;
    if (parameterID == ids.reverb.toString())
    {
        reverb = newValue;
        on = onSwitchParameter == nullptr || onSwitchParameter->get();
    }
    else
    {
        reverb = reverbParameter != nullptr ? reverbParameter->get() : 0.0f;
        on = newValue != 0.0f;
    }
    // Stored before the update is triggered, so the repaint that follows sees this target.
    ledTarget.store (ledLevelFor (reverb, on));
    triggerAsyncUpdate();
}

juce::Component* MainPanel::controlNamed (const char* name) const
{
    return placed.find (name);
}

const orvane::PanelLayout& MainPanel::layout()
{
    // Parsed on the first call and shared by every later call and panel.
    static const auto table = orvane::PanelLayout::parse (EkkartBinaryData::panelTable);
    return table;
}

void MainPanel::resized()
{
    placed.layOut (layout());
}

void MainPanel::paint (juce::Graphics& g)
{
    if (background.isValid())
    {
        // The larger ratio makes the picture cover the panel, and the overhang is split evenly. A
        // 1470 x 900 picture on 735 x 435 scales by 0.5 to 735 x 450 and is drawn from y = -7.5.
        const auto scale = juce::jmax (getWidth() / static_cast<float> (background.getWidth()),
                                       getHeight() / static_cast<float> (background.getHeight()));
        const auto width = background.getWidth() * scale, height = background.getHeight() * scale;
        g.drawImage (background, {(getWidth() - width) * 0.5f, (getHeight() - height) * 0.5f, width, height});
    }

    // Read once, so that the opacity step and the picture of this pass use the same target even if
    // a change arrives meanwhile.
    const auto target = ledTarget.load();
    // Setting an unchanged target does not restart the ramp, so this can be done on every paint.
    ledSmoother.setTargetValue (target);
    ledOpacity = ledSmoother.getNextValue();

    // Confines the reduced opacity to the strip. The picture jumps to the new target at once; only
    // the opacity fades.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, ledOpacity));
    if (const auto* frame = ledFrames[ledFrameFor (target)]; frame != nullptr && frame->isValid())
        g.drawImage (*frame, ledArea.toFloat());
}

void MainPanel::timerCallback()
{
    outputMeter.repaint();
    // Repainting this area is also what advances the fade. An empty area, as when the table has no
    // strip row, asks for nothing.
    const auto area = ledArea.getIntersection (getLocalBounds());
    if (!area.isEmpty())
        repaint (area);
}

//==============================================================================
EkkartReverbAudioProcessorEditor::EkkartReverbAudioProcessorEditor (EkkartReverbAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour), EkkartReverbAudioProcessor::defaultWidth,
                         EkkartReverbAudioProcessor::defaultHeight)
{
}
} // namespace ekkart
