/*
 * Checks a product's instances in three ways: that its embedded files stay findable while
 * instances come and go, that values a host sets read back and survive a state round trip, and
 * that linked switches restored from a state match the saved ones in value and in sound. The
 * helpers collect parameters, run audio through a processor in place and measure the result; the
 * expect functions build fresh instances from the factory and compare them. Parameters of two
 * instances are paired by index, so the checks rely on the factory giving the same parameter order
 * each time. In the switch check the order is host writes, one block, a pump of the message
 * thread, then save and restore; offline rendering comes last because it changes the instance's
 * mode.
 */
#include "tests/support/InstanceChecks.h"

#include "tests/support/MessagePump.h"
#include "tests/support/Signals.h"

#include "framework/core/ResourceIndex.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test
{
namespace
{
// Reads the index as it stands at the call, so the instance whose files are wanted has to exist
// already. The text in when is only for telling the stages of a caller apart in a failure.
void expectFindsEveryFile (const char* const* originalFilenames, int count, const char* when)
{
    const auto* index = BinaryDataWrapper::getInstance();
    ASSERT_NE (index, nullptr) << when;
    for (int i = 0; i < count; ++i)
    {
        // An entry that is found but has size 0 counts as a failure too. EXPECT lets the loop go
        // on, so one run names every missing file.
        const auto resource = index->find (juce::String::fromUTF8 (originalFilenames[i]));
        EXPECT_TRUE (resource.isValid() && resource.size > 0) << originalFilenames[i] << " " << when;
    }
}

/** The host parameters a host moves freely: floats that are not discrete and not meters. */
std::vector<juce::RangedAudioParameter*> continuousParameters (juce::AudioProcessor& processor,
                                                               const juce::StringArray& modeIds)
{
    std::vector<juce::RangedAudioParameter*> found;
    for (auto* parameter : processor.getParameters())
    {
        auto* continuous = dynamic_cast<juce::AudioParameterFloat*> (parameter);
        // JUCE keeps the group of a parameter category in the upper 16 bits, and group 2 holds the
        // meters: inputMeter is (2 << 16) | 0 and gives 2 here, while outputGain gives 0.
        const auto isMeter = (static_cast<int> (parameter->getCategory()) >> 16) == 2;
        if (continuous != nullptr && !continuous->isDiscrete() && !continuous->isBoolean() && !isMeter
            && !modeIds.contains (continuous->paramID))
            found.push_back (continuous);
    }
    // The order is that of getParameters, which lets a caller use one index for the same parameter
    // in several instances. The pointers belong to the processor and end with it.
    return found;
}

juce::String idOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.paramID;
}

// Returns null for an unknown id, and also for a parameter that is not a RangedAudioParameter.
// Callers that take an id from outside check this on a probe instance before they use the result
// unchecked.
juce::RangedAudioParameter* parameterWithId (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->paramID == id)
            return ranged;
    return nullptr;
}

constexpr double linkRate = 48000.0;
constexpr int linkBlock = 512;
// At 48 kHz a render has 48000 samples a channel and the measurements start at sample 24000, so a
// fade after a restore has half a second to end before it could count as a difference.
constexpr double renderSeconds = 1.0, fadesOverSeconds = 0.5;

// processBlock reads its input from the buffer it writes its output to, so the buffer needs the
// larger of the two channel counts.
int channelsOf (const juce::AudioProcessor& processor)
{
    return std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
}

// No block is longer than the size given to prepareToPlay; the last may be shorter. A buffer of
// 48000 samples runs as 93 blocks of 512 and one of 384.
void runThrough (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += linkBlock)
    {
        // This buffer only refers to the samples of the larger one, so the processor's output
        // replaces the input in the caller's buffer without a copy.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (linkBlock, buffer.getNumSamples() - start));
        processor.processBlock (piece, midi);
    }
}

void runOneSilentBlock (juce::AudioProcessor& processor)
{
    auto silence = signals::make (channelsOf (processor), linkBlock);
    runThrough (processor, silence);
}

std::unique_ptr<juce::AudioProcessor> preparedInstance (const ProcessorFactory& create)
{
    auto processor = create();
    processor->setNonRealtime (false);
    // prepareToPlay is called directly here, with no host wrapper around it, so the rate and block
    // size that getSampleRate and getBlockSize return have to be set separately and first.
    processor->setRateAndBufferSizeDetails (linkRate, linkBlock);
    processor->prepareToPlay (linkRate, linkBlock);
    return processor;
}

