#pragma once

#include "core/TextTemplate.h"
#include "device/DeviceLibrary.h"

#include <memory>

namespace zelvo
{
/** The device library loaded from its shared-library file at run time. */
class SharedDeviceLibrary final : public DeviceLibrary
{
public:
    /** Why no library can be used, in the language a lookup gives: English for the console,
        the log and the command line, the window's language in its box. */
    using LoadError = std::function<juce::String (const TextLookup&)>;

    /** What loading gave: a library with every function resolved, or the reason there is none. */
    struct LoadResult
    {
        std::unique_ptr<DeviceLibrary> library;
        juce::String error; ///< the reason in English; empty when the library loaded
        LoadError errorIn;  ///< the reason in any language; empty when the library loaded
    };

    /** The platform's file name of the library: libZelvoInterface.so, ZelvoInterface.dll, ... */
    static juce::String platformFileName();

    /** The library file next to the running executable. */
    static juce::File fileNextToExecutable();

    /** Opens the file and resolves all 19 functions; any missing piece is a named error. */
    static LoadResult load (const juce::File& libraryFile);

    ~SharedDeviceLibrary() override;

    InterfaceHandle getHandle() override;
    int deleteHandle (InterfaceHandle) override;
    int revision() override;
    int getError (InterfaceHandle, char*, int) override;
    int getSerialPortPathsTotal (InterfaceHandle) override;
    int getSerialPortName (InterfaceHandle, int, char*, int) override;
    int setSerialPortIndex (InterfaceHandle, int) override;
    int getNumDevices (InterfaceHandle, int*) override;
    int refreshData (InterfaceHandle, int) override;
    int getDeviceProperties (InterfaceHandle, int, int, int, int*) override;
    int getPowerStatus (InterfaceHandle) override;
    int setPower (InterfaceHandle, int, unsigned char) override;
    int getReport (InterfaceHandle, char*, int, int*) override;
    int uploadHexStart (InterfaceHandle, int, int) override;
    int uploadHexPart (InterfaceHandle, const unsigned char*, int, int) override;
    int uploadHexEnd (InterfaceHandle, int) override;
    int uploadLdrStart (InterfaceHandle, int, int, int) override;
    int uploadLdrPart (InterfaceHandle, const unsigned char*, int) override;
    int uploadLdrEnd (InterfaceHandle) override;
    bool isSimulated() const override;
    void virtualClockWait (int milliseconds) override;

private:
    SharedDeviceLibrary() = default;

    juce::DynamicLibrary library;
    ZelvoAudio_GetHandle_Fn getHandleFn = nullptr;
    ZelvoAudio_DeleteHandle_Fn deleteHandleFn = nullptr;
    ZelvoAudio_Revision_Fn revisionFn = nullptr;
    ZelvoAudio_GetError_Fn getErrorFn = nullptr;
    ZelvoAudio_GetSerialPortPathsTotal_Fn getSerialPortPathsTotalFn = nullptr;
    ZelvoAudio_GetSerialPortName_Fn getSerialPortNameFn = nullptr;
    ZelvoAudio_SetSerialPortIndex_Fn setSerialPortIndexFn = nullptr;
    ZelvoAudio_GetNumDevices_Fn getNumDevicesFn = nullptr;
    ZelvoAudio_RefreshData_Fn refreshDataFn = nullptr;
    ZelvoAudio_GetDeviceProperties_Fn getDevicePropertiesFn = nullptr;
    ZelvoAudio_GetPowerStatus_Fn getPowerStatusFn = nullptr;
    ZelvoAudio_SetPower_Fn setPowerFn = nullptr;
    ZelvoAudio_GetReport_Fn getReportFn = nullptr;
    ZelvoAudio_UploadHEXStart_Fn uploadHexStartFn = nullptr;
    ZelvoAudio_UploadHEXPart_Fn uploadHexPartFn = nullptr;
    ZelvoAudio_UploadHEXEnd_Fn uploadHexEndFn = nullptr;
    ZelvoAudio_UploadLDRStart_Fn uploadLdrStartFn = nullptr;
    ZelvoAudio_UploadLDRPart_Fn uploadLdrPartFn = nullptr;
    ZelvoAudio_UploadLDREnd_Fn uploadLdrEndFn = nullptr;
    ZelvoSim_IsSimulated_Fn isSimulatedFn = nullptr;
    ZelvoSim_VirtualClockWait_Fn virtualClockWaitFn = nullptr;
};

/** Stands in when no library could be loaded: every call fails and nothing is called. */
class UnavailableDeviceLibrary final : public DeviceLibrary
{
public:
    InterfaceHandle getHandle() override { return nullptr; }
    int deleteHandle (InterfaceHandle) override { return 1; }
    int revision() override { return 0; }
    int getError (InterfaceHandle, char*, int) override { return 0; }
    int getSerialPortPathsTotal (InterfaceHandle) override { return 0; }
    int getSerialPortName (InterfaceHandle, int, char* buffer, int size) override
    {
        if (buffer != nullptr && size > 0)
            buffer[0] = 0;
        return 1;
    }
    int setSerialPortIndex (InterfaceHandle, int) override { return 0; }
    int getNumDevices (InterfaceHandle, int*) override { return 1; }
    int refreshData (InterfaceHandle, int) override { return 1; }
    int getDeviceProperties (InterfaceHandle, int, int, int, int*) override { return 1; }
    int getPowerStatus (InterfaceHandle) override { return 1; }
    int setPower (InterfaceHandle, int, unsigned char) override { return 1; }
    int getReport (InterfaceHandle, char*, int, int*) override { return 1; }
    int uploadHexStart (InterfaceHandle, int, int) override { return 1; }
    int uploadHexPart (InterfaceHandle, const unsigned char*, int, int) override { return 1; }
    int uploadHexEnd (InterfaceHandle, int) override { return 1; }
    int uploadLdrStart (InterfaceHandle, int, int, int) override { return 1; }
    int uploadLdrPart (InterfaceHandle, const unsigned char*, int) override { return 1; }
    int uploadLdrEnd (InterfaceHandle) override { return 1; }
    bool isSimulated() const override { return false; }
};
} // namespace zelvo
