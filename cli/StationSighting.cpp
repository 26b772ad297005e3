/*
 * Reads what a port shows and remembers which chain was updated. lookAtPort fills a ChainSighting
 * step by step and returns early with what it has so far on any library failure. ChainIdentity
 * collects sightings with add and compares later ones with isOtherChain.
 */
#include "cli/StationSighting.h"

#include "device/PropertyRead.h"

namespace zelvo
{
ChainSighting lookAtPort (ChainSession& session, int portIndex, bool readSerials)
{
    ChainSighting sighting;
    auto& device = session.device();

    // A negative index or a refused selection returns an unanswered sighting with count 0.
    if (portIndex < 0 || device.setSerialPortIndex (session.handle, portIndex) == 0)
        return sighting;

    int count = 0;

    if (device.getNumDevices (session.handle, &count) != 0)
        return sighting;

    sighting.answered = true;
    // A negative count from the library is taken as 0.
    sighting.count = juce::jmax (0, count);

    if (!readSerials || sighting.count == 0)
        return sighting;

    // Unread numbers stay unknown: a failed refresh leaves every one of them so.
    sighting.serials.resize ((size_t) sighting.count);

    if (device.refreshData (session.handle, 0) != 0)
        return sighting;

    for (int position = 0; position < sighting.count; ++position)
    {
        int serial = 0;

        if (readProperty (device, session.handle, position, DeviceProperty::SerialNumber, 0, serial) && serial != 0)
            sighting.serials[(size_t) position] = serial;
    }

    return sighting;
}

void ChainIdentity::add (const ChainSighting& sighting)
{
    count = juce::jmax (count, sighting.count);

    for (size_t position = 0; position < sighting.serials.size(); ++position)
        if (const auto serial = sighting.serials[position])
            serials.emplace ((int) position, *serial);
}

bool ChainIdentity::isOtherChain (const ChainSighting& sighting) const
{
    for (size_t position = 0; position < sighting.serials.size(); ++position)
    {
        const auto serial = sighting.serials[position];

        if (!serial.has_value())
            continue;

        const auto known = serials.find ((int) position);

        // Example: count 3, nothing read at 1: a number at 1 is not another chain, one at 4 is; a
        // known number that differs always is.
        if (known == serials.end() ? position >= (size_t) count : known->second != *serial)
            return true;
    }

    return false;
}

std::optional<int> ChainIdentity::serialAt (int position) const
{
    const auto known = serials.find (position);
    return known != serials.end() ? std::optional<int> (known->second) : std::nullopt;
}
} // namespace zelvo
