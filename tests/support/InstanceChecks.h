#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace orvane::test
{
/** Makes one new instance of a product's processor. */
using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

/** The factory of a processor type that has a default constructor. */
template <typename Processor> ProcessorFactory factoryOf()
{
    return [] { return std::make_unique<Processor>(); };
}

/** Deletes the process-wide resource index, as JUCE does with its DeletedAtShutdown objects when a
    host lets go of a bundle's last plug-in object; the next lookup starts a new, empty index. */
void deleteResourceIndex();

/** Instances come and go as in a host: a first one is created and destroyed, JUCE deletes the
    resource index with it, then a second and a third are created side by side, and after both
    are gone (the index kept this time) a fourth. Expects every instance to find each of the
    product's embedded files (its originalFilenames and namedResourceListSize) in the index, and
    the index to hold as many entries with every instance as with the first alone. */
void expectEveryInstanceFindsItsResources (const ProcessorFactory& create, const char* const* originalFilenames,
                                           int count);

/** Expects every continuous host parameter (a float that is not discrete, meters aside) to keep
    the value a host sets: setValueNotifyingHost with a value off the step grid, and with a value
    less than a thousandth of a step beside a step (which the plug-in uses as the step), gives that
    value back from getValue bit for bit, the text shows the value at its nearest step, and the
    host state restored into a new instance brings the value back bit for bit. Floats that hold a
    mode (whole-number steps that are its values, which snap) are named in modeIds and left out. */
void expectTheHostsValuesAreKept (const ProcessorFactory& create, const juce::StringArray& modeIds = {});

/** A choice of a product and the switches it selects (an effect switch's branches, a
    toggle-choice pair), which the product keeps in step with the choice. */
struct SwitchLink
{
    const char* choice;
    std::initializer_list<const char*> switches;
};

/** Expects a host's state restore to bring back linked switches as the state has them. For each
    link, each of its switches and each value of its choice, with the switch each way: a prepared
    instance gets the host's writes from another thread in one block (the choice's value, then the
    switch's), processes the block and lets the message thread poll; its state is saved and
    restored into a new prepared instance (on the message thread, and again on the host's thread),
    which then lets the message thread poll. The new instance's every value is the saved one and
    its state saved again equals the one restored; and, after one block of silence each, both
    instances render the same noise offline alike, measured after the switches' fades: the same
    level within 0.1 dB and every octave band from 63 Hz to 16 kHz within 0.5 dB (levels rather
    than samples: a product whose sound drifts at random renders no two instances alike). */
void expectRestoredLinkedSwitchesStayAsSaved (const ProcessorFactory& create, std::initializer_list<SwitchLink> links);
} // namespace orvane::test
