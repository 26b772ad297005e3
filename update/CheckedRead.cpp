#include "update/CheckedRead.h"

#include "update/FirmwareCatalogue.h"

juce::String deviceNameAt (int position)
{
    return position == 0 ? juce::String ("Zelvo Deck") : "Speaker " + juce::String (position);
}

juce::String propertyNameOf (int property)
{
    switch (property)
    {
        case DeviceId:
            return "DeviceId";
        case PlatformVersion:
            return "PlatformVersion";
        case AppVersion:
            return "AppVersion";
        case PicBootloaderVersion:
            return "PicBootloaderVersion";
        case DspAppVersion:
            return "DspAppVersion";
        case DspBootloaderVersion:
            return "DspBootloaderVersion";
        case SerialNumber:
            return "SerialNumber";
        case PowerStatus:
            return "PowerStatus";
        case LmxAppVersion:
            return "LmxAppVersion";
        case Issues:
            return "Issues";
        case PrimarySmpsAppVersion:
            return "PrimarySmpsAppVersion";
        case PrimarySmpsBootloaderVersion:
            return "PrimarySmpsBootloaderVersion";
        case SecondarySmpsVersion:
            return "SecondarySmpsVersion";
        default:
            return "property " + juce::String (property);
    }
}

namespace
{
bool readInto (ChainSession& session, int position, int property, int subIndex, int& value)
{
    return session.device().getDeviceProperties (session.handle, position, property, subIndex, &value) == 0;
}
} // namespace

std::optional<FirmwareVersion> tryReadVersion (ChainSession& session, int position, int property)
{
    FirmwareVersion version;

    if (!readInto (session, position, property, 0, version.major) ||
        !readInto (session, position, property, 1, version.minor))
        return std::nullopt;

    return version;
}

void reportFailedRead (ChainSession& session, int position, int property, UpdateTexts& texts)
{
    const auto line = "Failed to read " + propertyNameOf (property) + " from " + deviceNameAt (position);
    session.printToConsole (line);
    texts.failureText << line << "\n";
}

std::optional<int> readCheckedValue (ChainSession& session, int position, int property, UpdateTexts& texts)
{
    int value = 0;

    if (readInto (session, position, property, 0, value))
        return value;

    reportFailedRead (session, position, property, texts);
    return std::nullopt;
}

std::optional<FirmwareVersion> readCheckedVersion (ChainSession& session, int position, int property,
                                                   UpdateTexts& texts)
{
    const auto version = tryReadVersion (session, position, property);

    if (!version.has_value())
        reportFailedRead (session, position, property, texts);

    return version;
}

std::optional<FirmwareVersion> readCheckedComponentVersion (ChainSession& session, int position, int component,
                                                            UpdateTexts& texts)
{
    return readCheckedVersion (session, position, (int) versionPropertyOf (component), texts);
}
