#pragma once

#include "core/Job.h"
#include "device/ChainSession.h"
#include "device/FirmwareComponent.h"
#include "transfer/UploadOutcome.h"

namespace zelvo
{
/** Uploads one Intel HEX image to one processor of one chain position, as the component's
    catalogue entry says (chunks, start wait, SMPS letters). Keeps how it ended for the caller to
    read once the job has returned. */
class HexUploadJob final : public Job
{
public:
    /** The image stays owned by the caller and must outlive the job. */
    HexUploadJob (ChainSession& session, int device, const juce::MemoryBlock& image, FirmwareComponent component);
    ~HexUploadJob() override;

    void run (JobProgress& progress) override;
    JobKind kind() const override { return JobKind::hexUpload; }
    std::optional<WatchedDevice> watchedDevice() const override { return WatchedDevice{device, &session.clock()}; }

    /** How the upload ended; read it once the job runner has returned. */
    const UploadOutcome& outcome() const noexcept { return result; }

private:
    ChainSession& session;
    const int device;
    const juce::MemoryBlock& image;
    const FirmwareComponent component;

    // The window's status lines, looked up on the thread that made the job.
    const juce::String waitingForBootloader, sendingImage;

    UploadOutcome result;
};
} // namespace zelvo
