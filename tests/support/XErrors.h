#pragma once

namespace orvane::test
{
/** Installs the X error handler of a test process that shows windows (a test executable is its
    own host, and JUCE installs its handler only in stand-alone applications).

    Input focus is global to the X server: while test processes run side by side on one display,
    the focus can sit on another process's window. JUCE asks the server for the focus window and
    then walks up its parents, and that window may be destroyed by its owner in between, which
    the server answers with BadWindow. Xlib's default handler ends the process on any error; this
    one lets that error pass only when it is BadWindow about a window of another client, and ends
    the process as before, with the error's details, on every other error, above all on any error
    about a window or resource of this process. */
void installXErrorHandler();
} // namespace orvane::test
