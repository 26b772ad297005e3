/*
 * Reads the device library's last error text through a fixed 1024-byte buffer and returns it
 * either quietly or echoed to the session's console. When the reported length exceeds the buffer,
 * an extra console line gives the full length.
 */
#include "device/DeviceErrorText.h"

#include "device/Latin1Text.h"

#include <array>

namespace zelvo
{
namespace
{
constexpr int errorBufferSize = 1024;

struct ErrorRead
{
    juce::String text;
    int length = 0; ///< as the library gave it: more than the buffer when the text was cut
};

ErrorRead readError (DeviceLibrary& library, InterfaceHandle handle)
{
    std::array<char, errorBufferSize> buffer{};
    const auto length = library.getError (handle, buffer.data(), errorBufferSize);

    if (length <= 0)
        return {};

    // The reported length may exceed the buffer when the text was cut, so jmin keeps the read
    // inside it: a length of 1500 decodes at most the 1024 bytes held.
    return {latin1Text (buffer.data(), juce::jmin (length, errorBufferSize)), length};
}
} // namespace

juce::String deviceErrorText (DeviceLibrary& library, InterfaceHandle handle)
{
    return readError (library, handle).text;
}

juce::String printDeviceError (ChainSession& session)
{
    const auto error = readError (session.device(), session.handle);

    if (error.length <= 0)
        return {};

    if (error.length > errorBufferSize)
        session.printToConsole ("Error message too long, needs " + juce::String (error.length) + "chars");

    session.printToConsole ("DLL Error: " + error.text);
    return error.text;
}
} // namespace zelvo
