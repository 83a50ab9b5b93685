/*
 * Finds a usable Documents folder and gives all callers one settings object for as long as
 * somebody holds it. A static weak pointer behind a spin flag finds that object without keeping it
 * alive. The object's own lock separately guards the preset folder.
 */
#include "framework/core/AppSettings.h"

#include <atomic>
#include <thread>

namespace orvane
{
juce::File getUserDocumentsFolder()
{
    auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (documents.getFullPathName().isEmpty() || ! juce::File::isAbsolutePath (documents.getFullPathName()))
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        if (home.getFullPathName().isNotEmpty() && juce::File::isAbsolutePath (home.getFullPathName()))
            documents = home.getChildFile ("Documents");
        else
            documents = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Documents");
    }

    if (! documents.isDirectory())
        documents.createDirectory();

    return documents;
}

std::shared_ptr<ApplicationSettings> ApplicationSettings::getInstance()
{
    struct Holder
    {
        std::atomic<int> spin { 0 };
        std::weak_ptr<ApplicationSettings> settings;
    };
    static Holder holder;

    for (int attempt = 0;; ++attempt)
    {
        // A failed exchange overwrites expected with the value it saw, so it is reset to 0 on
        // every attempt.
        int expected = 0;
        if (holder.spin.compare_exchange_weak (expected, 1, std::memory_order_acquire))
            break;
        // Attempts 0 to 19 spin; later ones give up the time slice so the thread holding the flag
        // can finish.
        if (attempt >= 20)
            std::this_thread::yield();
    }

    // Looking up and creating happen under the same flag, so two simultaneous first callers cannot
    // each make an object.
    auto settings = holder.settings.lock();

    if (settings == nullptr)
    {
        settings = std::make_shared<ApplicationSettings>();
        holder.settings = settings;
    }

    holder.spin.store (0, std::memory_order_release);
    return settings;
}

void ApplicationSettings::initialise (const juce::String& productName, const juce::String& company)
{
    auto folder = getUserDocumentsFolder().getChildFile (company).getChildFile (productName);
    folder.createDirectory();

    // The disk work is done before locking, so getPresetFolder waits only for the assignment.
    const juce::ScopedLock sl (lock);
    presetFolder = folder;
}

juce::File ApplicationSettings::getPresetFolder() const
{
    const juce::ScopedLock sl (lock);
    return presetFolder;
}
} // namespace orvane
