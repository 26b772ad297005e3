#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** The ring round whatever has the keyboard focus once the user moves it with Tab: dark on
    the tool's greys, inside the control's bounds. */
void drawFocusRing (juce::Graphics& g, juce::Rectangle<int> area);

/** The ring on a dark control (the port chooser, the boxes' buttons): light, inside its bounds. */
void drawFocusRingOnDark (juce::Graphics& g, juce::Rectangle<int> area);

/** A text button that shows the focus ring while Tab has put the focus on it, and that Space
    presses as well as Return. A click hides the ring again. */
class FocusRingButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    /** True while the ring is drawn. */
    bool showsFocusRing() const { return ringWanted && hasKeyboardFocus (false); }

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    bool ringWanted = false;
};

/** A combo box that shows the focus ring while Tab has put the focus on it, and whose list
    Space opens as well as Return. */
class FocusRingComboBox final : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    /** True while the ring is drawn. */
    bool showsFocusRing() const { return ringWanted && hasKeyboardFocus (true); }

    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    bool ringWanted = false;
};

/** Tab as the framework moves it, passing by the components marked with passBy: those that
    hold the keys only for want of a control (the panel itself) and show no ring. */
class RingFocusTraverser final : public juce::KeyboardFocusTraverser
{
public:
    static void passBy (juce::Component& component);

    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parentComponent) override;

private:
    juce::Component* step (juce::Component* current, bool forwards);
};

/** The window's menu bar as a stop of Tab: with the focus it shows the ring round its menu,
    and Return, Space or the down key open the menu. Once a menu has closed, onMenuClosed is
    called, so that the keys go back where they were. */
class KeyboardMenuBar final : public juce::MenuBarComponent
{
public:
    explicit KeyboardMenuBar (juce::MenuBarModel* menus);

    /** True while the ring is drawn. */
    bool showsFocusRing() const { return ringWanted && hasKeyboardFocus (false); }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void handleCommandMessage (int commandId) override;

    std::function<void()> onMenuClosed;

private:
    bool ringWanted = false;
};
} // namespace zelvo
