#include "tests/support/TemporaryHome.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The main of every test executable: a temporary HOME first (so JUCE's Documents folder is a
// scratch folder), the process's X error handler, then JUCE's GUI initialiser, so message-thread
// objects, timers and components work as they do inside a host.
int main (int argc, char** argv)
{
    orvane::test::TemporaryHome home;
    orvane::test::installXErrorHandler();
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
