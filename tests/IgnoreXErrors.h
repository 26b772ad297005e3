#pragma once

#include <dlfcn.h>

namespace zelvo
{
/** The tool runs as a standalone app, where the framework ignores X errors (a window manager's
    atoms missing under a bare X server); a test process that opens windows has to do that
    itself. */
inline void ignoreXErrorsAsTheToolDoes()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}
} // namespace zelvo
