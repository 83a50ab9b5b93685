#pragma once

namespace orvane
{
/** Keeps the code module this function is linked into (the plug-in's shared library) mapped for the
    rest of the process, whatever the host does later: it asks the dynamic loader, once per process,
    for one more reference to the module as it is already loaded, marked never to be unloaded. Call
    it at the moment a thread of the module is left to end on its own (a thread that outlives its
    owner must never find its code unmapped when it wakes up); never from such a thread itself.

    Nothing new is loaded: a module the loader doesn't know by its name stays as it is. Linked into
    an executable, it does nothing (an executable is never unloaded). Returns true once the module
    can't be unloaded any more; a failure is logged. Any thread but the audio thread. */
bool keepThisModuleLoaded() noexcept;
} // namespace orvane
