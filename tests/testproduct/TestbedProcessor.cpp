/*
 * Connects the host's calls to a TestbedPlugin, which does the processing and holds presets, state
 * and editor size. The constructor creates that object first and then gives it its size limits and
 * default size. The editor opens at the remembered size and writes each later size back, so that a
 * saved state can carry it.
 */
#include "TestbedProcessor.h"

namespace testbed
{
namespace
{
/** A generic editor whose size the plug-in remembers (and the state carries). */
class TestbedEditor final : public juce::GenericAudioProcessorEditor
{
public:
    TestbedEditor (TestbedProcessor& owner) : GenericAudioProcessorEditor (owner), testbed (owner)
    {
        const auto& limits = owner.getPlugin().editorSizeLimits;
        setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
        const auto size = owner.getPlugin().getEditorSize();
        // Ends in resized() when the size changes, which already uses the testbed reference; that
        // member is set before this body runs.
        setSize (size.width, size.height);
    }

    void resized() override
    {
        // The base class still has to lay out its own parameter view.
        GenericAudioProcessorEditor::resized();
        testbed.getPlugin().storeEditorSize (getWidth(), getHeight());
    }

private:
    TestbedProcessor& testbed;
};
} // namespace

TestbedProcessor::TestbedProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    plugin = std::make_unique<TestbedPlugin> (*this);
    // Stored sizes are clamped to these limits: 2000 by 240 becomes 1280 by 240.
    plugin->editorSizeLimits = { 320, 200, 1280, 800 };
    plugin->editorWidth = defaultWidth;
    plugin->editorHeight = defaultHeight;
}

TestbedProcessor::~TestbedProcessor() = default;

void TestbedProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    plugin->prepareToPlay (sampleRate, maximumBlockSize);
}

// Accepts stereo to stereo, mono to stereo and mono to mono; stereo to mono is refused.
bool TestbedProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (out == juce::AudioChannelSet::stereo())
        return in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono();
    return out == juce::AudioChannelSet::mono() && in == juce::AudioChannelSet::mono();
}

void TestbedProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Goes through the plug-in's list of process steps instead of calling its processBlock
    // directly. The MIDI buffer is ignored.
    plugin->runProcessSteps (buffer);
}

juce::AudioProcessorParameter* TestbedProcessor::getBypassParameter() const
{
    // The plug-in is null until the constructor's body has made it, so an earlier call gets null.
    return plugin != nullptr ? plugin->bypassParameter : nullptr;
}

juce::AudioProcessorEditor* TestbedProcessor::createEditor()
{
    return new TestbedEditor (*this);
}

int TestbedProcessor::getNumPrograms() { return plugin->getNumHostPrograms(); }
int TestbedProcessor::getCurrentProgram() { return plugin->getCurrentHostProgram(); }
void TestbedProcessor::setCurrentProgram (int index) { plugin->selectHostProgram (index); }
const juce::String TestbedProcessor::getProgramName (int index) { return plugin->getHostProgramName (index); }

void TestbedProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    plugin->getStateInformation (destination);
}

void TestbedProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    plugin->setStateInformation (data, sizeInBytes);
}
} // namespace testbed
