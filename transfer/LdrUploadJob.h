#pragma once

#include "core/Job.h"
#include "device/ChainSession.h"
#include "transfer/UploadOutcome.h"

namespace zelvo
{
/** Uploads one LDR image (opaque bytes) to one chain position at a start address. Pads the
    caller's block with zero bytes to whole 64-byte blocks. Keeps how it ended for the caller to
    read once the job has returned. */
class LdrUploadJob final : public Job
{
public:
    /** The image stays owned by the caller and must outlive the job. */
    LdrUploadJob (ChainSession& session, int device, juce::MemoryBlock& image, int startAddress);
    ~LdrUploadJob() override;

    void run (JobProgress& progress) override;
    JobKind kind() const override { return JobKind::ldrUpload; }
    std::optional<WatchedDevice> watchedDevice() const override { return WatchedDevice{device, &session.clock()}; }

    /** How the upload ended; read it once the job runner has returned. */
    const UploadOutcome& outcome() const noexcept { return result; }

private:
    ChainSession& session;
    const int device;
    juce::MemoryBlock& image;
    const int startAddress;
    UploadOutcome result;
};
} // namespace zelvo
