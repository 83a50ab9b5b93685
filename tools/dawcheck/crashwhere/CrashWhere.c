/* Where a process dies: loaded ahead of everything else (LD_PRELOAD) into a host the real-host check
   runs, it catches the fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) and writes, to a
   file <pid>.txt in the folder ORVANE_CRASH_FOLDER names (one per process: a wrapper that passes
   a child's death on, or a child forked from the host, writes a file of its own), the signal and
   the crashing thread's frames: each return address
   with the module that holds it (dladdr) and, where the module says, the nearest symbol; then the
   process's memory map (/proc/self/maps), so an address can be placed without dladdr too. Then the
   signal takes its default course: the process dies of it as it would have.

       signal 6
       thread 4242
       address 0x7f0a2c0b1234      (each frame's return address, innermost first)
       ...
       maps
       <the lines of /proc/self/maps>
       frames
       frame 0x7f0a2c0b1234 /usr/lib/x86_64-linux-gnu/libc.so.6 raise+0x12
       ...
       end

   The handler uses only calls that are safe in a signal handler, but for backtrace and dladdr:
   backtrace is called once at load, so that it loads its unwinder then and not in the handler, and
   dladdr runs after the frames' addresses and the map are written, so a handler that hangs in it
   has still told where. On the main thread it runs on a stack of its own, so a stack overflow
   there is caught as well. A host that sets a handler of its own for these signals keeps it: this one runs first and then
   passes the signal on. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const int fatalSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };
#define SIGNAL_COUNT (sizeof (fatalSignals) / sizeof (fatalSignals[0]))
#define MAX_FRAMES 128

static char reportFolder[4096];
static volatile sig_atomic_t reporting = 0;
static struct sigaction hostHandlers[SIGNAL_COUNT];
static int hostHandlerSet[SIGNAL_COUNT];

static void writeBytes (int fd, const char* bytes, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = write (fd, bytes, length);
        if (written <= 0)
            return;
        bytes += written;
        length -= (size_t) written;
    }
}

static void writeText (int fd, const char* text) { writeBytes (fd, text, strlen (text)); }

static void writeNumber (int fd, uintptr_t value, int hex)
{
    char digits[32];
    int n = 0;
    const unsigned base = hex ? 16u : 10u;
    do
    {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && n < (int) sizeof (digits));
    char text[40];
    int k = 0;
    if (hex)
    {
        text[k++] = '0';
        text[k++] = 'x';
    }
    while (n > 0)
        text[k++] = digits[--n];
    text[k] = '\0';
    writeText (fd, text);
}

static void copyFile (int fd, const char* path)
{
    const int source = open (path, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return;
    char buffer[4096];
    ssize_t got;
    while ((got = read (source, buffer, sizeof (buffer))) > 0)
        writeBytes (fd, buffer, (size_t) got);
    close (source);
}

static int indexOf (int signal)
{
    for (size_t i = 0; i < SIGNAL_COUNT; ++i)
        if (fatalSignals[i] == signal)
            return (int) i;
    return -1;
}

static void report (int signal)
{
    char path[sizeof (reportFolder) + 32];
    char digits[24];
    int n = 0;
    for (uintptr_t pid = (uintptr_t) getpid(); n == 0 || pid != 0; pid /= 10)
        digits[n++] = (char) ('0' + pid % 10);
    size_t k = strlen (reportFolder);
    memcpy (path, reportFolder, k);
    path[k++] = '/';
    while (n > 0)
        path[k++] = digits[--n];
    memcpy (path + k, ".txt", 5);

    const int fd = open (path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;

    void* frames[MAX_FRAMES];
    const int count = backtrace (frames, MAX_FRAMES);
    writeText (fd, "signal ");
    writeNumber (fd, (uintptr_t) signal, 0);
    writeText (fd, "\nthread ");
    writeNumber (fd, (uintptr_t) gettid(), 0);
    writeText (fd, "\n");
    for (int i = 0; i < count; ++i)
    {
        writeText (fd, "address ");
        writeNumber (fd, (uintptr_t) frames[i], 1);
        writeText (fd, "\n");
    }
    writeText (fd, "maps\n");
    copyFile (fd, "/proc/self/maps");
    writeText (fd, "frames\n");
    for (int i = 0; i < count; ++i)
    {
        Dl_info info;
        memset (&info, 0, sizeof (info));
        writeText (fd, "frame ");
        writeNumber (fd, (uintptr_t) frames[i], 1);
        writeText (fd, " ");
        if (dladdr (frames[i], &info) != 0 && info.dli_fname != NULL && info.dli_fname[0] != '\0')
        {
            writeText (fd, info.dli_fname);
            writeText (fd, " ");
            writeText (fd, info.dli_sname != NULL ? info.dli_sname : "?");
            if (info.dli_saddr != NULL)
            {
                writeText (fd, "+");
                writeNumber (fd, (uintptr_t) frames[i] - (uintptr_t) info.dli_saddr, 1);
            }
        }
        else
        {
            writeText (fd, "? ?");
        }
        writeText (fd, "\n");
    }
    writeText (fd, "end\n");
    close (fd);
}

static void onFatalSignal (int signal, siginfo_t* info, void* context)
{
    /* The first fatal signal of the process is reported; one that comes while it is (another
       thread's, or the report's own) goes its way. */
    if (! reporting)
    {
        reporting = 1;
        report (signal);
    }

    const int index = indexOf (signal);
    if (index >= 0 && hostHandlerSet[index])
    {
        const struct sigaction* host = &hostHandlers[index];
        if ((host->sa_flags & SA_SIGINFO) != 0 && host->sa_sigaction != NULL)
        {
            host->sa_sigaction (signal, info, context);
            return;
        }
        if (host->sa_handler != SIG_DFL && host->sa_handler != SIG_IGN && host->sa_handler != NULL)
        {
            host->sa_handler (signal);
            return;
        }
    }

    /* The default course: the signal is delivered again with its default action as the handler
       returns (a fault repeats; a raised signal is pending). */
    struct sigaction fallback;
    memset (&fallback, 0, sizeof (fallback));
    fallback.sa_handler = SIG_DFL;
    sigemptyset (&fallback.sa_mask);
    sigaction (signal, &fallback, NULL);
    raise (signal);
}

