#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <vector>

namespace orvane
{
/** One embedded file of a product: its binary-data identifier, the name it had on disk and its bytes. */
struct ResourceEntry
{
    juce::String resourceName;     ///< the product's identifier of the file, e.g. "Default_preset"
    juce::String originalFileName; ///< the file's name on disk with extension, e.g. "Default.preset"
    const char* data = nullptr;    ///< static storage of the product; never freed
    int size = 0;                  ///< number of bytes
};

/** The bytes of one looked-up resource; data is null and size 0 when nothing matched. */
struct ResourceData
{
    const char* data = nullptr;
    int size = 0;

    bool isValid() const noexcept { return data != nullptr; }
    /** The bytes as UTF-8 text of exactly size bytes. */
    juce::String asText() const { return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String(); }
};

/** The process-wide index of a product's embedded files, looked up by original file name.

    Every plug-in instance registers its list in its constructor (message thread); a list already
    in this index is not added again, so the index holds each product's files once however many
    instances came and went, and an index made anew after JUCE deleted the old one (when a host
    let go of the last plug-in object) is filled again by the next instance. Lookups run on the
    message thread and on background loader threads. A read/write lock keeps a lookup from
    overlapping the registration of another instance. */
class BinaryDataWrapper final : private juce::DeletedAtShutdown
{
public:
    /** The process-wide index, created empty on first use. Safe from any thread. */
    static BinaryDataWrapper* getInstance();

    ~BinaryDataWrapper() override;

    /** Appends one entry (message thread, product constructor). Duplicates are kept: the first
        registered entry of a name is the one every lookup returns. */
    void addEntry (ResourceEntry entry);

    /** Appends every file of a juce_add_binary_data namespace, in its list order, unless this
        index already holds that namespace (the same name list and lookup function): registering
        a namespace twice changes nothing. Pass the namespace's namedResourceList,
        originalFilenames, namedResourceListSize and getNamedResource. */
    void addBinaryData (const char* const* resourceNames, const char* const* originalFileNames, int count,
                        const char* (*getNamedResource) (const char*, int&));

    /** The first entry whose original file name equals name exactly (case-sensitive, extension included). */
    ResourceData find (const juce::String& originalFileName) const;

    /** The first entry whose original file name equals name ignoring case. */
    ResourceData findIgnoringCase (const juce::String& originalFileName) const;

    /** A copy of every entry in registration order. */
    std::vector<ResourceEntry> getEntries() const;

    /** Number of registered entries. */
    int size() const;

private:
    BinaryDataWrapper() = default;

    /** One binary-data namespace registered in this index. */
    struct RegisteredList
    {
        const char* const* resourceNames;
        const char* (*getNamedResource) (const char*, int&);
    };

    mutable juce::ReadWriteLock lock;
    std::vector<ResourceEntry> entries;
    std::vector<RegisteredList> registeredLists;

    static std::atomic<BinaryDataWrapper*> instance;
    static juce::CriticalSection creationLock;
    static bool creating;
};

/** The image embedded under name + ".png" (through JUCE's image cache), or a null image when
    there is no such resource. Message thread. */
juce::Image getImageNamed (const juce::String& name);
} // namespace orvane