/** The same noise rendered offline (where every response an effect loads is waited for). */
juce::AudioBuffer<float> renderNoise (juce::AudioProcessor& processor)
{
    // Only the mode changes: the instance is not prepared again, so the render goes on from
    // whatever the earlier blocks left in it. It stays offline afterwards.
    processor.setNonRealtime (true);
    auto buffer = signals::make (channelsOf (processor), static_cast<int> (renderSeconds * linkRate));
    signals::noise (buffer, 85, 0.25f);
    runThrough (processor, buffer);
    return buffer;
}

/** The RMS over every channel from the sample on (of a - b when b is given). */
double rmsFrom (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>* b, int from)
{
    double sum = 0.0;
    int count = 0;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < a.getNumSamples(); ++i, ++count)
        {
            // The loops run over the size of a, so b needs at least as many channels and samples.
            const auto x = static_cast<double> (a.getSample (ch, i)) - (b != nullptr ? b->getSample (ch, i) : 0.0f);
            sum += x * x;
        }
    // A start at or past the end of the buffer leaves count at 0 and gives 0 instead of a division
    // by zero.
    return count > 0 ? std::sqrt (sum / count) : 0.0;
}

double decibels (double value)
{
    // The floor turns silence into -200 dB rather than minus infinity, so the difference of two
    // silent renders is 0 and not NaN.
    return 20.0 * std::log10 (std::max (value, 1.0e-10));
}

// Each band reaches from its centre divided by the square root of 2 to its centre times it. The
// top one ends near 22627 Hz, which is still below half of linkRate; a lower rate would cut it
// off.
constexpr double octaveCentresHz[]{63.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0};

/** The level (dB) of each octave band of the stretch from the sample on, the channels summed. */
std::vector<double> octaveLevels (const juce::AudioBuffer<float>& buffer, int from)
{
    // The stretch is padded with zeros to the next power of two: 24000 samples give order 15, a
    // size of 32768 and bins about 1.46 Hz apart.
    const auto length = buffer.getNumSamples() - from;
    int order = 1;
    while ((1 << order) < length)
        ++order;
    const auto size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<double> powers (std::size (octaveCentresHz), 0.0);
    // JUCE's transform works in place and needs room for twice its size.
    std::vector<float> data (2 * static_cast<size_t> (size));
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // The transform leaves the last channel's spectrum here and the copy below covers only the
        // first length values, so without the fill old data would stand where the zero padding
        // belongs.
        std::fill (data.begin(), data.end(), 0.0f);
        std::copy (buffer.getReadPointer (ch, from), buffer.getReadPointer (ch, from) + length, data.begin());
        fft.performFrequencyOnlyForwardTransform (data.data(), true);
        for (size_t band = 0; band < powers.size(); ++band)
        {
            const auto low = octaveCentresHz[band] / std::sqrt (2.0), high = octaveCentresHz[band] * std::sqrt (2.0);
            // Rounding the lower edge up and stopping before the upper one keeps bins outside the
            // band out. For 63 Hz (44.5 to 89.1 Hz) at size 32768 these are bins 31 to 60.
            for (auto bin = static_cast<int> (std::ceil (low * size / linkRate)); bin < size / 2 && bin * linkRate / size < high; ++bin)
                powers[band] += static_cast<double> (data[static_cast<size_t> (bin)]) * data[static_cast<size_t> (bin)];
        }
    }
    // The powers are not scaled by the length or the transform size, so a level means something
    // only against that of another buffer measured over the same length.
    std::vector<double> levels;
    for (const auto power : powers)
        levels.push_back (10.0 * std::log10 (std::max (power, 1.0e-20)));
    return levels;
}

/** "<name> <text>" of every parameter whose value differs from the one expected (meters aside,
    whose readings are no settings). */
