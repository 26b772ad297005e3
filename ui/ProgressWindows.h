#pragma once

#include "ui/JobProgressWindow.h"

namespace zelvo
{
/** The window of one HEX upload. */
class HexProgressWindow final : public JobProgressWindow
{
public:
    using JobProgressWindow::JobProgressWindow;
};

/** The window of one LDR upload. */
class LdrProgressWindow final : public JobProgressWindow
{
public:
    using JobProgressWindow::JobProgressWindow;
};

/** The visible pause while a device reboots. */
class RebootProgressWindow final : public JobProgressWindow
{
public:
    using JobProgressWindow::JobProgressWindow;
};

/** The window of the report job. */
class ReportProgressWindow final : public JobProgressWindow
{
public:
    using JobProgressWindow::JobProgressWindow;
};

/** A pause of the sequence, titled with what it waits for. */
class PauseProgressWindow final : public JobProgressWindow
{
public:
    using JobProgressWindow::JobProgressWindow;
};

/** Reading every device's versions for the Devices view. */
class ReadoutProgressWindow final : public JobProgressWindow
{
public:
    using JobProgressWindow::JobProgressWindow;
};

/** Looking for the chain on the serial ports (Search for devices, a port picked in Settings). */
class SearchProgressWindow final : public JobProgressWindow
{
public:
    using JobProgressWindow::JobProgressWindow;
};
} // namespace zelvo
