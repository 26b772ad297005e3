#pragma once

/* The C contract of the device-access library ZelvoInterface.
   Strings are 8-bit and zero-terminated; values are 32-bit ints. Unless noted,
   a result of 0 is success. */

// The C interface keeps its flat layout: a brace split by the preprocessor would indent it all.
// clang-format off
#ifdef __cplusplus
extern "C" {
#endif

typedef void* InterfaceHandle;

#if defined(_WIN32)
 #define ZELVO_API_EXPORT __declspec(dllexport)
#else
 #define ZELVO_API_EXPORT __attribute__((visibility ("default")))
#endif

typedef InterfaceHandle (*ZelvoAudio_GetHandle_Fn) (void);
typedef int (*ZelvoAudio_DeleteHandle_Fn) (InterfaceHandle);
typedef int (*ZelvoAudio_Revision_Fn) (void);
/* Returns the full length of the last error text; copies at most size bytes. 0 or less: none. */
typedef int (*ZelvoAudio_GetError_Fn) (InterfaceHandle, char* buffer, int size);
typedef int (*ZelvoAudio_GetSerialPortPathsTotal_Fn) (InterfaceHandle);
typedef int (*ZelvoAudio_GetSerialPortName_Fn) (InterfaceHandle, int index, char* buffer, int size);
/* Non-zero is success. */
typedef int (*ZelvoAudio_SetSerialPortIndex_Fn) (InterfaceHandle, int index);
typedef int (*ZelvoAudio_GetNumDevices_Fn) (InterfaceHandle, int* count);
typedef int (*ZelvoAudio_RefreshData_Fn) (InterfaceHandle, int always0);
typedef int (*ZelvoAudio_GetDeviceProperties_Fn) (InterfaceHandle, int device, int property, int subIndex, int* value);
typedef int (*ZelvoAudio_GetPowerStatus_Fn) (InterfaceHandle);
typedef int (*ZelvoAudio_SetPower_Fn) (InterfaceHandle, int device, unsigned char on);
typedef int (*ZelvoAudio_GetReport_Fn) (InterfaceHandle, char* buffer, int size, int* length);
typedef int (*ZelvoAudio_UploadHEXStart_Fn) (InterfaceHandle, int device, int component);
typedef int (*ZelvoAudio_UploadHEXPart_Fn) (InterfaceHandle, const unsigned char* bytes, int length, int component);
typedef int (*ZelvoAudio_UploadHEXEnd_Fn) (InterfaceHandle, int component);
typedef int (*ZelvoAudio_UploadLDRStart_Fn) (InterfaceHandle, int device, int totalLength, int startAddress);
typedef int (*ZelvoAudio_UploadLDRPart_Fn) (InterfaceHandle, const unsigned char* bytes, int length);
typedef int (*ZelvoAudio_UploadLDREnd_Fn) (InterfaceHandle);

/* Exported only by our simulated library: returns 1. A real library does not have it. */
typedef int (*ZelvoSim_IsSimulated_Fn) (void);
/* Exported only by our simulated library: a wait of the tool's virtual clock, for its call log and holds. */
typedef void (*ZelvoSim_VirtualClockWait_Fn) (int milliseconds);

#ifdef __cplusplus
}
#endif
// clang-format on
