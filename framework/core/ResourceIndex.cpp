/*
 * Keeps one process-wide list of embedded files and answers lookups by original file name with a
 * linear scan in registration order. Creation is guarded by a static lock and an atomic pointer,
 * while a separate read/write lock guards the entries. Lookups hand out pointers to the embedded
 * bytes, not copies.
 */
#include "framework/core/ResourceIndex.h"

namespace orvane
{
std::atomic<BinaryDataWrapper*> BinaryDataWrapper::instance { nullptr };
juce::CriticalSection BinaryDataWrapper::creationLock;
bool BinaryDataWrapper::creating = false;

BinaryDataWrapper* BinaryDataWrapper::getInstance()
{
    if (auto* existing = instance.load())
        return existing;

    const juce::ScopedLock sl (creationLock);

    // Another thread may have created the index while this one waited for the lock.
    if (auto* existing = instance.load())
        return existing;

    // A call from inside the construction itself gets nothing rather than a second instance.
    if (creating)
        return nullptr;

    // The lock is re-entrant, so it stops other threads but not a nested call on this one; the
    // flag catches that.
    creating = true;
    auto* created = new BinaryDataWrapper();
    creating = false;
    // Published only once fully built, since the first check above reads the pointer without the
    // lock.
    instance.store (created);
    return created;
}

BinaryDataWrapper::~BinaryDataWrapper()
{
    auto* self = this;
    // Clears the pointer only if it still names this object; a later getInstance then creates a
    // new index.
    instance.compare_exchange_strong (self, nullptr);
}

void BinaryDataWrapper::addEntry (ResourceEntry entry)
{
    const juce::ScopedWriteLock sl (lock);
    entries.push_back (std::move (entry));
}

void BinaryDataWrapper::addBinaryData (const char* const* resourceNames, const char* const* originalFileNames, int count,
                                       const char* (*getNamedResource) (const char*, int&))
{
    if (resourceNames == nullptr || originalFileNames == nullptr || getNamedResource == nullptr)
        return;

    const juce::ScopedWriteLock sl (lock);

    // Lists are compared by address, not by content. Check and append share one write lock, so two
    // instances registering together cannot both add the list.
    for (const auto& registered : registeredLists)
        if (registered.resourceNames == resourceNames && registered.getNamedResource == getNamedResource)
            return;

    registeredLists.push_back ({ resourceNames, getNamedResource });

    for (int i = 0; i < count; ++i)
    {
        int size = 0;
        const auto* data = getNamedResource (resourceNames[i], size);
        // A file without data is still entered, with size 0, and hides any later entry of the same
        // name.
        entries.push_back ({ resourceNames[i], juce::String::fromUTF8 (originalFileNames[i]), data, data != nullptr ? size : 0 });
    }
}

ResourceData BinaryDataWrapper::find (const juce::String& originalFileName) const
{
    const juce::ScopedReadLock sl (lock);

    for (const auto& entry : entries)
        if (entry.originalFileName == originalFileName)
            return { entry.data, entry.size };

    return {};
}

ResourceData BinaryDataWrapper::findIgnoringCase (const juce::String& originalFileName) const
{
    const juce::ScopedReadLock sl (lock);

    // With "Default.preset" and "default.preset" both registered, the earlier one is returned for
    // either spelling.
    for (const auto& entry : entries)
        if (entry.originalFileName.equalsIgnoreCase (originalFileName))
            return { entry.data, entry.size };

    return {};
}

std::vector<ResourceEntry> BinaryDataWrapper::getEntries() const
{
    const juce::ScopedReadLock sl (lock);
    return entries;
}

int BinaryDataWrapper::size() const
{
    const juce::ScopedReadLock sl (lock);
    return static_cast<int> (entries.size());
}

juce::Image getImageNamed (const juce::String& name)
{
    const auto* index = BinaryDataWrapper::getInstance();
    // A name of "knob" looks up "knob.png", with case respected; the index is null only during its
    // own construction.
    const auto resource = index != nullptr ? index->find (name + ".png") : ResourceData {};

    if (! resource.isValid() || resource.size <= 0)
        return {};

    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}
} // namespace orvane
