#pragma once

#include "framework/core/CommonOrvanePlugin.h"

#include <array>
#include <vector>

namespace orvane
{
struct MorphConvolution;

/** The plug-in object shape the amplifier products share: a chain with two cabinet convolutions
    that a "Microphone" choice cross-fades between (one effect switch, keeping "Condenser" and
    "Dynamic" in step), convolutions reading their impulse responses from the embedded resources,
    an optional reverb convolution that rests while its macro rests at 0, and both drive stages
    oversampled together ("Oversampling"; latency twice one stage's).

    A product derives from it, gives its chain's indices in a Layout, fills its binding lists
    (bindParameters) and runs its effects in its own order in processBlock, calling
    processMicrophoneSwitch where the cabinets stand and updateReverbProcessing before the reverb. */
class AmplifierPlugin : public CommonOrvanePlugin
{
public:
    /** Where the shared parts stand in a product's chain; -1 (or an empty id) for a part it lacks. */
    struct Layout
    {
        int condenserCabinet = -1, dynamicCabinet = -1;
        /** Every convolution whose "ConvoFile" names an embedded resource. */
        std::vector<int> embeddedResponses;
        /** The reverb convolution whose mix is 0 while reverbMacroId is 0. */
        int reverb = -1;
        juce::String reverbMacroId;
        /** The microphone choice; empty in a product without cabinets (no microphone switch). */
        juce::String microphoneId{"Microphone"};
    };

    /** The switch index of the microphone switch in the chain's switch list. */
    static constexpr int microphoneSwitch = 0;
    /** How long the reverb's macro rests at 0 before the reverb stops convolving, in seconds. */
    static constexpr double reverbRestSeconds = 0.2;

    AmplifierPlugin (juce::AudioProcessor& owner, Layout layout);
    ~AmplifierPlugin() override;

    /** "Oversampling" (both drive stages) and the microphone choice (its index: 0 the condenser,
        1 the dynamic cabinet; any other index changes nothing). Any thread. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void releaseResources() override {}
    /** 0 without "Oversampling", otherwise twice one oversampling stage's latency. */
    int computeLatencySamples() override;
    /** Marks the embedded-response convolutions, creates the microphone switch (its ramps at rest)
        and applies the current microphone. Message thread. */
    void connectParameters() override;

    juce::AudioParameterChoice* microphoneParameter = nullptr;

    /** The two cabinet convolutions (null where the chain lacks one). A cabinet that is off still
        decodes and prepares its response in the background, so that choosing it cross-fades into
        the cabinet rather than into the unprocessed signal. */
    std::array<MorphConvolution*, 2> cabinets{};

    /** The reverb convolution (null where the chain lacks it) and the macro whose 0 makes its mix 0.
        Once the macro has rested at 0 for reverbRestSeconds the reverb stops convolving (its output
        is then the dry signal it already gave); when the macro rises again its history is cleared
        and its mix fades in from 0. */
    MorphConvolution* reverbConvolution = nullptr;
    juce::AudioParameterFloat* reverbParameter = nullptr;

protected:
    /** Runs the microphone switch on the block (one cabinet, or both while they cross-fade) and
        keeps the cabinet that is off decoding its response. Audio thread. */
    void processMicrophoneSwitch (juce::AudioBuffer<float>& buffer);
    /** Turns the reverb's convolving on and off as its macro says (see reverbConvolution). Audio thread. */
    void updateReverbProcessing (int numSamples) noexcept;

    const Layout amplifierLayout;

private:
    MorphConvolution* convolutionAt (int index) const;

    int reverbRestSamples = 0;

    JUCE_DECLARE_NON_COPYABLE (AmplifierPlugin)
};
} // namespace orvane