std::string valuesApart (juce::AudioProcessor& got, const std::vector<float>& expected)
{
    std::string text;
    const auto& parameters = got.getParameters();
    for (int i = 0; i < parameters.size() && i < static_cast<int> (expected.size()); ++i)
    {
        auto* parameter = parameters[i];
        const auto isMeter = (static_cast<int> (parameter->getCategory()) >> 16) == 2;
        // Compared exactly, with no tolerance. Two values that differ in their last bits may
        // therefore be listed with the same text on both sides.
        if (!isMeter && parameter->getValue() != expected[static_cast<size_t> (i)])
            text += (text.empty() ? "" : ", ") + parameter->getName (64).toStdString() + " "
                    + parameter->getText (parameter->getValue(), 64).toStdString() + " instead of "
                    + parameter->getText (expected[static_cast<size_t> (i)], 64).toStdString();
    }
    return text;
}

// Meters are included although valuesApart passes over them, because it looks up the expected
// value by the parameter's index; leaving them out here would shift every value after them.
std::vector<float> valuesOf (const juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}
} // namespace

void deleteResourceIndex()
{
    delete BinaryDataWrapper::getInstance();
}

void expectEveryInstanceFindsItsResources (const ProcessorFactory& create, const char* const* originalFilenames,
                                           int count)
{
    ASSERT_GT (count, 0);
    deleteResourceIndex(); // as in a process that has not loaded the bundle before

    auto first = create();
    expectFindsEveryFile (originalFilenames, count, "with the first instance");
    // The count with one instance is the reference for all later ones: a greater count would mean
    // that a further instance added entries again, a smaller one that some were not added to the
    // new index.
    const auto entries = BinaryDataWrapper::getInstance()->size();
    EXPECT_GE (entries, count);
    first.reset();
    deleteResourceIndex();

    {
        // The inner scope ends the second and the third instance together before the fourth is
        // made, this time without deleting the index.
        auto second = create();
        expectFindsEveryFile (originalFilenames, count, "with a second instance, after JUCE deleted the index");
        EXPECT_EQ (BinaryDataWrapper::getInstance()->size(), entries) << "with a second instance";
        auto third = create();
        expectFindsEveryFile (originalFilenames, count, "with a third instance beside the second");
        EXPECT_EQ (BinaryDataWrapper::getInstance()->size(), entries) << "with a third instance";
    }

    auto fourth = create();
    expectFindsEveryFile (originalFilenames, count, "with a fourth instance in the kept index");
    EXPECT_EQ (BinaryDataWrapper::getInstance()->size(), entries) << "with a fourth instance";
}

