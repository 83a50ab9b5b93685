#pragma once

#include "framework/core/ProductFrame.h"
#include "framework/ui/kit/ProductFrameEditor.h"

#include <atomic>
#include <vector>

namespace frametestbed
{
/** The parameters, in host order: "Bypass", "Gain" (dB, -24..24), "Width" (0..1), "Meter" (a
    read-out the audio thread writes). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** A small product on the product frame: a gain in dB with a read-out of the block's peak
    level. The early form registers "Gain" and "Width" before "Default" loads; the late form
    after it, gives the host's bypass to "Bypass" and takes a mono input into a stereo output.
    Both count the calls of their hooks for the tests. */
class FrameTestbedPlugin : public orvane::FramePlugin
{
public:
    FrameTestbedPlugin (juce::AudioProcessor& processor, bool late);

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void bindParameters() override;
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    void stateAboutToRestore() override;
    void stateRestored() override;

    juce::AudioParameterBool* bypass = nullptr;
    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterFloat* meter = nullptr;

    /** Every parameterChanged call (id), and what the restore hooks saw of "Gain" (dB). */
    juce::StringArray changes;
    std::vector<float> gainBeforeRestore, gainAfterRestore;
};

struct EarlyPlugin final : FrameTestbedPlugin
{
    explicit EarlyPlugin (juce::AudioProcessor& owner) : FrameTestbedPlugin (owner, false) {}
};

struct LatePlugin final : FrameTestbedPlugin
{
    explicit LatePlugin (juce::AudioProcessor& owner) : FrameTestbedPlugin (owner, true) {}
};

/** The panel: one rotary slider for "Gain" at the design size. */
class Panel final : public juce::Component
{
public:
    explicit Panel (FrameTestbedPlugin& plugin);
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Slider gainKnob;

private:
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;
};

template <typename Plugin> class Processor final : public orvane::FrameProductProcessor<Plugin>
{
public:
    static constexpr juce::uint32 accentColour = 0xFF3366AA;

    Processor() : orvane::FrameProductProcessor<Plugin> ("Orvane Frame Testbed")
    {
        this->monoIntoStereoAllowed = std::is_same_v<Plugin, LatePlugin>;
    }

    juce::AudioProcessorEditor* createEditor() override
    {
        return new orvane::ProductFrameEditor<Processor, Panel> (*this, juce::Colour (accentColour));
    }
};

using EarlyProcessor = Processor<EarlyPlugin>;
using LateProcessor = Processor<LatePlugin>;
using Editor = orvane::ProductFrameEditor<EarlyProcessor, Panel>;
} // namespace frametestbed
