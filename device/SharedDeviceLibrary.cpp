/*
 * Loads the device library from a shared-library file at run time and serves it through the
 * DeviceLibrary interface. load checks the file, opens it and looks up every required entry point
 * by name. It hands back either a ready object or a reason that can be rendered in any language.
 * Each override then passes its arguments unchanged to the pointer resolved for it. The two
 * simulator entry points are looked up too but may be absent, and their wrappers fall back when
 * they are.
 */
#include "device/SharedDeviceLibrary.h"

#include "device/RunningExecutableFile.h"

namespace zelvo
{
// Chosen at compile time by the platform's naming rule for shared libraries, so each build looks
// for one fixed name.
juce::String SharedDeviceLibrary::platformFileName()
{
#if JUCE_WINDOWS
    return "ZelvoInterface.dll";
#elif JUCE_MAC
    return "libZelvoInterface.dylib";
#else
    return "libZelvoInterface.so";
#endif
}

// Goes through runningExecutableFile, which on Linux and BSD follows /proc/self/exe, so a start
// through a link still finds the library beside the real binary.
juce::File SharedDeviceLibrary::fileNextToExecutable()
{
    return runningExecutableFile().getParentDirectory().getChildFile (platformFileName());
}

namespace
{
template <typename FunctionType>
bool resolve (juce::DynamicLibrary& library, const char* name, FunctionType& target, juce::StringArray& missing)
{
    // getFunction gives an untyped pointer, or null when the symbol is absent; the cast gives it
    // the entry point's own signature.
    target = reinterpret_cast<FunctionType> (library.getFunction (name));

    // A missing name is recorded rather than ending the lookups, so one error can list every
    // absent function.
    if (target == nullptr)
        missing.add (name);

    return target != nullptr;
}

/** A result without a library, its reason one template whose places ({path}, {functions})
    are filled in the language asked for. */
SharedDeviceLibrary::LoadResult failure (const char* englishTemplate, const juce::String& path,
                                         const juce::String& functions = {})
{
    SharedDeviceLibrary::LoadResult result;
    // The lambda keeps the template and the filled-in values, so the same reason can be rendered
    // again later in another language.
    result.errorIn = [englishTemplate, path, functions] (const TextLookup& lookup) {
        return textOf (lookup, englishTemplate, {{"path", path}, {"functions", functions}});
    };
    // error is the English rendering, made once here; library stays empty, which is how callers
    // tell a failure.
    result.error = result.errorIn (asEnglish);
    return result;
}
} // namespace

SharedDeviceLibrary::LoadResult SharedDeviceLibrary::load (const juce::File& libraryFile)
{
    const auto path = libraryFile.getFullPathName();

    // Checked before opening, so a missing file and a file the system refuses to load give
    // different reasons.
    if (!libraryFile.existsAsFile())
        return failure (NEEDS_TRANS ("Device library not found: {path}"), path);

    // Built with new because the constructor is private, where make_unique could not reach it.
    std::unique_ptr<SharedDeviceLibrary> loaded (new SharedDeviceLibrary());

    if (!loaded->library.open (path))
        return failure (NEEDS_TRANS ("Device library could not be loaded: {path}"), path);

    auto& lib = loaded->library;
    juce::StringArray missing;
    resolve (lib, "ZelvoAudio_GetHandle", loaded->getHandleFn, missing);
    resolve (lib, "ZelvoAudio_DeleteHandle", loaded->deleteHandleFn, missing);
    resolve (lib, "ZelvoAudio_Revision", loaded->revisionFn, missing);
    resolve (lib, "ZelvoAudio_GetError", loaded->getErrorFn, missing);
    resolve (lib, "ZelvoAudio_GetSerialPortPathsTotal", loaded->getSerialPortPathsTotalFn, missing);
    resolve (lib, "ZelvoAudio_GetSerialPortName", loaded->getSerialPortNameFn, missing);
    resolve (lib, "ZelvoAudio_SetSerialPortIndex", loaded->setSerialPortIndexFn, missing);
    resolve (lib, "ZelvoAudio_GetNumDevices", loaded->getNumDevicesFn, missing);
    resolve (lib, "ZelvoAudio_RefreshData", loaded->refreshDataFn, missing);
    resolve (lib, "ZelvoAudio_GetDeviceProperties", loaded->getDevicePropertiesFn, missing);
    resolve (lib, "ZelvoAudio_GetPowerStatus", loaded->getPowerStatusFn, missing);
    resolve (lib, "ZelvoAudio_SetPower", loaded->setPowerFn, missing);
    resolve (lib, "ZelvoAudio_GetReport", loaded->getReportFn, missing);
    resolve (lib, "ZelvoAudio_UploadHEXStart", loaded->uploadHexStartFn, missing);
    resolve (lib, "ZelvoAudio_UploadHEXPart", loaded->uploadHexPartFn, missing);
    resolve (lib, "ZelvoAudio_UploadHEXEnd", loaded->uploadHexEndFn, missing);
    resolve (lib, "ZelvoAudio_UploadLDRStart", loaded->uploadLdrStartFn, missing);
    resolve (lib, "ZelvoAudio_UploadLDRPart", loaded->uploadLdrPartFn, missing);
    resolve (lib, "ZelvoAudio_UploadLDREnd", loaded->uploadLdrEndFn, missing);

    // The wording follows the count. With ZelvoAudio_SetPower and ZelvoAudio_GetReport absent, the
    // reason names "ZelvoAudio_SetPower, ZelvoAudio_GetReport", in the order of the lookups above,
    // and the partly resolved object is dropped here.
    if (!missing.isEmpty())
        return failure (missing.size() > 1 ? NEEDS_TRANS ("Device library {path} lacks the functions {functions}")
                                           : NEEDS_TRANS ("Device library {path} lacks the function {functions}"),
                        path, missing.joinIntoString (", "));

    // Optional: present only in our simulated chain.
    loaded->isSimulatedFn = reinterpret_cast<ZelvoSim_IsSimulated_Fn> (lib.getFunction ("ZelvoSim_IsSimulated"));
    // When these are absent the pointers stay null, and isSimulated and virtualClockWait below
    // test for that.
    loaded->virtualClockWaitFn =
        reinterpret_cast<ZelvoSim_VirtualClockWait_Fn> (lib.getFunction ("ZelvoSim_VirtualClockWait"));

    LoadResult result;
    result.library = std::move (loaded);
    return result;
}

// Destroying the juce::DynamicLibrary member closes the library file.
SharedDeviceLibrary::~SharedDeviceLibrary() = default;

// Each forwarder below calls its pointer without a null test; load returns an object only when all
// nineteen were found.
InterfaceHandle SharedDeviceLibrary::getHandle()
{
    return getHandleFn();
}
int SharedDeviceLibrary::deleteHandle (InterfaceHandle h)
{
    return deleteHandleFn (h);
}
int SharedDeviceLibrary::revision()
{
    return revisionFn();
}
int SharedDeviceLibrary::getError (InterfaceHandle h, char* b, int s)
{
    return getErrorFn (h, b, s);
}
int SharedDeviceLibrary::getSerialPortPathsTotal (InterfaceHandle h)
{
    return getSerialPortPathsTotalFn (h);
}
int SharedDeviceLibrary::getSerialPortName (InterfaceHandle h, int i, char* b, int s)
{
    return getSerialPortNameFn (h, i, b, s);
}
int SharedDeviceLibrary::setSerialPortIndex (InterfaceHandle h, int i)
{
    return setSerialPortIndexFn (h, i);
}
int SharedDeviceLibrary::getNumDevices (InterfaceHandle h, int* c)
{
    return getNumDevicesFn (h, c);
}
int SharedDeviceLibrary::refreshData (InterfaceHandle h, int z)
{
    return refreshDataFn (h, z);
}
int SharedDeviceLibrary::getDeviceProperties (InterfaceHandle h, int d, int p, int s, int* v)
{
    return getDevicePropertiesFn (h, d, p, s, v);
}
int SharedDeviceLibrary::getPowerStatus (InterfaceHandle h)
{
    return getPowerStatusFn (h);
}
int SharedDeviceLibrary::setPower (InterfaceHandle h, int d, unsigned char on)
{
    return setPowerFn (h, d, on);
}
int SharedDeviceLibrary::getReport (InterfaceHandle h, char* b, int s, int* l)
{
    return getReportFn (h, b, s, l);
}
int SharedDeviceLibrary::uploadHexStart (InterfaceHandle h, int d, int c)
{
    return uploadHexStartFn (h, d, c);
}
int SharedDeviceLibrary::uploadHexPart (InterfaceHandle h, const unsigned char* b, int l, int c)
{
    return uploadHexPartFn (h, b, l, c);
}
int SharedDeviceLibrary::uploadHexEnd (InterfaceHandle h, int c)
{
    return uploadHexEndFn (h, c);
}
int SharedDeviceLibrary::uploadLdrStart (InterfaceHandle h, int d, int t, int a)
{
    return uploadLdrStartFn (h, d, t, a);
}
int SharedDeviceLibrary::uploadLdrPart (InterfaceHandle h, const unsigned char* b, int l)
{
    return uploadLdrPartFn (h, b, l);
}
int SharedDeviceLibrary::uploadLdrEnd (InterfaceHandle h)
{
    return uploadLdrEndFn (h);
}
// A library without this entry point counts as real, and so does one whose entry point answers
// anything but 1.
bool SharedDeviceLibrary::isSimulated() const
{
    return isSimulatedFn != nullptr && isSimulatedFn() == 1;
}
void SharedDeviceLibrary::virtualClockWait (int milliseconds)
{
    // Without the entry point the call returns at once, and no time is waited here.
    if (virtualClockWaitFn != nullptr)
        virtualClockWaitFn (milliseconds);
}
} // namespace zelvo
