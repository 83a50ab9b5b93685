/*
 * Redirects the process's home variables to a scratch folder for an object's lifetime. The
 * constructor saves the old values before it overwrites them, and the destructor puts them back
 * and then deletes the folder. The environment belongs to the whole process, so nested objects
 * must end in reverse order.
 */
#include "tests/support/TemporaryHome.h"

#include <cstdlib>
#include <unistd.h>

namespace orvane::test
{
namespace
{
bool readVariable (const char* name, juce::String& value)
{
    if (const auto* v = std::getenv (name))
    {
        value = juce::String::fromUTF8 (v);
        return true;
    }
    return false;
}

void restoreVariable (const char* name, bool had, const juce::String& value)
{
    // A variable that was unset is removed again, not left as an empty string.
    if (had)
        ::setenv (name, value.toRawUTF8(), 1);
    else
        ::unsetenv (name);
}
} // namespace

TemporaryHome::TemporaryHome()
{
    hadHome = readVariable ("HOME", previousHome);
    hadConfig = readVariable ("XDG_CONFIG_HOME", previousConfig);
    hadDocuments = readVariable ("XDG_DOCUMENTS_DIR", previousDocuments);

    // The process id keeps parallel test runs apart, and a name already taken gets another.
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("orvane-home-" + juce::String (static_cast<int> (::getpid())), {}, false);
    folder.createDirectory();

    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_DOCUMENTS_DIR");
}

TemporaryHome::~TemporaryHome()
{
    restoreVariable ("HOME", hadHome, previousHome);
    restoreVariable ("XDG_CONFIG_HOME", hadConfig, previousConfig);
    restoreVariable ("XDG_DOCUMENTS_DIR", hadDocuments, previousDocuments);
    folder.deleteRecursively();
}
} // namespace orvane::test
