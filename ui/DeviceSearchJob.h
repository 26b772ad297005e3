#pragma once

#include "core/Job.h"
#include "ui/BufferedDiscoveryView.h"
#include "ui/DeviceDiscovery.h"

namespace zelvo
{
/** Looks for the chain on the job runner's thread, behind its progress window: the full search
    over every port, or the port the user picked. What it finds is kept in the buffered view
    for the window to show afterwards. It searches through a session of its own, opened on the
    panel's handle and count, and leaves the count it found for the caller to take once the job
    has returned: the count the panel paints by changes only on the message thread. */
class DeviceSearchJob final : public Job
{
public:
    enum class Search
    {
        everyPort,
        pickedPort
    };

    DeviceSearchJob (const ChainSession& panelSession, BufferedDiscoveryView& viewToFill, Search searchToRun)
        : session (panelSession.seams)
        , view (viewToFill)
        , search (searchToRun)
    {
        session.handle = panelSession.handle;
        session.numDevices = panelSession.numDevices;
        session.portName = panelSession.portName;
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
            progress.setStatus (
                fillTemplate (TRANS ("Counting the devices on {port}"), {{"port", view.selectedPortText()}}));
            pickedPortOpened = discovery.portPicked();
        }

        progress.setProgress (1.0);
    }

    JobKind kind() const override { return JobKind::deviceSearch; }

    /** After a picked port: whether it could be selected. */
    bool pickedPortOpened = false;

    /** The device count the search ended with; take it once the job has returned. */
    int numDevices() const noexcept { return session.numDevices; }

    /** The port the library has selected once the search has ended; take it with the count. */
    const juce::String& portName() const noexcept { return session.portName; }

private:
    ChainSession session;
    BufferedDiscoveryView& view;
    const Search search;
};
} // namespace zelvo
