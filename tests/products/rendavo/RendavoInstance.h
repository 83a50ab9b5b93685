#pragma once

#include "RendavoEditor.h"
#include "RendavoProcessor.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace rendavo::test
{
/** One Rendavo processor at 48 kHz and 512-sample blocks, shaped like the shared product instance
    (plugin().state, plugin().presetManager), so the shared product checks run on it. Construction
    runs the first decade switch. */
struct Instance
{
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    struct PluginView
    {
        juce::AudioProcessorValueTreeState* state;
        PresetManager* presetManager;
    };

    Instance()
    {
        processor.setRateAndBufferSizeDetails (rate, block);
        settle();
    }

    PluginView& plugin() { return view; }
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor.getValueTreeState().getParameter (id);
    }
    void set (const juce::String& id, float normalised) { parameter (id).setValueNotifyingHost (normalised); }
    /** Sets a parameter to a plain value. */
    void setPlain (const juce::String& id, float plain) { set (id, parameter (id).convertTo0to1 (plain)); }
    float value (const juce::String& id) { return parameter (id).getValue(); }
    float plain (const juce::String& id) { return processor.getValueTreeState().getRawParameterValue (id)->load(); }
    bool isOn (const juce::String& id) { return value (id) >= 0.5f; }

    void prepare (int maximumBlock = block) { processor.prepareToPlay (rate, maximumBlock); }

    /** Runs the decade switch and the chain-order callback pass the message thread has pending. */
    void settle() { orvane::test::pumpMessages (80); }

    void run (juce::AudioBuffer<float>& buffer, int blockSize = block)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto n = std::min (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
            processor.processBlock (piece, midi);
        }
    }

    /** Runs silent blocks until the noise loop holds the recording of that decade (the loader
        decodes it on its own thread); false when it never arrives. */
    bool waitForNoise (int decade)
    {
        const auto runSilence = [this]
        {
            auto silence = orvane::test::signals::make (2, block);
            run (silence);
        };
        const auto loaded = orvane::test::pumpUntil (
            [&]
            {
                runSilence();
                return processor.getNoiseDecade() == decade && processor.getNoisePlayer().getLoader().getState (0) ==
                                                                   orvane::BackgroundAudioLoader::State::loaded;
            },
            5000);
        runSilence(); // the block that takes the decoded loop
        return loaded && processor.getNoisePlayer().hasLoop();
    }

    RendavoAudioProcessor processor;
    PluginView view{&processor.getValueTreeState(), &processor.getPresetManager()};
};

using Editor = RendavoAudioProcessorEditor;
} // namespace rendavo::test
