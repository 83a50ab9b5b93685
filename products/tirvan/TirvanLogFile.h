#pragma once

#include <juce_core/juce_core.h>

namespace tirvan
{
/** The product's process-wide log file: "TirvanEQ_log<milliseconds>.txt" (JUCE's approximate
    millisecond counter) in <Documents>/Orvane Tulpex/Tirvan/logs. The first processor of a
    process that manages to create it holds it open, empty, until the module is unloaded; every
    later open fails quietly. The file is made new and private to the user (an existing file or
    a link of that name is left alone), and every failure (a folder that cannot be made, a
    read-only disk) is swallowed: construction goes on without a log. Any thread; opens are
    serialised by a process-wide lock. */
struct LogFile
{
    /** The log folder for a documents folder. */
    static juce::File folderIn (const juce::File& documents);
    /** The file name for a millisecond counter: "TirvanEQ_log" + the counter + ".txt". */
    static juce::String fileNameFor (juce::uint32 milliseconds);

    /** Makes the folder and opens a new file in it unless the process already holds one. True
        when this call opened it. */
    static bool open();
    /** The file the process holds open (juce::File() when none). */
    static juce::File openFile();
};
} // namespace tirvan
