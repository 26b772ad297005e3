#pragma once

#include "tests/MockDeviceLibrary.h"
#include "tests/SessionRig.h"

namespace zelvo
{
/** A session over a mocked library; any prompt fails the test. */
struct DeviceTestSession : SessionRig<::testing::NiceMock<MockDeviceLibrary>>
{
    DeviceTestSession() { prompts = ScriptedPrompts::askingNothing(); }
};
} // namespace zelvo
