#include "device/DeviceErrorText.h"

#include <array>

namespace
{
constexpr int errorBufferSize = 1024;
}

void printDeviceError (ChainSession& session)
{
    std::array<char, errorBufferSize> buffer{};
    auto length = session.device().getError (session.handle, buffer.data(), errorBufferSize);

    if (length <= 0)
        return;

    if (length > errorBufferSize)
    {
        session.printToConsole ("Error message too long, needs " + juce::String (length) + "chars");
        length = errorBufferSize;
    }

    // The library's texts are 8-bit: every byte is one Latin-1 character.
    std::array<juce::juce_wchar, errorBufferSize + 1> characters{};

    for (int i = 0; i < length && buffer[(size_t) i] != 0; ++i)
        characters[(size_t) i] = (juce::juce_wchar) (unsigned char) buffer[(size_t) i];

    session.printToConsole ("DLL Error: " + juce::String (juce::CharPointer_UTF32 (characters.data())));
}
