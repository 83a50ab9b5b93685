#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{
/** The maker's name: the folder inside the user's Documents folder that holds every product's presets. */
inline constexpr const char* companyName = "Orvane Tulpex";

/** The user's Documents folder as an absolute path, created when missing.
    Uses JUCE's userDocumentsDirectory; when that gives no absolute folder, <home>/Documents;
    when there is no home either, a folder in the temporary directory. Never a relative path. */
juce::File getUserDocumentsFolder();

/** The settings every plug-in instance of a product shares: the user preset folder.

    Owned through std::shared_ptr by every plug-in instance and editor; it dies with the last
    holder and getInstance then creates a fresh one. */
class ApplicationSettings final
{
public:
    /** The process-wide settings, created on first use. Safe from any thread. */
    static std::shared_ptr<ApplicationSettings> getInstance();

    /** Sets the preset folder to <Documents>/<company>/<productName> and creates it (with its
        parents) when missing. Message thread, during plug-in construction. */
    void initialise (const juce::String& productName, const juce::String& company);

    /** The user preset folder (an invalid File until initialise ran). */
    juce::File getPresetFolder() const;

    ApplicationSettings() = default;

private:
    mutable juce::CriticalSection lock;
    juce::File presetFolder;
};
} // namespace orvane
