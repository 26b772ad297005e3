/*
 * Stands in for the device library in tests through Google Mock: each interface call is a mocked
 * method, so a test scripts results with ON_CALL or EXPECT_CALL and checks what was called.
 * Without scripting, the mocks use Google Mock's default actions, which return zero for the int
 * results and false for isSimulated. setReport is the one helper: it installs a default action for
 * getReport that fills the caller's buffer from bytes the test gives.
 */
#pragma once

#include "device/DeviceLibrary.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace zelvo
{
/** A device library whose calls succeed and leave every output untouched unless a test says otherwise. */
class MockDeviceLibrary : public DeviceLibrary
{
public:
    MOCK_METHOD (InterfaceHandle, getHandle, (), (override));
    MOCK_METHOD (int, deleteHandle, (InterfaceHandle), (override));
    MOCK_METHOD (int, revision, (), (override));
    MOCK_METHOD (int, getError, (InterfaceHandle, char*, int), (override));
    MOCK_METHOD (int, getSerialPortPathsTotal, (InterfaceHandle), (override));
    MOCK_METHOD (int, getSerialPortName, (InterfaceHandle, int, char*, int), (override));
    MOCK_METHOD (int, setSerialPortIndex, (InterfaceHandle, int), (override));
    MOCK_METHOD (int, getNumDevices, (InterfaceHandle, int*), (override));
    MOCK_METHOD (int, refreshData, (InterfaceHandle, int), (override));
    MOCK_METHOD (int, getDeviceProperties, (InterfaceHandle, int, int, int, int*), (override));
    MOCK_METHOD (int, getPowerStatus, (InterfaceHandle), (override));
    MOCK_METHOD (int, setPower, (InterfaceHandle, int, unsigned char), (override));
    MOCK_METHOD (int, getReport, (InterfaceHandle, char*, int, int*), (override));
    MOCK_METHOD (int, uploadHexStart, (InterfaceHandle, int, int), (override));
    MOCK_METHOD (int, uploadHexPart, (InterfaceHandle, const unsigned char*, int, int), (override));
    MOCK_METHOD (int, uploadHexEnd, (InterfaceHandle, int), (override));
    MOCK_METHOD (int, uploadLdrStart, (InterfaceHandle, int, int, int), (override));
    MOCK_METHOD (int, uploadLdrPart, (InterfaceHandle, const unsigned char*, int), (override));
    MOCK_METHOD (int, uploadLdrEnd, (InterfaceHandle), (override));
    MOCK_METHOD (bool, isSimulated, (), (const, override));

    /** Makes getReport copy these bytes into the buffer (as far as it holds them) and report length. */
    void setReport (std::string bytes, int length, int result = 0)
    {
        // ON_CALL only changes the default action and sets no expectation on how often getReport
        // is called; a later ON_CALL for getReport takes precedence over this one.
        ON_CALL (*this, getReport)
            .WillByDefault (
                [bytes, length, result] (InterfaceHandle, char* buffer, int size, int* lengthOut)
                {
                    // Copies no more than size bytes and adds no terminator. With bytes "abcd" and
                    // size 2, the buffer gets "ab" while *lengthOut still reports length, so a
                    // test can report a length that differs from what was copied.
                    std::memcpy (buffer, bytes.data(), std::min ((size_t) size, bytes.size()));
                    *lengthOut = length;
                    // The scripted result comes back whatever was copied, so a failing result can
                    // still come with filled output.
                    return result;
                });
    }
};
} // namespace zelvo
