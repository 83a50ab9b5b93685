#pragma once

#include "tests/support/PanelChecks.h"
#include "tests/support/ProductChecks.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace orvane::test
{
/** The design size a product's processor declares (its defaultWidth and defaultHeight). */
template <typename Instance> EditorSize designSizeOf()
{
    using Processor = decltype (Instance::processor);
    return {Processor::defaultWidth, Processor::defaultHeight};
}

/** The two shared editor-size checks in one: expectEditorLimitsComeFromTheDesignSize, then
    expectBadStoredSizesKeepTheEditorUsable, both with the design size (and opening size) given. */
template <typename Editor, typename Instance>
void expectEditorSizesFollowTheDesignSize (EditorSize design, std::optional<EditorSize> opening = std::nullopt)
{
    expectEditorLimitsComeFromTheDesignSize<Editor, Instance> (design, opening);
    expectBadStoredSizesKeepTheEditorUsable<Editor, Instance> (design, opening);
}

/** Expects a freshly opened editor at the design size, with limits from half to twice it at its
    aspect ratio and resizable (see expectHalfToTwiceLimits). */
inline void expectOpensAtTheDesignSizeWithHalfToTwiceLimits (juce::AudioProcessorEditor& editor, EditorSize design)
{
    EXPECT_EQ ((EditorSize{editor.getWidth(), editor.getHeight()}), design);
    expectHalfToTwiceLimits (editor, design, "first opening");
}

/** Resizes the open editor (one with a `mainPanel`) to `size` and expects the panel to keep the
    design size, scaled as a whole by the width ratio, and the instance to record the new size (the
    state's "Width" and "Height" and the processor's editor size). */
template <typename Editor, typename Instance>
void expectResizeScalesThePanelAndRecordsTheSize (Instance& instance, Editor& editor, EditorSize design,
                                                  EditorSize size)
{
    editor.setSize (size.width, size.height);
    const auto scale = static_cast<float> (size.width) / static_cast<float> (design.width);
    EXPECT_EQ (editor.mainPanel.getBounds(), juce::Rectangle<int> (0, 0, design.width, design.height));
    EXPECT_FLOAT_EQ (editor.mainPanel.getTransform().mat00, scale);
    EXPECT_FLOAT_EQ (editor.mainPanel.getTransform().mat11, scale);
    const auto& state = instance.plugin().state->state;
    EXPECT_EQ (static_cast<int> (state.getProperty ("Width")), size.width);
    EXPECT_EQ (static_cast<int> (state.getProperty ("Height")), size.height);
    EXPECT_EQ (instance.processor.getEditorSize(), size);
}

/** Writes the editor's snapshot as PNG under `fileName` (see writeEditorSnapshot) and expects it
    to have the given size; returns it. */
inline juce::Image writeEditorSnapshotOfSize (juce::Component& editor, const juce::String& fileName, EditorSize size)
{
    auto snapshot = writeEditorSnapshot (editor, fileName);
    EXPECT_EQ (snapshot.getWidth(), size.width);
    EXPECT_EQ (snapshot.getHeight(), size.height);
    return snapshot;
}

/** A component of the editor and the id of the parameter it names to the host (null for none). */
struct ControlParameter
{
    juce::Component* control;
    const char* parameterId;
};

/** Expects the editor to name each component's parameter (by its index) to the host, or none
    (-1) for a component given no id. */
template <typename Instance>
void expectControlParameters (Instance& instance, juce::AudioProcessorEditor& editor,
                              std::initializer_list<ControlParameter> rows)
{
    for (const auto& row : rows)
    {
        const auto expected =
            row.parameterId != nullptr ? instance.parameter (row.parameterId).getParameterIndex() : -1;
        EXPECT_EQ (editor.getControlParameterIndex (*row.control), expected)
            << (row.parameterId != nullptr ? row.parameterId : "no parameter");
    }
}
} // namespace orvane::test
