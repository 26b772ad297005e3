#include "host/SystemErrorText.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <system_error>
#endif

namespace zelvo
{
juce::String lastSystemErrorText()
{
#if JUCE_WINDOWS
    // Read first, before any other system call can replace it.
    const auto code = GetLastError();
    wchar_t text[512] = {};
    const auto length = FormatMessageW (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        text, (DWORD) juce::numElementsInArray (text), nullptr);

    // Zero means the system has no text for the code, so the number itself is given.
    if (length == 0)
        return "system error " + juce::String ((juce::int64) code);

    // Trimmed because the system's messages end in a line break.
    return juce::String (text).trim();
#else
    return std::generic_category().message (errno);
#endif
}
} // namespace zelvo
