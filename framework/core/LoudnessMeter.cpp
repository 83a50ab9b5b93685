/*
 * Turns audio blocks into decibel readings with a slow envelope and a timed peak hold. process()
 * cuts a block into pieces no longer than the prepared size; measure() copies a piece into the
 * working buffers, applies the mono sum or the attenuation and passes the sides to measureSide(),
 * which returns a level and updates the hold. Filters, write position and hold counters carry over
 * between calls, so pieces must arrive in order. Until prepare() has run, process() returns the
 * stored level unchanged.
 */
#include "framework/core/LoudnessMeter.h"

#include <cmath>

namespace orvane
{
namespace
{
constexpr float floorDb = -70.0f;
constexpr float holdResetBelowDb = -60.0f;

void copyWrapped (const float* source, int numSamples, float* destination, int position, int length)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = source[i];
        // The ballistics filter is recursive: a NaN let through here would stay in its envelope
        // until the next reset.
        destination[(position + i) % length] = std::isfinite (x) ? x : 0.0f;
    }
}
} // namespace

void LoudnessMeterChannel::prepare (double sampleRate, int maximumBlock)
{
    maximumBlockSize = juce::jmax (1, maximumBlock);
    leftSignal.setSize (1, maximumBlockSize);
    rightSignal.setSize (1, maximumBlockSize);
    leftSignal.clear();
    rightSignal.clear();

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (maximumBlockSize), 1 };
    for (auto* filter : { &leftBallistics, &rightBallistics })
    {
        filter->setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
        filter->prepare (spec);
        filter->reset();
    }

    writePosition = 0;
    // At 48000 Hz this is 28800 samples, counted down by n per piece: with pieces of 512 the hold
    // starts afresh after 57 of them (57 x 512 = 29184).
    holdSamples = static_cast<int> (sampleRate * 0.6);
}

float LoudnessMeterChannel::process (const juce::AudioBuffer<float>& buffer)
{
    if (maximumBlockSize <= 0 || buffer.getNumChannels() == 0)
        return levelDb;

    // 1100 samples with a maximum of 512 give pieces of 512, 512 and 76; levelDb is then the
    // reading of the last piece.
    for (int start = 0; start < buffer.getNumSamples(); start += maximumBlockSize)
        measure (buffer, start, juce::jmin (maximumBlockSize, buffer.getNumSamples() - start));

    return levelDb;
}

void LoudnessMeterChannel::measure (const juce::AudioBuffer<float>& buffer, int start, int n)
{
    const int length = maximumBlockSize;
    auto* left = leftSignal.getWritePointer (0);
    auto* right = rightSignal.getWritePointer (0);

    leftSignal.clear();
    rightSignal.clear();

    if (! buffer.hasBeenCleared())
    {
        copyWrapped (buffer.getReadPointer (0, start), n, left, writePosition, length);
        copyWrapped (buffer.getReadPointer (buffer.getNumChannels() == 2 ? 1 : 0, start), n, right, writePosition, length);
    }
    writePosition = (writePosition + n) % length;

    for (auto* filter : { &leftBallistics, &rightBallistics })
    {
        filter->setAttackTime (attackMs);
        filter->setReleaseTime (releaseMs);
    }

    if (sumToMono)
    {
        juce::FloatVectorOperations::add (left, right, length);
        const auto gain = std::pow (10.0f, -0.3f);
        juce::FloatVectorOperations::multiply (left, gain, n);
    }
    else if (attenuate)
    {
        const auto gain = std::pow (10.0f, -0.5f);
        juce::FloatVectorOperations::multiply (left, gain, n);
        juce::FloatVectorOperations::multiply (right, gain, n);
    }

    levelLeftDb = measureSide (leftBallistics, leftSignal, n, holdLeftDb, holdCountdownLeft, peakLeftDb);
    if (sumToMono)
    {
        // Both sides hold the same sum: the right side reads what the left measured.
        levelRightDb = levelLeftDb;
        holdRightDb = holdLeftDb;
        holdCountdownRight = holdCountdownLeft;
        peakRightDb = peakLeftDb;
    }
    else
    {
        levelRightDb = measureSide (rightBallistics, rightSignal, n, holdRightDb, holdCountdownRight, peakRightDb);
    }
    levelDb = juce::jmax (levelLeftDb, levelRightDb);
}

float LoudnessMeterChannel::measureSide (juce::dsp::BallisticsFilter<float>& filter, juce::AudioBuffer<float>& signal,
                                         int n, float& holdDb, int& holdCountdown, float& peakDb) const
{
    auto* samples = signal.getWritePointer (0);

    for (int i = 0; i < maximumBlockSize; ++i)
        samples[i] = filter.processSample (0, samples[i]);

    filter.snapToZero();

    float m = 0.0f;
    for (int i = 0; i < n; ++i)
        m = juce::jmax (m, std::abs (samples[i]));

    // The logarithm of 0 is minus infinity, so silence takes the floor directly. The offset comes
    // after the floor: a peak of 0.5 with an offset of 10 reads -6.02 + 10 = 3.98.
    const auto levelDbValue = (m > 0.0f ? juce::jmax (20.0f * std::log10 (m), floorDb) : floorDb) + offsetDb;

    // A hold window that has run out forgets its peak and starts from the present level; a new
    // peak within the window raises holdDb without extending it.
    if (holdCountdown <= 0)
    {
        holdCountdown = holdSamples;
        holdDb = -std::numeric_limits<float>::infinity();
    }
    if (levelDbValue > holdDb)
        holdDb = levelDbValue;
    if (levelDbValue < holdResetBelowDb)
        holdDb = -std::numeric_limits<float>::infinity();

    holdCountdown -= n;
    peakDb = holdDb;
    return levelDbValue;
}

void LoudnessMeter::prepare (double sampleRate, int maximumBlockSize)
{
    for (auto& channel : channels)
    {
        channel.prepare (sampleRate, maximumBlockSize);
        // The group's offset replaces the one a channel holds, so a value for a single channel
        // must be set after this call.
        channel.offsetDb = channelOffsetDb;
    }
}
} // namespace orvane
