#pragma once

#include "tests/support/ProductChecks.h"
#include "tests/support/ProductInstance.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::test
{
/** Parameter values, normalised, set in order on a fresh instance. */
using SectionSettings = std::vector<std::pair<juce::String, float>>;

/** One section of a product as a switch or a choice turns it on: the parameter values that leave
    it off, those that then turn it on (at full amount for a reverb or an echo), how much it must
    change the reference signal, and the tail it leaves. */
struct SectionRow
{
    std::string section;
    SectionSettings off, on;
    /** The least change, in dB: the RMS of the difference between the renders with the section on
        and off, against the RMS of the render with it off. The louder of the two renders must
        also stand no further than this below the burst (over the same length), so that two silent
        renders, which differ by nothing against nothing, fail. */
    float changeDb = -20.0f;
    /** For a reverb or an echo: how long after the burst starts the output stays above -60 dB
        against its loudest window (the response's or the echoes' length); 0 for a section with
        no tail. */
    double tailSeconds = 0.0;
    /** The burst's peak level: below 0.5 for a section that acts on quiet signals (a gate). */
    float burstLevel = 0.5f;
};

/** The reference signal of the section check: a burst of stereo noise (at 0.5 unless the row
    says otherwise) for burstSeconds, then silence for the rest of the buffer. */
struct SectionSignal
{
    static constexpr double burstSeconds = 0.25;
    static constexpr double windowSeconds = 0.05;
};

/** The RMS level in dBFS of channel 0 over [from, from + length), -200 for silence. */
inline double windowDb (const juce::AudioBuffer<float>& buffer, int from, int length)
{
    from = std::clamp (from, 0, buffer.getNumSamples());
    length = std::clamp (length, 0, buffer.getNumSamples() - from);
    if (length == 0)
        return -200.0;
    double sum = 0.0;
    for (int i = from; i < from + length; ++i)
        sum += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
    const auto rms = std::sqrt (sum / length);
    return rms > 0.0 ? 20.0 * std::log10 (rms) : -200.0;
}

/** For every row: renders the reference signal (plus the tail and half a second) through a fresh,
    prepared instance with the section off and through another with it on, and expects the louder
    render to lie no more than the row's change below the burst and the section to change the
    output by at least the row's change; for a row with a tail, the output in the
    window that ends its tail's length after the burst starts stays above -60 dB against the
    output's loudest window (a decay of 60 dB in no less than the tail's length). A setting naming
    no parameter of the product is a failure. `ready`, when given, is waited for after preparing
    (a background load, such as a decoded impulse response), with silence running; then 0.3 s more
    silence lets the switches' fades end. The instance type needs plugin().state, set, prepare,
    run, rate and block. */
template <typename Instance>
void expectSectionsChangeTheSound (const std::vector<SectionRow>& rows,
                                   const std::function<bool (Instance&)>& ready = {})
{
    const auto rate = Instance::rate;
    const auto burst = static_cast<int> (SectionSignal::burstSeconds * rate);
    const auto window = static_cast<int> (SectionSignal::windowSeconds * rate);

    EXPECT_FALSE (rows.empty()) << "a product has sections";
    for (const auto& row : rows)
    {
        const auto length = static_cast<int> ((std::max (row.tailSeconds, SectionSignal::burstSeconds) + 0.5) * rate);
        const auto burstSignal = [&]
        {
            auto buffer = signals::make (2, length);
            juce::AudioBuffer<float> head (buffer.getArrayOfWritePointers(), 2, 0, burst);
            signals::noise (head, 5, row.burstLevel);
            return buffer;
        };
        const auto render = [&] (bool on)
        {
            Instance instance;
            const auto apply = [&instance, &row] (const SectionSettings& settings)
            {
                for (const auto& [id, value] : settings)
                {
                    if (instance.plugin().state->getParameter (id) != nullptr)
                        instance.set (id, value);
                    else
                        ADD_FAILURE() << row.section << ": no parameter " << id;
                }
            };
            apply (row.off);
            if (on)
                apply (row.on);
            instance.prepare();
            const auto runSilence = [&instance, rate] (double seconds)
            {
                auto silence = signals::make (2, static_cast<int> (seconds * rate));
                instance.run (silence);
            };
            auto isReady = !ready;
            for (int i = 0; i < 500 && !isReady; ++i)
            {
                runSilence (0.01);
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
                isReady = ready (instance);
            }
            EXPECT_TRUE (isReady) << row.section << ": ready";
            runSilence (0.3); // past the switches' fades

            auto buffer = burstSignal();
            instance.run (buffer);
            return buffer;
        };

        const auto off = render (false), on = render (true);

        // Two silent renders differ by nothing against nothing: the louder render must stand
        // above the burst's level less what the row lets the section change.
        const auto levelOf = [length] (const juce::AudioBuffer<float>& buffer)
        {
            double sum = 0.0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    sum += static_cast<double> (buffer.getSample (ch, i)) * buffer.getSample (ch, i);
            return sum > 0.0 ? 10.0 * std::log10 (sum / (2.0 * length)) : -200.0;
        };
        const auto floorDb = levelOf (burstSignal()) + std::min (0.0, static_cast<double> (row.changeDb));
        const auto louderDb = std::max (levelOf (on), levelOf (off));
        EXPECT_GE (louderDb, floorDb) << row.section << ": the louder render is at " << louderDb
                                      << " dBFS, the burst less the row's change at " << floorDb << " dBFS";
        // The loudest window of the output with the section on: the burst, or an echo's first repeat.
        auto loudestDb = -200.0;
        for (int from = 0; from + window <= length; from += window)
            loudestDb = std::max (loudestDb, windowDb (on, from, window));

        double difference = 0.0, reference = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
            {
                const auto d = static_cast<double> (on.getSample (ch, i)) - off.getSample (ch, i);
                difference += d * d;
                reference += static_cast<double> (off.getSample (ch, i)) * off.getSample (ch, i);
            }
        const auto changeDb = 10.0 * std::log10 ((difference + 1.0e-30) / (reference + 1.0e-30));
        EXPECT_GE (changeDb, row.changeDb) << row.section << " changes the output by " << changeDb << " dB";

        if (row.tailSeconds > 0.0)
        {
            const auto end = static_cast<int> (row.tailSeconds * rate);
            const auto level = windowDb (on, end - window, window) - loudestDb;
            EXPECT_GT (level, -60.0) << row.section << ": " << level << " dB " << row.tailSeconds
                                     << " s after the burst starts (" << windowDb (off, end - window, window)
                                     << " dBFS with it off)";
        }
    }
}

/** One row per section switch of a chain product (sectionSwitchesOf): each on-switch that gates
    an effect moved from its value to the other, each choice driving an effect switch moved from
    its value to every other, with those of the given settings the product has (the amounts that
    make a section heard) in both renders. A type switch that only follows a choice (the choice
    selects its branch, the switch alone does not) is named in `followers` and left out: the
    choice's rows cover it. */
template <typename Instance>
std::vector<SectionRow> switchedSections (const SectionSettings& common, const juce::StringArray& followers = {},
                                          float changeDb = -40.0f)
{
    Instance probe;
    probe.prepare(); // products that build their chain when prepared
    std::vector<SectionRow> rows;
    SectionSettings present;
    for (const auto& setting : common)
        if (probe.plugin().state->getParameter (setting.first) != nullptr)
            present.push_back (setting);

    for (const auto& section : sectionSwitchesOf (probe.plugin()))
    {
        if (followers.contains (section.parameterId))
            continue;
        SectionRow row;
        row.section = (section.parameterId + " " + juce::String (section.from) + " -> " + juce::String (section.to))
                          .toStdString();
        row.off = present;
        row.off.push_back ({section.parameterId, section.from});
        row.on = {{section.parameterId, section.to}};
        row.changeDb = changeDb;
        rows.push_back (std::move (row));
    }
    return rows;
}

/** One row per other index of a choice: the choice moved from `from` to that index, with the
    given settings in both renders. */
template <typename Instance>
std::vector<SectionRow> choiceSections (const juce::String& choiceId, int from, const SectionSettings& common,
                                        float changeDb = -40.0f)
{
    Instance probe;
    std::vector<SectionRow> rows;
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (probe.plugin().state->getParameter (choiceId));
    EXPECT_NE (choice, nullptr) << choiceId;
    if (choice == nullptr)
        return rows;
    for (int index = 0; index < choice->choices.size(); ++index)
    {
        if (index == from)
            continue;
        SectionRow row{(choiceId + " " + choice->choices[index]).toStdString(), common, {}, changeDb};
        row.off.push_back ({choiceId, choice->convertTo0to1 (static_cast<float> (from))});
        row.on.push_back ({choiceId, choice->convertTo0to1 (static_cast<float> (index))});
        rows.push_back (std::move (row));
    }
    return rows;
}
} // namespace orvane::test
