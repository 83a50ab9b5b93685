#include "MirretTestSupport.h"

#include "MirretEditor.h"

#include <gtest/gtest.h>

using mirret::test::Instance;

TEST (MirretEditor, OpensAtTheStoredSize)
{
    Instance mirret;
    std::unique_ptr<juce::AudioProcessorEditor> editor (mirret.processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 500);
    EXPECT_EQ (editor->getHeight(), 650);
}
