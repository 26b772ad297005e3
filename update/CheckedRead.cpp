/*
 * Reads device values through readProperty and turns failed reads into recorded failure lines. A
 * version is read as two halves, major at sub-index 0 and then minor at sub-index 1, by
 * readVersionPair. tryReadVersion and readComponentVersion record nothing. The checked reads print
 * and add a "Failed to read" line through reportFailedRead when the library call fails.
 * refreshOrSay asks the library for fresh values, which the reads then see.
 */
#include "update/CheckedRead.h"

#include "device/FirmwareCatalogue.h"
#include "device/PropertyRead.h"

namespace zelvo
{
juce::String deviceNameAt (int position)
{
    // Position 0 is the controller; e.g. position 3 gives "Speaker 3".
    return position == 0 ? juce::String ("Zelvo Deck") : "Speaker " + juce::String (position);
}

juce::String propertyNameOf (DeviceProperty property)
{
    switch (property)
    {
        case DeviceProperty::DeviceId:
            return "DeviceId";
        case DeviceProperty::PlatformVersion:
            return "PlatformVersion";
        case DeviceProperty::AppVersion:
            return "AppVersion";
        case DeviceProperty::PicBootloaderVersion:
            return "PicBootloaderVersion";
        case DeviceProperty::DspAppVersion:
            return "DspAppVersion";
        case DeviceProperty::DspBootloaderVersion:
            return "DspBootloaderVersion";
        case DeviceProperty::SerialNumber:
            return "SerialNumber";
        case DeviceProperty::PowerStatus:
            return "PowerStatus";
        case DeviceProperty::LmxAppVersion:
            return "LmxAppVersion";
        case DeviceProperty::Issues:
            return "Issues";
        case DeviceProperty::PrimarySmpsAppVersion:
            return "PrimarySmpsAppVersion";
        case DeviceProperty::PrimarySmpsBootloaderVersion:
            return "PrimarySmpsBootloaderVersion";
        case DeviceProperty::SecondarySmpsVersion:
            return "SecondarySmpsVersion";
        default:
            // An unnamed property still shows up in failure lines through its numeric code.
            return "property " + juce::String (codeOf (property));
    }
}

bool readVersionPair (DeviceLibrary& library, InterfaceHandle handle, int position, DeviceProperty property,
                      FirmwareVersion& version, AfterFailedMajor afterFailedMajor)
{
    const bool majorRead = readProperty (library, handle, position, property, 0, version.major);

    // With stop, a failed major skips the minor read. With readMinor, the minor is still read, but
    // the result is false either way.
    if (!majorRead && afterFailedMajor == AfterFailedMajor::stop)
        return false;

    const bool minorRead = readProperty (library, handle, position, property, 1, version.minor);
    // True only when both halves were answered.
    return majorRead && minorRead;
}

bool refreshOrSay (ChainSession& session, UpdateResult& result, RefreshFailureLine line)
{
    // A zero return counts as success; any other value is a refusal.
    if (session.device().refreshData (session.handle, 0) == 0)
        return true;

    const auto failed = UpdateLine::of (LineKind::refreshFailed);

    // sayFailure prints the line as well as recording it; the other choice only adds it to the
    // failure lines.
    if (line == RefreshFailureLine::alsoOnConsole)
        sayFailure (session, result, failed);
    else
        result.failureLines.push_back (failed);

    return false;
}

std::optional<FirmwareVersion> tryReadVersion (ChainSession& session, int position, DeviceProperty property)
{
    FirmwareVersion version;

    // The stop mode leaves the minor unasked when the major fails, so a processor that is not up
    // costs one call.
    if (!readVersionPair (session.device(), session.handle, position, property, version, AfterFailedMajor::stop))
        return std::nullopt;

    return version;
}

void reportFailedRead (ChainSession& session, int position, DeviceProperty property, UpdateResult& result)
{
    sayFailure (session, result, UpdateLine::readFailed (position, propertyNameOf (property)));
}

std::optional<int> readCheckedValue (ChainSession& session, int position, DeviceProperty property, UpdateResult& result)
{
    int value = 0;

    // A single value is sub-index 0 of the property.
    if (readProperty (session.device(), session.handle, position, property, 0, value))
        return value;

    reportFailedRead (session, position, property, result);
    return std::nullopt;
}

std::optional<FirmwareVersion> readCheckedVersion (ChainSession& session, int position, DeviceProperty property,
                                                   UpdateResult& result)
{
    const auto version = tryReadVersion (session, position, property);

    if (!version.has_value())
        reportFailedRead (session, position, property, result);

    return version;
}

FirmwareVersion readComponentVersion (ChainSession& session, int position, FirmwareComponent component)
{
    // Default-constructed, so a half the library does not answer stays as constructed.
    FirmwareVersion version;
    (void) readVersionPair (session.device(), session.handle, position, versionPropertyOf (component), version,
                            AfterFailedMajor::readMinor);
    return version;
}

std::optional<FirmwareVersion> readCheckedComponentVersion (ChainSession& session, int position,
                                                            FirmwareComponent component, UpdateResult& result)
{
    // The property is the component's own version property, chosen through versionPropertyOf.
    return readCheckedVersion (session, position, versionPropertyOf (component), result);
}
} // namespace zelvo
