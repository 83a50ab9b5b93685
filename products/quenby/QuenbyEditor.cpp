/*
 * Builds the plug-in panel and keeps it in step with the parameters. The controls receive the
 * parameter tree in the constructor, and the panel itself also listens to the mode, speed and mark
 * choices. A change to one of these passes from parameterChanged through an asynchronous update to
 * handleAsyncUpdate, which swaps the speed controls and repaints. Separately, the timer polls the
 * processor's levels for the meters and derives the lamp index that paint uses. Positions come
 * from a table parsed once, and the editor class wraps the panel in a scaled window.
 */
#include "QuenbyEditor.h"

#include "QuenbyPanelTable.h"

#include "QuenbyParameters.h"

#include "framework/core/ResourceIndex.h"
#include "framework/ui/kit/EditorScaling.h"

#include <cmath>

namespace quenby
{
namespace
{
constexpr int timerIntervalMs = 50;

/** The bounds of the panel table's control of that name. */
juce::Rectangle<int> placementOf (const char* name)
{
    return MainPanel::layout().bounds (name);
}
constexpr float ledBrightAboveDb = -18.0f;
constexpr float silentDb = -100.0f;

/** The selectors set their choice directly, as the panel's switches do, without a change gesture. */
orvane::ModeSelector::Options selectorOptions()
{
    orvane::ModeSelector::Options options;
    options.changeGesture = false;
    return options;
}

// Gives null when the id is unknown or its parameter is not a choice. The users of the result
// allow for that: isMk2 then reports true, the lamp uses mode 0 and a speed click does nothing.
juce::AudioParameterChoice* choiceNamed (juce::AudioProcessorValueTreeState& state, const juce::Identifier& id)
{
    return dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (id.toString()));
}
} // namespace

MainPanel::MainPanel (OrvanePlugin& pluginToUse) : OrvaneMainPanel (pluginToUse), plugin (pluginToUse)
{
    auto& state = *plugin.state;
    const auto& ids = parameterIds();

    presetBox = std::make_unique<QuenbyPresetBox> (state, *plugin.presetManager, presetParameterIds());
    addAndMakeVisible (*presetBox);

    backgroundImage = orvane::getImageNamed ("background");
    backgroundMk1Image = orvane::getImageNamed ("background_mk1");
    const auto off = orvane::getImageNamed ("off");
    // The order must match ledIndexFor: a dim and a bright image for each mode in turn. The middle
    // mode has the same unlit image twice, so its level makes no visible difference.
    ledImages = {orvane::getImageNamed ("green"), orvane::getImageNamed ("green_brighter"), off, off,
                 orvane::getImageNamed ("red_led"), orvane::getImageNamed ("_red_brighter")};

    // Children added later lie in front of earlier ones, so the order of these calls is also the
    // stacking order; the bypass switch, for one, lies over its lamp.
    const auto add = [this] (auto& control, auto created)
    {
        control = std::move (created);
        addAndMakeVisible (*control);
        control->setWantsKeyboardFocus (false);
    };
    add (prePostSwitch, std::make_unique<PrePost> (state, ids.prePostType.toString()));
    add (oversamplingSwitch, std::make_unique<Oversampling> (state, ids.oversampling.toString()));
    add (mk1SpeedSwitch, std::make_unique<MK1> (state, ids.speed.toString()));
    add (bypassLed, std::make_unique<Yellow> (state, ids.bypass.toString()));
    add (bypassSwitch, std::make_unique<OnOffButton> (state, ids.bypass.toString()));
    add (modeSelector, std::make_unique<orvane::ModeSelector> (state, "three way vertical switch",
                                                                ids.mode.toString(), selectorOptions()));
    add (speedSelector, std::make_unique<orvane::ModeSelector> (state, "three way vertical switch",
                                                                 ids.speed.toString(), selectorOptions()));
    add (markSelector,
         std::make_unique<orvane::ModeSelector> (state, "mk_switch", ids.markType.toString(), selectorOptions()));

    add (inputFilmStripMeter, std::make_unique<OrvaneGUI::FilmStripMeter>());
    add (outputFilmStripMeter, std::make_unique<OrvaneGUI::FilmStripMeter>());
    for (auto* meter : {inputFilmStripMeter.get(), outputFilmStripMeter.get()})
        meter->setFilmStripImage ("filmstripmeter");

    add (inputKnob, std::make_unique<QUENBY::LEVELDB> (state, ids.input.toString(), -24.0f, 12.0f));
    add (outputKnob, std::make_unique<QUENBY::LEVELDB> (state, ids.output.toString(), -12.0f, 12.0f));
    add (toneKnob, std::make_unique<QUENBY::LEVELDB> (state, ids.tone.toString(), -12.0f, 12.0f));
    add (blendKnob,
         std::make_unique<QUENBY::PlainPercentage> (state, ids.blend.toString(), 0.0f, 100.0f, juce::Colours::white));

    modeParameter = choiceNamed (state, ids.mode);
    speedParameter = choiceNamed (state, ids.speed);
    markParameter = choiceNamed (state, ids.markType);
    for (const auto* id : {&ids.mode, &ids.speed, &ids.markType})
        state.addParameterListener (id->toString(), this);

    // Both speed controls carry the same component ID, so a lookup by ID finds the same parameter
    // whichever of them is showing.
    mk1SpeedSwitch->setComponentID (speedSelector->getComponentID());
    mk1SpeedSwitch->onClick = [this] { mk1SpeedClicked(); };
    mk1SpeedSwitch->setToggleState (speedParameter != nullptr && speedParameter->getIndex() != 0,
                                    juce::dontSendNotification);
    speedSelector->setVisible (isMk2());
    mk1SpeedSwitch->setVisible (!speedSelector->isVisible());

    setWantsKeyboardFocus (false);
    for (auto* meter : {inputFilmStripMeter.get(), outputFilmStripMeter.get()})
        meter->setLevel (silentDb);
    startTimer (timerIntervalMs);
}