/* A host's own handler for one of these signals is kept and called after the report. */
typedef int (*SigactionFunction) (int, const struct sigaction*, struct sigaction*);

int sigaction (int signal, const struct sigaction* action, struct sigaction* old)
{
    static SigactionFunction real = NULL;
    if (real == NULL)
        real = (SigactionFunction) dlsym (RTLD_NEXT, "sigaction");
    const int index = indexOf (signal);
    if (index < 0 || reportFolder[0] == '\0' || reporting)
        return real (signal, action, old);

    if (old != NULL)
    {
        if (hostHandlerSet[index])
            *old = hostHandlers[index];
        else
            real (signal, NULL, old);
    }
    if (action != NULL)
    {
        if (action->sa_handler == SIG_DFL && (action->sa_flags & SA_SIGINFO) == 0)
            hostHandlerSet[index] = 0;
        else
        {
            hostHandlers[index] = *action;
            hostHandlerSet[index] = 1;
        }
    }
    return 0;
}

sighandler_t signal (int number, sighandler_t handler)
{
    struct sigaction action, old;
    memset (&action, 0, sizeof (action));
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction (number, &action, &old) != 0)
        return SIG_ERR;
    return old.sa_handler;
}

__attribute__ ((constructor)) static void installHandlers (void)
{
    const char* folder = getenv ("ORVANE_CRASH_FOLDER");
    if (folder == NULL || folder[0] == '\0' || strlen (folder) >= sizeof (reportFolder))
        return;

    void* warmUp[4];
    backtrace (warmUp, 4); // loads the unwinder now, not in the handler

    static char alternateStack[1 << 16];
    stack_t stack;
    memset (&stack, 0, sizeof (stack));
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof (alternateStack);
    sigaltstack (&stack, NULL);

    SigactionFunction real = (SigactionFunction) dlsym (RTLD_NEXT, "sigaction");
    if (real == NULL)
        return;
    struct sigaction action;
    memset (&action, 0, sizeof (action));
    action.sa_sigaction = onFatalSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (size_t i = 0; i < SIGNAL_COUNT; ++i)
        real (fatalSignals[i], &action, NULL);
    strcpy (reportFolder, folder);
}
