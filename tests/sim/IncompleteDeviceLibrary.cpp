// A device library that lacks ZelvoAudio_UploadLDREnd: the loader must refuse it by name.

#include "device/ZelvoInterfaceApi.h"

// C linkage keeps the exported names unmangled, so a loader that looks functions up by plain name
// finds each of these.
extern "C"
{
    // Every stub ignores its arguments and returns a constant; a loader inspects which names are
    // exported, not these results.
    ZELVO_API_EXPORT InterfaceHandle ZelvoAudio_GetHandle()
    {
        return nullptr;
    }
    ZELVO_API_EXPORT int ZelvoAudio_DeleteHandle (InterfaceHandle)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_Revision()
    {
        return 0;
    }
    ZELVO_API_EXPORT int ZelvoAudio_GetError (InterfaceHandle, char*, int)
    {
        return 0;
    }
    ZELVO_API_EXPORT int ZelvoAudio_GetSerialPortPathsTotal (InterfaceHandle)
    {
        return 0;
    }
    ZELVO_API_EXPORT int ZelvoAudio_GetSerialPortName (InterfaceHandle, int, char*, int)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_SetSerialPortIndex (InterfaceHandle, int)
    {
        return 0;
    }
    ZELVO_API_EXPORT int ZelvoAudio_GetNumDevices (InterfaceHandle, int*)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_RefreshData (InterfaceHandle, int)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_GetDeviceProperties (InterfaceHandle, int, int, int, int*)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_GetPowerStatus (InterfaceHandle)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_SetPower (InterfaceHandle, int, unsigned char)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_GetReport (InterfaceHandle, char*, int, int*)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_UploadHEXStart (InterfaceHandle, int, int)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_UploadHEXPart (InterfaceHandle, const unsigned char*, int, int)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_UploadHEXEnd (InterfaceHandle, int)
    {
        return 1;
    }
    // Adding or renaming an export here changes which name the loader reports when it refuses the
    // library.
    ZELVO_API_EXPORT int ZelvoAudio_UploadLDRStart (InterfaceHandle, int, int, int)
    {
        return 1;
    }
    ZELVO_API_EXPORT int ZelvoAudio_UploadLDRPart (InterfaceHandle, const unsigned char*, int)
    {
        return 1;
    }
}
