#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace orvane::test
{
/** A bare processor for tests: every pure virtual of juce::AudioProcessor answered with a harmless
    default (no audio work, no editor, one program "Default", no MIDI, no tail, no state). A test's
    processor derives from it and overrides only what it exercises. Header only, so a test plug-in
    can use it without linking the test support library. */
class TestProcessor : public juce::AudioProcessor
{
public:
    /** A stereo input and a stereo output, both enabled. */
    static BusesProperties stereoBuses()
    {
        return BusesProperties()
            .withInput ("Input", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    }

    /** A processor with the given name (getName) and buses. */
    explicit TestProcessor (juce::String processorName, const BusesProperties& buses = stereoBuses())
        : AudioProcessor (buses), name (std::move (processorName))
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    const juce::String getName() const override { return name; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::String name;
};
} // namespace orvane::test
