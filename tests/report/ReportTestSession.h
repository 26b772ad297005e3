#pragma once

#include "tests/MockDeviceLibrary.h"
#include "tests/SessionRig.h"

namespace zelvo
{
/** A session over a mocked library: an empty chain whose library calls all succeed. */
struct ReportTestSession : SessionRig<::testing::NiceMock<MockDeviceLibrary>>
{
    ReportTestSession()
    {
        ON_CALL (library, getNumDevices)
            .WillByDefault (
                [] (InterfaceHandle, int* count)
                {
                    *count = 0;
                    return 0;
                });
        library.setReport ("LIBRARY REPORT\n", 15);
    }
};
} // namespace zelvo
