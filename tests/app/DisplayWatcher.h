#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <functional>
#include <regex>

namespace zelvo
{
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

        // Windows mapped, moved or restacked, and the window manager's properties (the active
        // window, its own name) all bring events on the root window that wake waitFor.
        XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask | PropertyChangeMask);

        // A window manager creates these; without one the framework finds no close protocol to offer.
        wmProtocols = XInternAtom (display, "WM_PROTOCOLS", False);
        wmDeleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
        stackingList = XInternAtom (display, "_NET_CLIENT_LIST_STACKING", False);
    }

    ~DisplayWatcher()
    {
        if (display != nullptr)
            XCloseDisplay (display);

        XSetErrorHandler (previousHandler);
    }

    bool isOpen() const { return display != nullptr; }

    /** True when a window manager runs on the display (it names itself on the root window). */
    bool hasWindowManager()
    {
        const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;

        const auto status = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW,
                                                &type, &format, &count, &left, &data);
        Window named = 0;

        if (status == Success && type == XA_WINDOW && count == 1 && data != nullptr)
            named = *reinterpret_cast<Window*> (data);

        if (data != nullptr)
            XFree (data);

        // A manager that has ended leaves the property behind, naming a window that is gone.
        XWindowAttributes attributes{};
        return named != 0 && XGetWindowAttributes (display, named, &attributes) != 0;
    }

    /** Waits until the condition holds, looking again at each event the display reports and at
        least every 100 ms (a repaint or a focus change inside another client brings none to
        this connection); false on timeout. */
    bool waitFor (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (event.type == PropertyNotify && event.xproperty.atom == stackingList)
                    ++restacks;
            }

            if (condition())
                return true;

            const auto now = juce::Time::getMillisecondCounter();

            if (now >= deadline)
                return false;

            pollfd connection{ConnectionNumber (display), POLLIN, 0};
            poll (&connection, 1, (int) juce::jmin<juce::uint32> (deadline - now, 100));
        }
    }

    /** Waits until a window with the title is shown at the size; 0 on timeout. */
    Window waitForShownWindow (const juce::String& title, juce::Rectangle<int> size, int timeoutMs)
    {
        Window shown = 0;
        const auto found = waitFor (
            [&]
            {
                shown = shownTopLevelWindow (title);
                return shown != 0 && sizeOf (shown) == size;
            },
            timeoutMs);
        return found ? shown : 0;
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
        Window other = 0;
        waitFor ([&] { return (other = shownTopLevelWindow (title, except)) != 0; }, timeoutMs);
        return other;
    }

    /** Waits for a shown top-level window whose title starts with the text; 0 on timeout. */
    Window waitForWindowTitledFrom (const juce::String& titleStart, int timeoutMs)
    {
        Window shown = 0;
        waitFor (
            [&]
            {
                return (shown = shownTopLevelWindowWhere ([&] (const juce::String& title)
                                                          { return title.startsWith (titleStart); })) != 0;
            },
            timeoutMs);
        return shown;
    }

    /** The window's bounds on the screen, without the window manager's frame. */
    juce::Rectangle<int> screenBoundsOf (Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes (display, window, &attributes);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }

    /** The window the window manager framed it in (the window itself when it has no frame). */
    Window frameOf (Window window)
    {
        for (int depth = 0; depth < 8; ++depth)
        {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
                return window;

            if (children != nullptr)
                XFree (children);

            if (parent == root)
                return window;

            window = parent;
        }

        return window;
    }

    /** The window the window's WM_TRANSIENT_FOR names; 0 for none. */
    Window transientFor (Window window)
    {
        Window owner = 0;
        return XGetTransientForHint (display, window, &owner) != 0 ? owner : 0;
    }

    /** The smallest and largest size of the window's WM_NORMAL_HINTS; empty where unset. */
    std::pair<juce::Rectangle<int>, juce::Rectangle<int>> sizeLimitsOf (Window window)
    {
        XSizeHints hints{};
        long supplied = 0;
        std::pair<juce::Rectangle<int>, juce::Rectangle<int>> limits;

        if (XGetWMNormalHints (display, window, &hints, &supplied) == 0)
            return limits;

        if ((hints.flags & PMinSize) != 0)
            limits.first = {hints.min_width, hints.min_height};

        if ((hints.flags & PMaxSize) != 0)
            limits.second = {hints.max_width, hints.max_height};

        return limits;
    }

    /** The names of the actions the window manager allows on the window (its
        _NET_WM_ALLOWED_ACTIONS, such as "_NET_WM_ACTION_MINIMIZE"). */
    juce::StringArray allowedActionsOf (Window window)
    {
        juce::StringArray names;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        const auto allowed = XInternAtom (display, "_NET_WM_ALLOWED_ACTIONS", False);

        if (XGetWindowProperty (display, window, allowed, 0, 64, False, XA_ATOM, &type, &format, &count, &left,
                                &data) == Success &&
            type == XA_ATOM && data != nullptr)
        {
            for (unsigned long i = 0; i < count; ++i)
            {
                if (auto* name = XGetAtomName (display, reinterpret_cast<Atom*> (data)[i]))
                {
                    names.add (name);
                    XFree (name);
                }
            }
        }

        if (data != nullptr)
            XFree (data);

        return names;
    }

    /** The managed windows from the bottom to the top, as the window manager stacks them. */
    juce::Array<Window> stackingOrder()
    {
        juce::Array<Window> windows;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, DefaultRootWindow (display), stackingList, 0, 1024, False, XA_WINDOW, &type,
                                &format, &count, &left, &data) == Success &&
            type == XA_WINDOW && data != nullptr)
        {
            for (unsigned long i = 0; i < count; ++i)
                windows.add (reinterpret_cast<Window*> (data)[i]);
        }

        if (data != nullptr)
            XFree (data);

        return windows;
    }

    /** Returns once the window manager has handled everything asked of it before the call (a
        window's move, say, that it answers with a notice to the window's owner): it maps a
        window of its own through the manager, which takes no focus, and waits until it is
        mapped. False on timeout. */
    bool syncWithWindowManager (int timeoutMs)
    {
        const auto root = DefaultRootWindow (display);
        const auto probe = XCreateSimpleWindow (display, root, 0, 0, 1, 1, 0, 0, 0);

        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = False;
        XSetWMHints (display, probe, &hints);

        // A dock: the manager neither frames nor focuses it.
        const auto typeAtom = XInternAtom (display, "_NET_WM_WINDOW_TYPE", False);
        auto dock = XInternAtom (display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty (display, probe, typeAtom, XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<unsigned char*> (&dock), 1);
        XMapWindow (display, probe);
        XFlush (display);

        const auto mapped = waitFor (
            [&]
            {
                XWindowAttributes attributes{};
                return XGetWindowAttributes (display, probe, &attributes) != 0 && attributes.map_state == IsViewable;
            },
            timeoutMs);

        XDestroyWindow (display, probe);
        XFlush (display);
        return mapped;
    }

    /** How often the window manager has restacked the windows since this connection opened. */
    int restackCount() const { return restacks; }

    /** A click in the middle of the window's title bar, which its frame draws above it. */
    void clickTitleBar (Window window)
    {
        const auto client = screenBoundsOf (window);
        const auto frame = screenBoundsOf (frameOf (window));
        const auto root = DefaultRootWindow (display);
        click (root, client.getCentreX(), (frame.getY() + client.getY()) / 2);
    }

    /** Waits until the window is no longer shown; false on timeout. */
    bool waitUntilGone (Window window, int timeoutMs)
    {
        return waitFor (
            [&]
            {
                XWindowAttributes attributes{};
                return XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable;
            },
            timeoutMs);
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

    /** Presses the window's close button once and waits up to 30 s for the tool to end. */
    bool closeThroughCloseButton (Window window, juce::ChildProcess& tool)
    {
        pressCloseButton (window);

        if (tool.waitForProcessToFinish (30000))
            return true;

        tool.kill();
        return false;
    }

    /** Waits until the keyboard focus is in the window (the framework takes keys in a child
        window of its own); false on timeout. */
    /** Which window has the keyboard, for a failure message: its title and number. */
    juce::String describeFocus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus (display, &focus, &revert);
        return "the keyboard is with \"" + titleOf (focus) + "\" (window 0x" +
               juce::String::toHexString ((juce::int64) focus) + ")";
    }

    bool waitForFocus (Window window, int timeoutMs)
    {
        return waitFor (
            [&]
            {
                Window focus = 0;
                int revert = 0;
                XGetInputFocus (display, &focus, &revert);
                return isInside (focus, window);
            },
            timeoutMs);
    }

    /** Waits until the point of the window is the window's own on the screen, with no other
        window (a box or progress window still closing) above it there, so a click at the point
        reaches it; false on timeout. */
    bool waitUntilUncovered (Window window, int x, int y, int timeoutMs)
    {
        const auto root = DefaultRootWindow (display);

        return waitFor (
            [&]
            {
                int rootX = 0, rootY = 0, childX = 0, childY = 0;
                Window ignored = 0, topmost = 0;

                // The root's child at the point is the topmost shown window (or frame) there.
                return XTranslateCoordinates (display, window, root, x, y, &rootX, &rootY, &ignored) != 0 &&
                       XTranslateCoordinates (display, root, root, rootX, rootY, &childX, &childY, &topmost) != 0 &&
                       topmost != 0 && isInside (window, topmost);
            },
            timeoutMs);
    }

    /** Presses Return in a box once it has the keyboard focus, then waits for it to close. */
    bool answerWithReturn (Window box, int timeoutMs = 10000)
    {
        if (!waitForFocus (box, timeoutMs))
            return false;

        pressKey (XK_Return);
        return waitUntilGone (box, timeoutMs);
    }

    /** A key pressed and released in one go, as a quick tap on a busy machine reaches the
        window: both halves in the same batch of events. */
    void tapKey (KeySym key)
    {
        const auto code = XKeysymToKeycode (display, key);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XFlush (display);
    }

    /** Holds or releases a key (a modifier, say) without the other half of the stroke. */
    void setKey (KeySym key, bool down)
    {
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, key), down ? True : False, CurrentTime);
        XFlush (display);
    }

    /** The colour the window shows at a point, as 0xRRGGBB. */
    juce::uint32 pixelAt (Window window, int x, int y)
    {
        auto* image = XGetImage (display, window, x, y, 1, 1, AllPlanes, ZPixmap);

        if (image == nullptr)
            return 0;

        const auto pixel = (juce::uint32) XGetPixel (image, 0, 0) & 0xffffffu;
        XDestroyImage (image);
        return pixel;
    }

    /** The whole window as the X server shows it (opaque RGB); a null image when it is not shown. */
    juce::Image imageOf (Window window)
    {
        XWindowAttributes attributes{};

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return {};

        auto* image = XGetImage (display, window, 0, 0, (unsigned int) attributes.width,
                                 (unsigned int) attributes.height, AllPlanes, ZPixmap);

        if (image == nullptr)
            return {};

        juce::Image picture (juce::Image::RGB, attributes.width, attributes.height, false);
        juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < attributes.height; ++y)
        {
            for (int x = 0; x < attributes.width; ++x)
            {
                const auto rgb = (juce::uint32) XGetPixel (image, x, y);
                pixels.setPixelColour (
                    x, y, juce::Colour ((juce::uint8) (rgb >> 16), (juce::uint8) (rgb >> 8), (juce::uint8) rgb));
            }
        }

        XDestroyImage (image);
        return picture;
    }

    /** Waits until the colour at a point meets the test; false on timeout. */
    bool waitForPixel (Window window, int x, int y, const std::function<bool (juce::uint32)>& test, int timeoutMs)
    {
        return waitFor ([&] { return test (pixelAt (window, x, y)); }, timeoutMs);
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
    Window shownTopLevelWindow (const juce::String& title, Window except = 0)
    {
        return shownTopLevelWindowWhere ([&] (const juce::String& shownTitle) { return shownTitle == title; }, except);
    }

    // A window manager puts each top-level window into a frame of its own: the windows are
    // looked for among the root's children and their children.
    Window shownTopLevelWindowWhere (const std::function<bool (const juce::String&)>& titleFits, Window except = 0,
                                     Window parentToSearch = 0, int depth = 0)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, parentToSearch != 0 ? parentToSearch : DefaultRootWindow (display), &root, &parent,
                        &children, &count) == 0)
            return 0;

        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            XWindowAttributes attributes{};

            if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;

            if (children[i] != except && titleFits (titleOf (children[i])))
                found = children[i];
            else if (depth == 0)
                found = shownTopLevelWindowWhere (titleFits, except, children[i], 1);
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    bool isInside (Window inner, Window outer)
    {
        for (int depth = 0; inner != 0 && inner != PointerRoot && depth < 8; ++depth)
        {
            if (inner == outer)
                return true;

            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display, inner, &root, &parent, &children, &count) == 0)
                return false;

            if (children != nullptr)
                XFree (children);

            if (parent == root)
                return false;

            inner = parent;
        }

        return false;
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
    Atom wmProtocols = 0, wmDeleteWindow = 0, stackingList = 0;
    int restacks = 0;
};

