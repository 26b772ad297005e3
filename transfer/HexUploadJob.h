#pragma once

#include "core/Job.h"
#include "device/ChainSession.h"
#include "device/FirmwareComponent.h"

namespace zelvo
{
/** Uploads one Intel HEX image to one processor of one chain position, as the component's
    catalogue entry says (chunks, start wait, SMPS letters). Leaves its outcome in
    session.uploadStatus; only UploadStatus::succeeded means success. */
class HexUploadJob final : public Job
{
public:
    /** The image stays owned by the caller and must outlive the job. */
    HexUploadJob (ChainSession& session, int device, const juce::MemoryBlock& image, FirmwareComponent component);
    ~HexUploadJob() override;

    void run (JobProgress& progress) override;
    JobKind kind() const override { return JobKind::hexUpload; }

private:
    ChainSession& session;
    const int device;
    const juce::MemoryBlock& image;
    const FirmwareComponent component;
};
} // namespace zelvo
