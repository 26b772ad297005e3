#pragma once

#include "device/ChainSession.h"

#include <map>
#include <optional>
#include <vector>

namespace zelvo
{
/** What one look at the station's port saw. */
struct ChainSighting
{
    bool answered = false; ///< the port could be selected and the library gave a count
    int count = 0;
    std::vector<std::optional<int>> serials; ///< by position, when asked for and read (0 counts as unread)

    bool hasDevices() const noexcept { return answered && count > 0; }
};

/** Looks at one port without a console line (the station looks every 2 s): selects it and reads
    the device count and, when asked, every device's serial number (after a refresh, so the
    numbers are the devices' own and not what the library kept from before). */
ChainSighting lookAtPort (ChainSession& session, int portIndex, bool readSerials);

/** The serial numbers of the chain the station has updated, position by position; tells when
    the port shows another chain. Only numbers that were really read are compared: a device
    whose number could not be read is never taken for another one, so a chain is not updated
    twice because of one bad read. */
class ChainIdentity
{
public:
    /** Takes the sighting's devices: the numbers it read, where none is known yet. */
    void add (const ChainSighting& sighting);

    /** True when the sighting read a serial number at a position that differs from the one this
        chain had there, or one at a position it did not have. */
    bool isOtherChain (const ChainSighting& sighting) const;

    /** The number known for a position. */
    std::optional<int> serialAt (int position) const;

    void clear()
    {
        serials.clear();
        count = 0;
    }

private:
    std::map<int, int> serials;
    int count = 0;
};
} // namespace zelvo
