#pragma once

namespace zelvo
{
/** What the window prints on standard error when it finds no display. */
constexpr const char* noDisplayLine =
    "No display found: the window needs one. On a machine without a display, use zelvo-update.";

/** True when the window can be shown: on Linux, when the framework could open its connection to
    the X display (DISPLAY, or :0 when it is not set); always true elsewhere. */
bool windowCanBeShown();
} // namespace zelvo
