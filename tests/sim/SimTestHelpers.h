/*
 * Shared helpers for the simulator tests. ChainUnderTest parses scenario JSON into a
 * SimulatedChain, takes a handle, and wraps the calls the tests repeat: picking a port by name,
 * reading a property or a major.minor version, fetching the last error, and running a whole HEX or
 * LDR upload as Start, Part and End. TempFolder gives each test its own folder and removes it
 * afterwards, and operator<< lets gtest print a SimVersion.
 */
#pragma once

#include "device/DeviceProperty.h"
#include "sim/core/SimulatedChain.h"

#include <gtest/gtest.h>

namespace zelvo
{
/** A chain built from scenario JSON, with a handle taken, as the tool holds it. */
struct ChainUnderTest
{
    // chain is declared before handle, so it is built before getHandle runs; swapping the two
    // fields would take a handle from an unbuilt chain.
    explicit ChainUnderTest (const juce::String& json, const juce::File& folder = {})
        : chain (parse (json, folder))
        , handle (chain.getHandle())
    {
    }

    // A parse error fails the test, but the empty scenario returned still builds a chain, so the
    // test runs on.
    static Scenario parse (const juce::String& json, const juce::File& folder)
    {
        auto parsed = Scenario::fromJson (json, folder);
        EXPECT_EQ (parsed.error, juce::String());
        return parsed.scenario;
    }

    /** Selects the port of this name and checks that the library took it. */
    void select (const juce::String& port)
    {
        // Stays -1 when no port has this name; setSerialPortIndex refuses -1, so the assert below
        // fails naming the port.
        int index = -1;
        char name[64] = {};

        // getSerialPortName returns 0 on success; if two ports share a name, the last one wins.
        for (int i = 0; i < chain.getSerialPortPathsTotal (handle); ++i)
            if (chain.getSerialPortName (handle, i, name, (int) sizeof (name)) == 0 && port == name)
                index = i;

        // SetSerialPortIndex returns non-zero on success. A failed ASSERT here returns only from
        // this helper, not from the calling test.
        ASSERT_NE (chain.setSerialPortIndex (handle, index), 0) << port;
    }

    SimVersion version (int device, int property)
    {
        // -99 stays in any part whose read failed, and the EXPECT beside that read records the
        // failure.
        SimVersion v{-99, -99};
        EXPECT_EQ (chain.getDeviceProperties (handle, device, property, 0, &v.major), 0);
        EXPECT_EQ (chain.getDeviceProperties (handle, device, property, 1, &v.minor), 0);
        return v;
    }

    int property (int device, int property)
    {
        int value = -99;
        EXPECT_EQ (chain.getDeviceProperties (handle, device, property, 0, &value), 0);
        return value;
    }

    juce::String error()
    {
        char buffer[1024] = {};
        // getError returns the full length of the text, which may exceed the buffer; the copy is
        // cut to 1023 characters plus a terminator.
        const auto length = chain.getError (handle, buffer, (int) sizeof (buffer));
        return length > 0 ? juce::String (buffer) : juce::String();
    }

    int sendHex (int device, int component, const juce::StringArray& parts)
    {
        // Returns the first non-zero result and stops there, leaving the upload open.
        if (auto r = chain.uploadHexStart (handle, device, component))
            return r;

        for (const auto& part : parts)
            if (auto r = chain.uploadHexPart (handle, (const unsigned char*) part.toRawUTF8(),
                                              (int) part.getNumBytesAsUTF8(), component))
                return r;

        return chain.uploadHexEnd (handle, component);
    }

    int sendLdr (int device, int address, const juce::String& bytes)
    {
        // The byte length is announced at Start and all bytes go in one Part, so Part and End see
        // exactly the announced count.
        const auto length = (int) bytes.getNumBytesAsUTF8();

        if (auto r = chain.uploadLdrStart (handle, device, length, address))
            return r;

        if (auto r = chain.uploadLdrPart (handle, (const unsigned char*) bytes.toRawUTF8(), length))
            return r;

        return chain.uploadLdrEnd (handle);
    }

    SimulatedChain chain;
    InterfaceHandle handle;
};

/** A fresh folder below the temporary folder, removed with everything in it. */
struct TempFolder
{
    TempFolder()
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("zelvo-sim-test", {}, false))
    {
        file.createDirectory();
    }

    // Removes the folder and all the test left in it, also when an ASSERT ended the test early.
    ~TempFolder() { file.deleteRecursively(); }

    juce::File file;
};

inline std::ostream& operator<< (std::ostream& os, const SimVersion& v)
{
    return os << v.major << "." << v.minor;
}
} // namespace zelvo
