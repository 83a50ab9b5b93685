#include "tests/support/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <cstdio>
#include <cstdlib>

namespace orvane::test
{
namespace
{
/** True when the resource id lies in the id range the server gave this connection. */
bool isOwnResource (::Display* display, XID resource)
{
    const auto* connection = reinterpret_cast<const struct _XDisplay*> (display);
    return (resource & ~connection->resource_mask) == connection->resource_base;
}

int handleXError (::Display* display, XErrorEvent* event)
{
    if (event->error_code == BadWindow && !isOwnResource (display, event->resourceid))
        return 0; // another process's window, gone between two requests about it

    char text[128] = {};
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error: %s (request %d.%d, resource 0x%lx, %s)\n", text,
                  static_cast<int> (event->request_code), static_cast<int> (event->minor_code), event->resourceid,
                  isOwnResource (display, event->resourceid) ? "this process's own" : "not this process's");
    std::fflush (stderr);
    std::abort();
}
} // namespace

void installXErrorHandler()
{
    XSetErrorHandler (handleXError);
}
} // namespace orvane::test
