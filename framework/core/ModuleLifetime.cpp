#include "framework/core/ModuleLifetime.h"

#include <juce_core/juce_core.h>

#include <dlfcn.h>
#include <link.h>

namespace orvane
{
namespace
{
bool keepModuleLoaded()
{
    Dl_info info {};
    link_map* module = nullptr;
    if (dladdr1 (reinterpret_cast<const void*> (&keepThisModuleLoaded), &info, reinterpret_cast<void**> (&module),
                 RTLD_DL_LINKMAP)
            == 0
        || module == nullptr)
    {
        juce::Logger::writeToLog ("The module can't be kept loaded: the dynamic loader doesn't know its code");
        return false;
    }

    // The executable has no name of its own among the loaded objects and is never unloaded.
    if (module->l_name == nullptr || module->l_name[0] == 0)
        return true;

    // By the name the loader knows the module by, and with RTLD_NOLOAD, so that a file since
    // replaced or moved on disk is never loaded as a second copy. The reference is never given back.
    if (dlopen (module->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr)
        return true;

    const auto* reason = dlerror();
    juce::Logger::writeToLog ("The module " + juce::String (module->l_name) + " can't be kept loaded: "
                              + (reason != nullptr ? reason : "unknown reason"));
    return false;
}
} // namespace

bool keepThisModuleLoaded() noexcept
{
    static const bool kept = []
    {
        try
        {
            return keepModuleLoaded();
        }
        catch (...)
        {
            return false;
        }
    }();
    return kept;
}
} // namespace orvane