MainPanel::~MainPanel()
{
    // The listeners go before the pending update is cancelled; in the reverse order, a parameter
    // change in between could queue an update for a panel being destroyed.
    stopTimer();
    const auto& ids = parameterIds();
    for (const auto* id : {&ids.mode, &ids.speed, &ids.markType})
        plugin.state->removeParameterListener (id->toString(), this);
    cancelPendingUpdate();
}

const orvane::PanelLayout& MainPanel::layout()
{
    // A function-local static is parsed on the first call only and lives until the program ends,
    // so the returned reference stays valid for every panel.
    static const auto table = orvane::PanelLayout::parse (QuenbyBinaryData::panelTable);
    return table;
}

void MainPanel::resized()
{
    presetBox->setBounds (placementOf ("PRESETS"));
    oversamplingSwitch->setBounds (placementOf ("OVERSAMPLING"));
    blendKnob->setBounds (placementOf ("BLEND"));
    markSelector->setBounds (placementOf ("MARK"));
    modeSelector->setBounds (placementOf ("MODE"));
    speedSelector->setBounds (placementOf ("SPEED"));
    mk1SpeedSwitch->setBounds (placementOf ("FAST / SLOW"));
    toneKnob->setBounds (placementOf ("TONE"));
    inputKnob->setBounds (placementOf ("INPUT"));
    outputKnob->setBounds (placementOf ("OUTPUT"));
    prePostSwitch->setBounds (placementOf ("PRE / POST"));
    inputFilmStripMeter->setBounds (placementOf ("IN"));
    outputFilmStripMeter->setBounds (placementOf ("OUT"));
    bypassLed->setBounds (placementOf ("BYPASS LAMP"));
    bypassSwitch->setBounds (placementOf ("BYPASS"));
    ledBounds = placementOf ("MODE LAMP");

    // The three-way pictures' middle frame sits 17 pixels higher, and the switch's lever 10.
    for (auto* selector : {modeSelector.get(), speedSelector.get()})
    {
        // translate alters the rectangles in place, so the shifts must follow layoutRegions each
        // time the panel is resized.
        selector->layoutRegions (3, orvane::ModeSelector::Direction::vertical);
        selector->sourceRects[1].translate (0.0f, -17.0f);
        for (size_t i = 0; i < 3; ++i)
            selector->clickRegions[i].translate (0, -10);
        selector->triggerAsyncUpdate();
    }
    markSelector->layoutRegions (2, orvane::ModeSelector::Direction::vertical);
    // Only the second picture's source rectangle moves, 13 pixels down; the click regions stay as
    // laid out.
    markSelector->sourceRects[1].translate (0.0f, 13.0f);
    markSelector->triggerAsyncUpdate();
}

