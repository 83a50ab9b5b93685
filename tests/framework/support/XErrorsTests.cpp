#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
bool hasDisplay()
{
    const auto* name = std::getenv ("DISPLAY");
    return name != nullptr && *name != '\0';
}

/** Asks the server about a window that no longer exists, as JUCE does when the focus window it
    was told about is destroyed before it walks up its parents, and waits for the answer. */
void queryTreeOf (::Display* display, ::Window window)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        XFree (children);
    XSync (display, False);
}

/** A window made and destroyed by the given connection. */
::Window destroyedWindowOf (::Display* display)
{
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 4, 4, 0, 0, 0);
    XDestroyWindow (display, window);
    XSync (display, False);
    return window;
}
} // namespace

TEST (XErrors, ABadWindowAboutAnotherClientsWindowLetsTheProcessGoOn)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display";

    orvane::test::installXErrorHandler();
    auto* other = XOpenDisplay (nullptr);
    auto* own = XOpenDisplay (nullptr);
    ASSERT_NE (other, nullptr);
    ASSERT_NE (own, nullptr);

    queryTreeOf (own, destroyedWindowOf (other));
    SUCCEED() << "still running";

    XCloseDisplay (own);
    XCloseDisplay (other);
}

TEST (XErrorsDeathTest, AnErrorAboutAWindowOfItsOwnEndsTheProcess)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display";

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (
        {
            orvane::test::installXErrorHandler();
            auto* own = XOpenDisplay (nullptr);
            queryTreeOf (own, destroyedWindowOf (own));
        },
        "X error: .*this process's own");
}
