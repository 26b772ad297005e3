/*
 * Finds the file of the shared library this code is linked into by asking the platform which
 * loaded module holds the address of ownLibraryFile itself. On any failure both branches return a
 * default juce::File.
 */
#include "sim/OwnLibraryFile.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zelvo
{
juce::File ownLibraryFile()
{
    // Any address inside this library names it; this function's own will do.
    const auto* address = reinterpret_cast<const void*> (&ownLibraryFile);

#if JUCE_WINDOWS
    HMODULE module = nullptr;

    // FROM_ADDRESS makes the second argument read as an address inside the module rather than a
    // name. UNCHANGED_REFCOUNT looks the module up without adding a reference to it.
    if (!GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCWSTR> (address), &module))
        return {};

    wchar_t path[MAX_PATH * 4] = {};
    const auto length = GetModuleFileNameW (module, path, static_cast<DWORD> (std::size (path)));

    // A length equal to the buffer size means the path was cut short, so it is refused like a
    // failure.
    if (length == 0 || length >= std::size (path))
        return {};

    return juce::File (juce::String (path));
#else
    Dl_info info{};

    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return {};

    // dli_fname may be relative to the working directory, so it is resolved against it. An
    // absolute name passes through getChildFile unchanged.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (info.dli_fname));
#endif
}
} // namespace zelvo
