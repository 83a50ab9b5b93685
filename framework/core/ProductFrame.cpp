/*
 * Builds the plug-in object of a product from its definition: resources first, then parameter
 * state and presets, then listeners and the first preset load, and last the processing steps. Each
 * stage uses what earlier ones made, so the order inside runFrameConstruction matters. Hooks
 * placed on the preset manager lead host state restores back into this object until its destructor
 * removes them.
 */
#include "framework/core/ProductFrame.h"

namespace orvane
{
FramePlugin::FramePlugin (juce::AudioProcessor& owner) : CommonOrvanePlugin (owner) {}

FramePlugin::~FramePlugin()
{
    if (presetManager != nullptr)
    {
        // Both hooks capture this object, and the preset manager is held by a base class, so it is
        // still there after this body has run.
        presetManager->beforeStateRestore = nullptr;
        presetManager->afterStateRestore = nullptr;
    }
}

PresetManager::Options FramePlugin::presetOptions (juce::StringArray readOutParameterIds)
{
    PresetManager::Options options;
    options.titleProperty = ChainIds::Name;
    options.hostStateForm = PresetManager::Options::HostStateForm::document;
    options.keepUnmatchedEntries = true;
    options.readOutParameterIds = std::move (readOutParameterIds);
    return options;
}

void FramePlugin::runFrameConstruction (const FrameDefinition& definition)
{
    registerResources (definition.files.resourceNames, definition.files.originalFileNames, definition.files.count,
                       definition.files.getNamedResource);
    auto options = presetOptions (definition.readOutParameterIds);
    options.resetToDefaultWhenUnnamed = definition.resetToDefaultWhenUnnamed;
    options.hostStateForm = definition.hostStateForm;
    options.factoryFileNameIgnoresCase = definition.factoryFileNameIgnoresCase;
    createStateAndPresets (definition.layout, options);
    // Everything below needs both objects; without them no hook, listener or process step is set
    // here.
    if (state == nullptr || presetManager == nullptr)
        return;

    presetManager->beforeStateRestore = [this] { stateAboutToRestore(); };
    presetManager->afterStateRestore = [this] { stateRestored(); };

    if (definition.hostBypassParameterId.isNotEmpty())
    {
        // The cast gives null for an unknown id and for a parameter that is not a bool; either is
        // reported and construction goes on.
        bypassParameter =
            dynamic_cast<juce::AudioParameterBool*> (state->getParameter (definition.hostBypassParameterId));
        if (bypassParameter == nullptr)
            reportFault ("no switch parameter \"" + definition.hostBypassParameterId + "\" for the host's bypass");
    }

    // Handles come before listeners, because the preset load below can already reach
    // parameterChanged.
    bindParameters();

    if (!definition.listenAfterDefaultPreset)
        listenToAll (definition.listenedParameterIds);

    loadInitialPresets (definition.factoryPresetNames);

    if (definition.listenAfterDefaultPreset)
        listenToAll (definition.listenedParameterIds);

    connectParameters();

    processSteps.clear();
    ProcessStep channels;
    channels.kind = 1;
    channels.bufferStep = [this] (juce::AudioBuffer<float>& buffer) { prepareChannels (buffer); };
    processSteps.push_back (std::move (channels));

    ProcessStep product;
    product.kind = 1;
    product.bufferStep = [this] (juce::AudioBuffer<float>& buffer) { processBlock (buffer); };
    processSteps.push_back (std::move (product));
}

void FramePlugin::parameterChanged (const juce::String&, float) {}

void FramePlugin::listenToAll (const juce::StringArray& ids)
{
    for (const auto& id : ids)
    {
        // An unknown id is reported and skipped, and the remaining ids are still registered.
        if (state->getParameter (id) != nullptr)
            listenTo (id);
        else
            reportFault ("no parameter \"" + id + "\" to listen to");
    }
}
} // namespace orvane
