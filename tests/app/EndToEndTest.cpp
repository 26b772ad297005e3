#include "TemporaryHome.h"

#include "app/shared/Settings.h"
#include "app/shared/StartupLines.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <regex>

namespace
{
const juce::String toolName = "Zelvo Update Tool";

/** A connection to the test's X display that watches for top-level windows. */
class DisplayWatcher final
{
public:
    DisplayWatcher()
        : display (XOpenDisplay (nullptr))
    {
        // Windows come and go while they are looked at; the default handler would end the test.
        previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

        if (display == nullptr)
            return;

        XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);

        // A window manager creates these; without one the framework finds no close protocol to offer.
        wmProtocols = XInternAtom (display, "WM_PROTOCOLS", False);
        wmDeleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    }

    ~DisplayWatcher()
    {
        if (display != nullptr)
            XCloseDisplay (display);

        XSetErrorHandler (previousHandler);
    }

    bool isOpen() const { return display != nullptr; }

    /** Waits on the display's events until a window with the title is shown at the size; 0 on timeout. */
    Window waitForShownWindow (const juce::String& title, juce::Rectangle<int> size, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }

            if (const auto window = shownTopLevelWindow (title))
                if (sizeOf (window) == size)
                    return window;

            const auto now = juce::Time::getMillisecondCounter();

            if (now >= deadline)
                return 0;

            pollfd connection{ConnectionNumber (display), POLLIN, 0};
            poll (&connection, 1, (int) (deadline - now));
        }
    }

    juce::Rectangle<int> sizeOf (Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes (display, window, &attributes);
        return {attributes.width, attributes.height};
    }

    /** What a window manager sends when the user clicks the window's close button. */
    void pressCloseButton (Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = wmProtocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) wmDeleteWindow;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XFlush (display);
    }

private:
    Window shownTopLevelWindow (const juce::String& title)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return 0;

        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            XWindowAttributes attributes{};

            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
                titleOf (children[i]) == title)
                found = children[i];
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    juce::String titleOf (Window window)
    {
        XTextProperty name{};

        if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
            return {};

        const auto title = juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems);
        XFree (name.value);
        return title;
    }

    Display* display;
    XErrorHandler previousHandler = nullptr;
    Atom wmProtocols = 0, wmDeleteWindow = 0;
};

/** The log's lines after the framework header, each without its time stamp. */
juce::StringArray loggedLines (const juce::File& log)
{
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString().fromFirstOccurrenceOf ("Log initialized", false, false));

    const std::regex stamp (R"(^[1-9][0-9]? [A-Z][a-z]{2} [0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2} (.*)$)");
    juce::StringArray unstamped;

    for (const auto& line : lines)
    {
        std::smatch match;
        const auto text = line.toStdString();

        if (std::regex_match (text, match, stamp))
            unstamped.add (juce::String (match[1].str()));
    }

    return unstamped;
}
} // namespace

TEST (EndToEnd, StartsFindsTheChainClosesByTheCloseButtonAndLeavesLogAndSetting)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const auto executable = juce::File (ZELVO_OUTPUT_DIR).getChildFile (toolName);
    ASSERT_TRUE (executable.existsAsFile()) << executable.getFullPathName();

    const TemporaryHome home;
    const auto scenario = home.folder.getChildFile ("scenario.json");
    ASSERT_TRUE (scenario.replaceWithText (R"({
        "ports": ["COM1", "COM3", "COM4"],
        "chainPort": "COM4",
        "callLog": "calls.log",
        "devices": [
            { "deviceId": 5, "platformVersion": "1.0", "appVersion": "3.8", "serialNumber": 1001 },
            { "deviceId": 3, "appVersion": "4.8", "dspAppVersion": "5.1", "serialNumber": 2001 }
        ]
    })"));
    setenv ("ZELVO_SIM_SCENARIO", scenario.getFullPathName().toRawUTF8(), 1);

    DisplayWatcher watcher;
    ASSERT_TRUE (watcher.isOpen());

    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray{executable.getFullPathName()}, 0));

    const juce::Rectangle<int> panelWithMenu (600, 400 + juce::LookAndFeel_V4().getDefaultMenuBarHeight());
    const auto window = watcher.waitForShownWindow (toolName, panelWithMenu, 60000);
    ASSERT_NE (window, 0u) << "no window titled " << toolName << " of the panel's size with its menu bar";

    // The framework may leave an event that came in during its start in the display queue until
    // the next one arrives; a user would click again, and so does the test.
    auto ended = false;

    for (int press = 0; press < 30 && !ended; ++press)
    {
        watcher.pressCloseButton (window);
        ended = tool.waitForProcessToFinish (1000);
    }
    unsetenv ("ZELVO_SIM_SCENARIO");

    if (!ended)
        tool.kill();

    const auto log = home.toolFolder().getChildFile ("ZelvoAudio-log.txt");
    ASSERT_TRUE (ended) << "the tool did not end after its close button; its log:\n" << log.loadFileAsString();
    EXPECT_EQ (tool.getExitCode(), 0u);

    auto expected = startupLines();
    expected.addArray ({"Trying Port: ", "No Zelvo Devices found on ", "Trying Port: COM1",
                        "No Zelvo Devices found on COM1", "Trying Port: COM3", "No Zelvo Devices found on COM3",
                        "Trying Port: COM4", "numDevices found on COM port: 2", "Selected COM port: COM4",
                        "~UserInterface"});
    EXPECT_EQ (loggedLines (log).joinIntoString ("\n"), expected.joinIntoString ("\n"));

    EXPECT_TRUE (home.toolFolder().getChildFile ("Zelvo Update Tool.settings").existsAsFile());
    EXPECT_EQ (getSetting ("COM_PORT"), "COM4");

    juce::StringArray calls;
    calls.addLines (home.folder.getChildFile ("calls.log").loadFileAsString());
    calls.removeEmptyStrings();
    ASSERT_FALSE (calls.isEmpty());
    EXPECT_TRUE (calls[calls.size() - 1].startsWith ("DeleteHandle")) << "the handle is released at the end";
}
