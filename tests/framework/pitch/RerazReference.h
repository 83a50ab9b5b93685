/*
 * Declares a delay whose state lives on between blocks: a circular line per channel, the
 * smoothers, filter memories and pitch shifters. prepare sizes the buffers and fixes the pitch,
 * the setters supply controls, and process then renders in place. Nothing here locks, so calls
 * must not overlap.
 */
#pragma once

#include "framework/effects/pitch/RerazDelay.h"

#include <memory>
#include <vector>

namespace orvane::test
{
/** RerazDelay's signal path as it was first written (sample by sample, every channel inside
    each sample), at a pitch fixed when prepared: the reference its faster form must match. */
class RerazReference
{
public:
    RerazReference();
    // Defined in the .cpp, where SoundTouch is a complete type, as the unique_ptr members need in
    // order to delete it.
    ~RerazReference();

    void prepare (const juce::dsp::ProcessSpec& spec, float pitchSemitones);
    void setTargets (const RerazDelay::Targets& newTargets) noexcept;
    // This setter and the three after it store raw values with no ramp; they count from the next
    // process call.
    void setModFreq (float newModFreq) noexcept { modFreq = newModFreq; }
    void setSyncTime (float newSyncTime) noexcept { syncTime = newSyncTime; }
    void setSyncOn (bool shouldSync) noexcept { syncOn = shouldSync; }
    void setPingPost (bool shouldApplyAfterLoop) noexcept { pingPost = shouldApplyAfterLoop; }
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    void processSegment (const juce::dsp::AudioBlock<float>& block, int start, int length, int channels) noexcept;
    void processChunk (const juce::dsp::AudioBlock<float>& block, int blockStart, int dryStart, int n,
                       int channels) noexcept;
    float pingPongFactor (int channel, int channels, float offset) const noexcept;
    void shiftLoop (int n, int channels) noexcept;

    float modFreq = 0.0f, syncTime = 0.0f, pitch = 0.0f, appliedPitch = 0.0f;
    bool syncOn = false, pingPost = false;

    juce::SmoothedValue<float> timeSmoother, modAmountSmoother, pingpongSmoother, chewSmoother, lowpassSmoother;
    juce::SmoothedValue<float> reverseSmoother, feedbackSmoother, wetSmoother;

    float sampleRate = 44100.0f;
    // A lineLength of 0 marks an unprepared object, which process leaves without touching the
    // block.
    int numChannels = 0, maxBlock = 0, chunkSize = 0, lineLength = 0, writePosition = 0;
    double dcCoefficient = 0.0;

    std::vector<std::vector<float>> delayLine, loopBuffer, delayFractions, dryBuffer;
    std::vector<float> interleaved, pingpongValues, chewThresholds, chewExponents;
    std::vector<double> dcInput, dcOutput, lowpassState;
    std::vector<int> reverseCounter;

    // One for the feedback reads and one for the output reads, because those run in separate loops
    // over the same samples and each must advance once per sample.
    DampedSmoother latencySmoother[2];
    DampedSmoother depthSmoother;
    std::vector<DampedSmoother> delaySmoother, limiterSmoother, postPingPongSmoother;
    DampedSmoother::Coefficients latencyTime, depthTime, delayTime, limiterAttack, limiterRelease, postPingPongTime;

    double modulationPhase = 0.0;
    bool shiftingWasActive = false;
    float blockLatency = 0.0f;
    bool firstChunk = true;

    // The cached controls start at -1, outside their clamped range, so the first use fills in the
    // values derived from them.
    float cachedReverse = -1.0f, reverseCos = 1.0f, reverseSin = 0.0f;
    float cachedWet = -1.0f, wetSin = 0.0f, wetCos = 1.0f;
    float cachedLowpass = -1.0f, lowpassPole = 0.0f;

    std::vector<std::unique_ptr<soundtouch::SoundTouch>> shifters;
    std::vector<int> groupFirstChannel, groupChannelCount;
    int shifterLatency = 0;
};
} // namespace orvane::test
