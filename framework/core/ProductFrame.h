#pragma once

#include "framework/core/ChainProductProcessor.h"
#include "framework/core/CommonOrvanePlugin.h"

#include <functional>

namespace orvane
{
/** What a product with a hand-written signal path hands the product frame. */
struct FrameDefinition
{
    /** The product's juce_add_binary_data namespace (factory presets, images, font). */
    CommonOrvanePlugin::EmbeddedFiles files;
    /** The product's host parameters, in host order. */
    std::function<juce::AudioProcessorValueTreeState::ParameterLayout()> layout;
    /** The factory presets in list order, "Default" first. */
    juce::StringArray factoryPresetNames;
    /** The parameters whose changes reach the plug-in object's parameterChanged, in the order
        they are registered. */
    juce::StringArray listenedParameterIds;
    /** Register the listened ids only after "Default" was loaded, so that the load does not
        reach parameterChanged (otherwise they are registered before it). */
    bool listenAfterDefaultPreset = false;
    /** The parameter the host's own bypass switch drives; empty for none (the host then keeps a
        bypass of its own and the product's "Bypass" is an ordinary parameter). */
    juce::String hostBypassParameterId;
    /** Meters and read-outs the audio thread writes into host parameters: they never mark the
        preset modified and are saved at their default value. */
    juce::StringArray readOutParameterIds;
    /** Parameters that return to their defaults when a loaded preset does not name them (every
        other unnamed parameter keeps its value). */
    juce::StringArray resetToDefaultWhenUnnamed;
    /** How the host state blob is written: the frame's document form unless a product asks for
        JUCE's one-line form. */
    PresetManager::Options::HostStateForm hostStateForm = PresetManager::Options::HostStateForm::document;
    /** Whether factory preset file names are matched ignoring case. */
    bool factoryFileNameIgnoresCase = false;
};

/** The plug-in object of a product built on the product frame: a product whose signal path is
    written by hand rather than read from a chain definition. It holds the parameter state
    (type "Properties"), the preset manager in its "Name" form with "Default" loaded at
    construction, the host state blob (its XML as a multi-line document, with "Name", "Dirty" and
    the editor's "Width" and "Height"), the editor size and the hook through which the product
    reacts to its listened parameters.

    A product derives from it, and its constructor calls runFrameConstruction; the processor the
    host sees is a FrameProductProcessor over that class. Preset loads keep every parameter and
    state property a preset does not name ("Bypass", "Width", "Height"). */
class FramePlugin : public CommonOrvanePlugin
{
public:
    /** The editor's design size: the size it opens at, and the middle of its limits. */
    static constexpr int designWidth = 500, designHeight = 625;

    /** Takes the owning processor. Message thread. */
    explicit FramePlugin (juce::AudioProcessor& processor);
    ~FramePlugin() override;

    /** The preset manager's options of the frame's form: the preset name in "Name", the host
        state as a document, "PARAM" entries that name no parameter kept, and the read-outs. */
    static PresetManager::Options presetOptions (juce::StringArray readOutParameterIds = {});

    /** The construction in the frame's order: resources registered; the parameter state built
        from the layout and the preset manager created on it (preset folder
        <Documents>/Orvane Tulpex/<product name>, made when missing); bindParameters() (the
        product looks up its parameter handles); the listened ids registered (before or after
        the next step, as the definition says); the factory names set and "Default" loaded (not
        modified); connectParameters() (the product builds what reads parameter values when
        built). The process steps are set up to run processBlock. Call it from the product's
        constructor. Message thread. */
    void runFrameConstruction (const FrameDefinition& definition);

    /** The product's reaction to its listened parameters. Runs on the thread that changed the
        parameter (the message thread for editors and presets, possibly the audio thread for
        host automation): it must be bounded and allocation-free. Nothing by default. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    /** Looks up the product's parameter handles (construction). Nothing by default. */
    void bindParameters() override {}
    /** The frame products report their latency themselves: 0 unless a product says otherwise. */
    int computeLatencySamples() override { return 0; }

    /** Called during a host state restore that will be applied, with the preset manager's
        loading flag raised: just before the state is replaced (the parameters still hold their
        old values) and just after (restored values and dirty mark in place). On the thread of
        the restore. Nothing by default. */
    virtual void stateAboutToRestore() {}
    virtual void stateRestored() {}

    /** Whether a preset is loading or a state is restoring just now (any thread). */
    bool isApplyingPreset() const noexcept { return presetManager != nullptr && presetManager->loading.load(); }

private:
    void listenToAll (const juce::StringArray& ids);

    JUCE_DECLARE_NON_COPYABLE (FramePlugin)
};

/** The processor the plug-in format layer creates for a frame product: stereo "Input" and
    "Output" buses (mono and stereo layouts with the same set in and out; a product may allow a
    mono input into a stereo output), one program, no MIDI, the plug-in object's tail, the host
    state blob and the editor size at 500 x 625, forwarded to the product's FramePlugin subclass.
    The product's processor derives from it, names the product and creates its editor. */
template <typename Plugin> class FrameProductProcessor : public ChainProductProcessor<Plugin>
{
public:
    explicit FrameProductProcessor (const juce::String& productName)
        : ChainProductProcessor<Plugin> (productName, FramePlugin::designWidth, FramePlugin::designHeight)
    {
    }
};
} // namespace orvane
