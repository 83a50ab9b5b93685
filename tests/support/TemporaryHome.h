#pragma once

#include <juce_core/juce_core.h>

namespace orvane::test
{
/** Points HOME (and the XDG folders) at a fresh temporary folder while alive, so that nothing a
    test does touches the real user's Documents folder; restores the previous values and deletes
    the folder afterwards. The test main installs one for the whole run. */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    juce::File getFolder() const { return folder; }

private:
    juce::File folder;
    juce::String previousHome, previousConfig, previousDocuments;
    bool hadHome = false, hadConfig = false, hadDocuments = false;
};
} // namespace orvane::test
