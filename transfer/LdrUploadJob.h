#pragma once

#include "core/Job.h"
#include "device/ChainSession.h"

namespace zelvo
{
/** Uploads one LDR image (opaque bytes) to one chain position at a start address. Pads the
    caller's block with zero bytes to whole 64-byte blocks. Leaves its outcome in
    session.uploadStatus; only UploadStatus::succeeded means success. */
class LdrUploadJob final : public Job
{
public:
    /** The image stays owned by the caller and must outlive the job. */
    LdrUploadJob (ChainSession& session, int device, juce::MemoryBlock& image, int startAddress);
    ~LdrUploadJob() override;

    void run (JobProgress& progress) override;
    JobKind kind() const override { return JobKind::ldrUpload; }

private:
    ChainSession& session;
    const int device;
    juce::MemoryBlock& image;
    const int startAddress;
};
} // namespace zelvo