/** Users run the tool under a window manager, and the framework behaves differently without
    one (focus, close requests, frames): this starts openbox on the test's display for its own
    lifetime unless one already runs there, and stops only the one it started. */
class WindowManagerRun final
{
public:
    explicit WindowManagerRun (DisplayWatcher& watcherToUse)
        : watcher (watcherToUse)
    {
        if (watcher.hasWindowManager())
        {
            running = true;
            return;
        }

        if (!openbox.start (juce::StringArray{"openbox", "--sm-disable"}, 0))
            return;

        started = true;

        // It names itself on the root window once it manages the screen.
        watcher.waitFor ([&] { return watcher.hasWindowManager() || !openbox.isRunning(); }, 20000);
        running = watcher.hasWindowManager();
    }

    ~WindowManagerRun()
    {
        if (started)
        {
            openbox.kill();
            openbox.waitForProcessToFinish (5000);

            // Its windows go only once the server has seen it leave; until then the next test
            // would take the manager for running and start none of its own.
            watcher.waitFor ([this] { return !watcher.hasWindowManager(); }, 5000);
        }
    }

    bool isRunning() const { return running; }

private:
    DisplayWatcher& watcher;
    juce::ChildProcess openbox;
    bool started = false, running = false;
};

/** A test of windows on the X display under a window manager, as users meet them: skipped
    without a display, failed without a window manager. */
class WindowManagedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";

        ASSERT_TRUE (watcher.isOpen());
        windowManager = std::make_unique<WindowManagerRun> (watcher);
        ASSERT_TRUE (windowManager->isRunning()) << "no window manager (openbox) on the display";
    }

    DisplayWatcher watcher;
    std::unique_ptr<WindowManagerRun> windowManager;
};

/** Where the simulated library started by startToolOn names each call that began while another
    one ran (it fails such calls): beside the scenario file. */
inline juce::File overlappingCallsOf (const juce::File& scenario)
{
    return scenario.getSiblingFile ("overlapping-calls.log");
}

/** Starts the tool on the simulated chain of the scenario file with the virtual clock; the
    variables go to the tool alone, the test process's environment stays as it is. The library
    fails any call made while another one runs, and names it in overlappingCallsOf (scenario). */
inline bool startToolOn (juce::ChildProcess& tool, const juce::File& executable, const juce::File& scenario)
{
    return tool.start (juce::StringArray{"/usr/bin/env", "ZELVO_SIM_SCENARIO=" + scenario.getFullPathName(),
                                         "ZELVO_SIM_OVERLAP_LOG=" + overlappingCallsOf (scenario).getFullPathName(),
                                         "ZELVO_VIRTUAL_CLOCK=1", executable.getFullPathName()},
                       0);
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
} // namespace zelvo
