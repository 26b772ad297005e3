/*
 * Uses SimulatedChain's call log to check LibraryHandle. Each GetHandle must be paired with
 * exactly one DeleteHandle when the handle's scope ends, whether by a normal return or an early
 * return. No DeleteHandle may follow when opening gave no handle. The chains are built from JSON
 * scenarios, and a scenario parse error fails the test at once.
 */
#include "device/LibraryHandle.h"
#include "sim/core/SimulatedChain.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
SimulatedChain chainFrom (const char* json)
{
    const auto parsed = Scenario::fromJson (json);
    EXPECT_EQ (parsed.error, juce::String());
    return SimulatedChain (parsed.scenario);
}

int timesCalled (const juce::StringArray& calls, const juce::String& name)
{
    int times = 0;

    for (const auto& call : calls)
        times += call == name ? 1 : 0;

    return times;
}

/** Opens a handle, counts the devices through it, and returns early when asked to. */
int countThroughAHandle (DeviceLibrary& library, bool returnEarly)
{
    const LibraryHandle handle (library);
    int count = 0;

    if (returnEarly)
        return -1;

    // A failed count returns -2, which keeps it apart from the early return's -1.
    return library.getNumDevices (handle.get(), &count) == 0 ? count : -2;
}
} // namespace

TEST (LibraryHandle, IsDeletedOnceWhicheverWayItsScopeEnds)
{
    for (const bool returnEarly : {false, true})
    {
        SCOPED_TRACE (returnEarly);
        auto chain = chainFrom (R"({ "ports": ["COM1"], "chainPort": "COM1", "devices": [{ "deviceId": 5 }] })");
        SimulatedDeviceLibrary library (chain);

        (void) countThroughAHandle (library, returnEarly);

        const auto calls = chain.callNames();
        EXPECT_EQ (calls.indexOf ("GetHandle"), 0);
        EXPECT_EQ (calls[calls.size() - 1], "DeleteHandle");
        EXPECT_EQ (timesCalled (calls, "DeleteHandle"), 1);
        ASSERT_EQ (chain.calls().back().result, 0) << "the handle it deleted was the open one";
    }
}

TEST (LibraryHandle, AHandleTheLibraryCouldNotOpenIsNotDeleted)
{
    // The fault makes GetHandle fail, so the handle stays null and nothing may follow GetHandle in
    // the log.
    auto chain = chainFrom (R"({ "faults": [ { "call": "GetHandle", "error": "No USB driver" } ] })");
    SimulatedDeviceLibrary library (chain);

    {
        const LibraryHandle handle (library);
        EXPECT_EQ (handle.get(), nullptr);
    }

    EXPECT_EQ (chain.callNames(), juce::StringArray{"GetHandle"});
}
} // namespace zelvo