void expectTheHostsValuesAreKept (const ProcessorFactory& create, const juce::StringArray& modeIds)
{
    auto probe = create();
    // Only the ranges of this probe are used. The values worked out from them are applied by index
    // to new instances, which is why the list sizes are compared again in each pass.
    const auto probed = continuousParameters (*probe, modeIds);
    ASSERT_FALSE (probed.empty());

    // Values a host's automation or a drawn curve gives, one per parameter: off every step grid;
    // for a parameter with steps, a value 0.4 thousandths of a step beside a step (which the
    // plug-in uses as that step, and which the host still reads back as it set it); and, for a
    // skewed range with steps, such a value beside the step at the range's flat end, where the
    // normalised values of one step lie far apart.
    std::vector<float> offGrid, besideAStep, besideTheFlatEnd;
    for (size_t i = 0; i < probed.size(); ++i)
    {
        // Spreads the values over 0.05 to 0.95 without reaching either end, different for
        // neighbouring parameters: index 0 gives 0.183856, index 1 gives 0.4556841, and index 3
        // wraps round to 0.0993403.
        offGrid.push_back (static_cast<float> (0.05 + std::fmod (0.133856 + 0.2718281 * static_cast<double> (i), 0.9)));
        const auto& range = probed[i]->getNormalisableRange();
        // A negative number lies outside the normalised range and marks a parameter that has no
        // value of this kind; the loops below pass over it.
        auto beside = -1.0f;
        if (range.interval > 0.0f)
        {
            // Takes the step nearest to the normalised position 0.37. On a linear range from 0 to
            // 10 in steps of 0.5 that is 3.7, 7.4 steps, so step 7 at 3.5, and the value tried is
            // 3.5002.
            const auto steps = std::round ((range.convertFrom0to1 (0.37f) - range.start) / range.interval);
            const auto step = range.snapToLegalValue (range.start + range.interval * steps);
            const auto offset = 0.4e-3f * range.interval;
            // Goes below the step when going above it would leave the range.
            const auto plain = step + offset <= range.end ? step + offset : step - offset;
            const auto value = range.convertTo0to1 (plain);
            // In a range with very many steps the offset can vanish in float precision. The value
            // would then be the step itself and test nothing, so the mark stays.
            if (value != range.convertTo0to1 (step))
                beside = value;
        }
        besideAStep.push_back (beside);

        auto besideFlatEnd = -1.0f;
        // A symmetric skew bends about the middle of the range, so choosing one of its ends as
        // below does not apply to it.
        if (range.interval > 0.0f && range.skew != 1.0f && ! range.symmetricSkew)
        {
            const auto offset = 0.4e-3f * range.interval;
            // With a skew below 1 the flat end is the start. For 0 to 100 in steps of 1 and a skew
            // of 0.5, the offset 0.0004 is a proportion of 0.000004 but a normalised 0.002, far
            // enough from the step for snapping to show.
            const auto end = range.skew < 1.0f ? range.start : range.end;
            const auto value = range.convertTo0to1 (range.skew < 1.0f ? end + offset : end - offset);
            if (value != range.convertTo0to1 (end))
                besideFlatEnd = value;
        }
        besideTheFlatEnd.push_back (besideFlatEnd);
    }

    for (const auto* values : {&offGrid, &besideAStep, &besideTheFlatEnd})
    {
        const auto what = values == &offGrid       ? "a value off the steps"
                          : values == &besideAStep ? "a value beside a step"
                                                   : "a value beside the step at a skewed range's flat end";
        // Each kind of value gets a new source, so nothing set in the pass before can hide or
        // cause a difference.
        auto source = create();
        const auto parameters = continuousParameters (*source, modeIds);
        ASSERT_EQ (parameters.size(), probed.size());
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto value = (*values)[i];
            if (value < 0.0f)
                continue;
            auto& parameter = *parameters[i];
            parameter.setValueNotifyingHost (value);
            EXPECT_EQ (parameter.getValue(), value) << idOf (parameter) << ": " << what << " the host set";

            const auto& range = parameter.getNormalisableRange();
            if (range.interval > 0.0f)
            {
                const auto plain = range.convertFrom0to1 (value);
                // The limit matters when the range is no whole number of steps: from 0 to 1 in
                // steps of 0.6, 0.95 rounds to step 2, which is 1.2 and is brought back to 1.
                const auto step =
                    juce::jlimit (range.start, range.end,
                                  range.start + range.interval * std::round ((plain - range.start) / range.interval));
                EXPECT_EQ (parameter.getText (value, 1024), parameter.getText (range.convertTo0to1 (step), 1024))
                    << idOf (parameter) << ": the text shows the nearest step";
            }
        }

        // What the host reads before it saves (a linked pair moves its other value too).
        std::vector<float> kept;
        for (auto* parameter : parameters)
            kept.push_back (parameter->getValue());

        juce::MemoryBlock state;
        source->getStateInformation (state);
        auto restored = create();
        restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        const auto restoredParameters = continuousParameters (*restored, modeIds);
        ASSERT_EQ (restoredParameters.size(), parameters.size());
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            // A parameter this pass set no value for is not compared, even if a link moved it.
            if ((*values)[i] >= 0.0f)
            {
                EXPECT_EQ (restoredParameters[i]->getValue(), kept[i])
                    << idOf (*parameters[i]) << ": " << what << ", after the state was restored into a new instance";
            }
        }
    }
}
} // namespace orvane::test

