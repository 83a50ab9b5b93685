/*
 * Creates one log file per process and holds its descriptor until the module goes. open() and
 * openFile() share a single stream object and take its mutex, so the descriptor and the path are
 * seen together. A failed open leaves the descriptor at -1, and a later call may try again.
 */
#include "TirvanLogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace tirvan
{
namespace
{
/** The stream of the process: a descriptor closed when the module is unloaded. */
struct LogStream
{
    ~LogStream()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    int descriptor = -1;
    juce::File file;
    std::mutex lock;
};

LogStream& stream()
{
    static LogStream instance;
    return instance;
}
} // namespace

juce::File LogFile::folderIn (const juce::File& documents)
{
    return documents.getChildFile ("Orvane Tulpex").getChildFile ("Tirvan").getChildFile ("logs");
}

juce::String LogFile::fileNameFor (juce::uint32 milliseconds)
{
    return "TirvanEQ_log" + juce::String (milliseconds) + ".txt";
}

bool LogFile::open()
{
    auto& log = stream();
    const std::scoped_lock guard (log.lock);
    // A second instance in the same process stops here: the log is open, but this call did not
    // open it.
    if (log.descriptor >= 0)
        return false;

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // An empty or relative path would put the folder under the working directory.
    if (documents == juce::File() || !juce::File::isAbsolutePath (documents.getFullPathName()))
        return false;
    const auto folder = folderIn (documents);
    if (!folder.createDirectory().wasOk() || !folder.isDirectory())
        return false;

    // Two processes on the same count choose the same name; the exclusive create lets one win and
    // the other goes without a log.
    const auto file = folder.getChildFile (fileNameFor (juce::Time::getApproximateMillisecondCounter()));
    const auto descriptor =
        ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;

    log.descriptor = descriptor;
    log.file = file;
    return true;
}

juce::File LogFile::openFile()
{
    auto& log = stream();
    const std::scoped_lock guard (log.lock);
    return log.descriptor >= 0 ? log.file : juce::File();
}
} // namespace tirvan
