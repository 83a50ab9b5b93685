#include "tests/support/InstanceChecks.h"

#include "framework/core/ResourceIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvane::test
{
namespace
{
void expectFindsEveryFile (const char* const* originalFilenames, int count, const char* when)
{
    const auto* index = BinaryDataWrapper::getInstance();
    ASSERT_NE (index, nullptr) << when;
    for (int i = 0; i < count; ++i)
    {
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
        const auto isMeter = (static_cast<int> (parameter->getCategory()) >> 16) == 2;
        if (continuous != nullptr && !continuous->isDiscrete() && !continuous->isBoolean() && !isMeter
            && !modeIds.contains (continuous->paramID))
            found.push_back (continuous);
    }
    return found;
}

juce::String idOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.paramID;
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
    const auto entries = BinaryDataWrapper::getInstance()->size();
    EXPECT_GE (entries, count);
    first.reset();
    deleteResourceIndex();

    {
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
        offGrid.push_back (static_cast<float> (0.05 + std::fmod (0.133856 + 0.2718281 * static_cast<double> (i), 0.9)));
        const auto& range = probed[i]->getNormalisableRange();
        auto beside = -1.0f;
        if (range.interval > 0.0f)
        {
            const auto steps = std::round ((range.convertFrom0to1 (0.37f) - range.start) / range.interval);
            const auto step = range.snapToLegalValue (range.start + range.interval * steps);
            const auto offset = 0.4e-3f * range.interval;
            const auto plain = step + offset <= range.end ? step + offset : step - offset;
            const auto value = range.convertTo0to1 (plain);
            if (value != range.convertTo0to1 (step))
                beside = value;
        }
        besideAStep.push_back (beside);

        auto besideFlatEnd = -1.0f;
        if (range.interval > 0.0f && range.skew != 1.0f && ! range.symmetricSkew)
        {
            const auto offset = 0.4e-3f * range.interval;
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
            if ((*values)[i] >= 0.0f)
            {
                EXPECT_EQ (restoredParameters[i]->getValue(), kept[i])
                    << idOf (*parameters[i]) << ": " << what << ", after the state was restored into a new instance";
            }
        }
    }
}
} // namespace orvane::test
