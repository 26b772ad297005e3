#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <regex>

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

    /** Waits for a shown top-level window with the title other than the given one (a box the
        tool opens over its main window); 0 on timeout. */
    Window waitForOtherWindow (const juce::String& title, Window except, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }

            if (const auto window = shownTopLevelWindow (title, except))
                return window;

            const auto now = juce::Time::getMillisecondCounter();

            if (now >= deadline)
                return 0;

            // A new window brings events on the root window; wake on them, or look again soon.
            pollfd connection{ConnectionNumber (display), POLLIN, 0};
            poll (&connection, 1, (int) juce::jmin<juce::uint32> (deadline - now, 100));
        }
    }

    /** Waits until the window is no longer shown; false on timeout. */
    bool waitUntilGone (Window window, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }

            XWindowAttributes attributes{};

            if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
                return true;

            const auto now = juce::Time::getMillisecondCounter();

            if (now >= deadline)
                return false;

            pollfd connection{ConnectionNumber (display), POLLIN, 0};
            poll (&connection, 1, (int) juce::jmin<juce::uint32> (deadline - now, 100));
        }
    }

    /** Moves the pointer to a point of the window, as the user's mouse would. */
    void movePointer (Window window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
        XFlush (display);
    }

    /** A left click at a point of the window. */
    void click (Window window, int x, int y)
    {
        movePointer (window, x, y);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, 50);
        XFlush (display);
    }

    /** A key press and release; without a window manager it goes to the window under the pointer. */
    void pressKey (KeySym key)
    {
        const auto code = XKeysymToKeycode (display, key);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, 50);
        XFlush (display);
    }

    /** Presses the window's close button until the tool has ended (at most 30 s). The framework
        may leave an event that came in during its start in the display queue until the next one
        arrives; a user would click again, and so does the test. */
    bool closeThroughCloseButton (Window window, juce::ChildProcess& tool)
    {
        for (int press = 0; press < 30; ++press)
        {
            pressCloseButton (window);

            if (tool.waitForProcessToFinish (1000))
                return true;
        }

        tool.kill();
        return false;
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
    /** A shown window with the title among the root's children or, under a window manager,
        inside their frames (one level down). */
    Window shownTopLevelWindow (const juce::String& title, Window except = 0, Window under = 0, int depth = 0)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, under != 0 ? under : DefaultRootWindow (display), &root, &parent, &children, &count) ==
            0)
            return 0;

        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            XWindowAttributes attributes{};

            if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;

            if (children[i] != except && titleOf (children[i]) == title)
                found = children[i];
            else if (depth == 0)
                found = shownTopLevelWindow (title, except, children[i], 1);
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

/** Starts the tool on the simulated chain of the scenario file. */
inline bool startToolOn (juce::ChildProcess& tool, const juce::File& executable, const juce::File& scenario)
{
    setenv ("ZELVO_SIM_SCENARIO", scenario.getFullPathName().toRawUTF8(), 1);
    const bool started = tool.start (juce::StringArray{executable.getFullPathName()}, 0);
    unsetenv ("ZELVO_SIM_SCENARIO");
    return started;
}

/** The log's lines after the framework header, each without its time stamp. */
inline juce::StringArray loggedLines (const juce::File& log)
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
