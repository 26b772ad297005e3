#pragma once

#include "device/UploadStatus.h"
#include "transfer/HexImageReader.h"

#include <juce_core/juce_core.h>

namespace zelvo
{
/** How one upload job ended. The job fills it on its own thread; the caller reads it once the
    job runner has returned, so nothing else ever sees it half-written. */
struct UploadOutcome
{
    /** How far the upload got; only UploadStatus::succeeded means success, and a job that never
        ran leaves UploadStatus::notStarted. */
    UploadStatus status = UploadStatus::notStarted;

    /** True when the job ran and failed; the run that started it then ends on that failure. */
    bool failed = false;

    /** True when the image itself was refused before the devices were asked for anything. */
    bool imageRefused = false;

    /** The device library's own words on the call that failed, or why the image was refused (in
        English); empty when neither says anything. */
    juce::String cause;

    /** Why the image was refused, as the template the window looks up. */
    HexRefusal refusal;

    bool succeeded() const noexcept { return status == UploadStatus::succeeded; }
};
} // namespace zelvo
