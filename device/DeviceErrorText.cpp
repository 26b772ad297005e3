#include "device/DeviceErrorText.h"

#include "device/Latin1Text.h"

#include <array>

namespace zelvo
{
namespace
{
constexpr int errorBufferSize = 1024;
}

juce::String printDeviceError (ChainSession& session)
{
    std::array<char, errorBufferSize> buffer{};
    auto length = session.device().getError (session.handle, buffer.data(), errorBufferSize);

    if (length <= 0)
        return {};

    if (length > errorBufferSize)
    {
        session.printToConsole ("Error message too long, needs " + juce::String (length) + "chars");
        length = errorBufferSize;
    }

    const auto text = latin1Text (buffer.data(), length);
    session.printToConsole ("DLL Error: " + text);
    return text;
}
} // namespace zelvo