namespace orvane::test
{
void expectRestoredLinkedSwitchesStayAsSaved (const ProcessorFactory& create, std::initializer_list<SwitchLink> links)
{
    ASSERT_GT (links.size(), 0u);
    for (const auto& link : links)
        for (const auto* switchId : link.switches)
        {
            auto probe = create();
            auto* probedChoice = parameterWithId (*probe, link.choice);
            ASSERT_NE (probedChoice, nullptr) << link.choice << " is no parameter of the product";
            ASSERT_NE (parameterWithId (*probe, switchId), nullptr) << switchId << " is no parameter of the product";
            // The steps of a choice are its entries, and its plain values are their indices: with
            // three entries, entry 1 becomes the normalised 0.5 below. Such a choice gives 3 x 2 x
            // 2 = 12 cases for each switch.
            const auto entries = probedChoice->getNumSteps();
            ASSERT_GE (entries, 2) << link.choice << " is no choice";

            for (int entry = 0; entry < entries; ++entry)
                for (const auto switchOn : {false, true})
                    for (const auto restoreOnTheHostsThread : {false, true})
                    {
                        auto source = preparedInstance (create);
                        auto* choice = parameterWithId (*source, link.choice);
                        auto* linked = parameterWithId (*source, switchId);
                        const auto choiceValue = choice->convertTo0to1 (static_cast<float> (entry));
                        const auto what = std::string (switchId) + (switchOn ? " on" : " off") + " with "
                                          + link.choice + " \"" + choice->getText (choiceValue, 64).toStdString()
                                          + "\"" + (restoreOnTheHostsThread ? ", restored on the host's thread" : "");

                        // The host's writes in one block, as automation makes them.
                        std::thread ([&]
                                     {
                                         // The switch is written after the choice, so the saved
                                         // pair may be one that the choice alone would not give.
                                         // The join makes sure both writes are done before the
                                         // block is processed.
                                         choice->setValueNotifyingHost (choiceValue);
                                         linked->setValueNotifyingHost (switchOn ? 1.0f : 0.0f);
                                     })
                            .join();
                        // The block comes before the pump, so the processor runs once with the
                        // host's writes before any timer on the message thread has reacted to
                        // them.
                        runOneSilentBlock (*source);
                        ASSERT_TRUE (pumpUntilUpdatersHavePolled()) << "no timer ran";
                        // Taken only after the poll, when the link has had its chance to write.
                        // Values and state are read one after the other without pumping between
                        // them, so no timer can change a parameter in between.
                        const auto saved = valuesOf (*source);
                        juce::MemoryBlock state;
                        source->getStateInformation (state);

                        auto restored = preparedInstance (create);
                        // Captures by reference, which holds because the thread is joined at once
                        // and the state outlives both ways of calling it.
                        const auto restore = [&]
                        { restored->setStateInformation (state.getData(), static_cast<int> (state.getSize())); };
                        if (restoreOnTheHostsThread)
                            std::thread (restore).join();
                        else
                            restore();
                        ASSERT_TRUE (pumpUntilUpdatersHavePolled()) << "no timer ran";

                        const auto apart = valuesApart (*restored, saved);
                        EXPECT_TRUE (apart.empty()) << what << ": restored " << apart;
                        juce::MemoryBlock again;
                        restored->getStateInformation (again);
                        EXPECT_TRUE (again == state) << what << ": the state saved again differs from the one restored";

                        // Brings the new instance to one processed block since its values were
                        // set, as the source had before its save, so both start the noise after
                        // the same number of blocks.
                        runOneSilentBlock (*restored);
                        const auto expected = renderNoise (*source);
                        const auto got = renderNoise (*restored);
                        const auto from = static_cast<int> (fadesOverSeconds * linkRate);
                        const auto level = decibels (rmsFrom (expected, nullptr, from));
                        const auto levelApart = decibels (rmsFrom (got, nullptr, from)) - level;
                        // Only shown in the failure message and not tested, since two instances
                        // with a random drift differ sample by sample even when they sound alike.
                        const auto difference = decibels (rmsFrom (got, &expected, from)) - level;
                        const auto expectedBands = octaveLevels (expected, from), gotBands = octaveLevels (got, from);
                        double worstBand = 0.0;
                        std::string bands;
                        for (size_t band = 0; band < expectedBands.size(); ++band)
                        {
                            const auto move = gotBands[band] - expectedBands[band];
                            // Keeps the largest move in either direction, while the text lists
                            // every band with its sign. This catches a change of tone that leaves
                            // the overall level the same.
                            worstBand = std::max (worstBand, std::abs (move));
                            bands += " " + std::to_string (static_cast<int> (octaveCentresHz[band])) + " Hz "
                                     + juce::String (move, 2).toStdString();
                        }
                        EXPECT_NEAR (levelApart, 0.0, 0.1)
                            << what << ": the restored instance sounds " << levelApart << " dB against the saved one";
                        EXPECT_LE (worstBand, 0.5)
                            << what << ": the restored instance's octave bands move against the saved one's by (dB):"
                            << bands << " (their difference " << difference << " dB against the level " << level
                            << " dBFS)";
                    }
        }
}
} // namespace orvane::test