void MainPanel::paint (juce::Graphics& g)
{
    const auto mk2 = isMk2();
    const auto& image = mk2 ? backgroundImage : backgroundMk1Image;
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    // The lamp belongs to the Mk 2 look only. The index check guards the array access, and an
    // image that failed to load leaves just the background.
    if (mk2 && juce::isPositiveAndBelow (ledIndex, static_cast<int> (ledImages.size())))
        if (const auto& led = ledImages[static_cast<size_t> (ledIndex)]; led.isValid())
            g.drawImage (led, ledBounds.toFloat(), juce::RectanglePlacement::stretchToFit);
}

int MainPanel::ledIndexFor (int modeIndex, float outputDb) noexcept
{
    // Mode 2 at -10 dB gives 2 * 2 + 1 = 5, the bright red image; at exactly -18 dB it stays 4, as
    // the comparison is strict. A mode outside 0 to 2 is clamped, which keeps the result within
    // the six images.
    return 2 * juce::jlimit (0, 2, modeIndex) + (outputDb > ledBrightAboveDb ? 1 : 0);
}

void MainPanel::timerCallback()
{
    inputFilmStripMeter->setLevel (plugin.inputMeterDb.load());
    outputFilmStripMeter->setLevel (plugin.outputMeterDb.load());
    inputFilmStripMeter->repaint();
    outputFilmStripMeter->repaint();

    const auto level = plugin.outputMeter.level.load();
    // This level is linear, unlike the two meter values above: 0.1 becomes -20 dB. Zero skips the
    // logarithm, and the floor holds very small levels at -100 dB.
    const auto db = level > 0.0f ? juce::jmax (silentDb, 20.0f * std::log10 (level)) : silentDb;
    const auto newIndex = ledIndexFor (modeParameter != nullptr ? modeParameter->getIndex() : 0, db);
    // Repainting only on a change, and only the lamp's area, spares the large background a redraw
    // at every tick.
    if (newIndex != ledIndex)
    {
        ledIndex = newIndex;
        repaint (ledBounds);
    }
}

void MainPanel::mk1SpeedClicked()
{
    if (speedParameter == nullptr)
        return;
    // The switch reaches only the outer choices, 0 and 2; the middle one can be set only by other
    // means. setValueNotifyingHost expects a normalised value, hence the conversion from the
    // index.
    const auto index = mk1SpeedSwitch->getToggleState() ? 2 : 0;
    speedParameter->setValueNotifyingHost (speedParameter->convertTo0to1 (static_cast<float> (index)));
}

void MainPanel::parameterChanged (const juce::String& parameterID, float newValue)
{
    // May run outside the message thread, so it touches no component and only stores an atomic: 1
    // for off, 2 for on, with 0 meaning nothing pending. The store precedes the trigger so that
    // the update finds it.
    if (parameterID == parameterIds().speed.toString())
        pendingMk1State.store (newValue != 0.0f ? 2 : 1);
    triggerAsyncUpdate();
}

void MainPanel::handleAsyncUpdate()
{
    // Any speed other than index 0 shows as on, including the middle one. No notification is sent,
    // because onClick would then write index 2 over a middle speed of 1.
    mk1SpeedSwitch->setToggleState (speedParameter != nullptr && speedParameter->getIndex() != 0,
                                    juce::dontSendNotification);
    speedSelector->setVisible (isMk2());
    // Derived from the selector's visibility, so exactly one of the two speed controls shows.
    mk1SpeedSwitch->setVisible (!speedSelector->isVisible());
    // The exchange takes the stored state and clears it in one step, so a change arriving
    // meanwhile is kept for the next update. Several changes before one update leave just the
    // latest, which overrides the state set above.
    if (const auto pending = pendingMk1State.exchange (0); pending != 0)
        mk1SpeedSwitch->setToggleState (pending != 1, juce::dontSendNotification);
    // The whole panel is redrawn because a new mark choice swaps the background and shows or hides
    // the lamp.
    repaint();
}

//==============================================================================
AudioPluginAudioProcessorEditor::AudioPluginAudioProcessorEditor (AudioPluginAudioProcessor& owner)
    : ScaledPanelEditor (owner, juce::Colour (accentColour), layout::panelWidth, layout::panelHeight)
{
}

int AudioPluginAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    return orvane::parameterIndexOfComponent (valueTreeState, component);
}
} // namespace quenby
