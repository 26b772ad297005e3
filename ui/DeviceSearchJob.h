#pragma once

#include "core/Job.h"
#include "ui/BufferedDiscoveryView.h"
#include "ui/DeviceDiscovery.h"

namespace zelvo
{
/** Looks for the chain on the job runner's thread, behind its progress window: the full search
    over every port, or the port the user picked. What it finds is kept in the buffered view
    for the window to show afterwards. */
class DeviceSearchJob final : public Job
{
public:
    enum class Search
    {
        everyPort,
        pickedPort
    };

    DeviceSearchJob (ChainSession& sessionToUse, BufferedDiscoveryView& viewToFill, Search searchToRun)
        : session (sessionToUse)
        , view (viewToFill)
        , search (searchToRun)
    {
    }

    void run (JobProgress& progress) override
    {
        DeviceDiscovery discovery (session, view);

        if (search == Search::everyPort)
        {
            progress.setStatus (TRANS ("Trying the serial ports"));
            discovery.detectDevices();
        }
        else
        {
            progress.setStatus (TRANS ("Counting the devices on ") + view.selectedPortText());
            pickedPortOpened = discovery.portPicked();
        }

        progress.setProgress (1.0);
    }

    JobKind kind() const override { return JobKind::deviceSearch; }

    /** After a picked port: whether it could be selected. */
    bool pickedPortOpened = false;

private:
    ChainSession& session;
    BufferedDiscoveryView& view;
    const Search search;
};
} // namespace zelvo
