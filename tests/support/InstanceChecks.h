#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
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
} // namespace orvane::test
