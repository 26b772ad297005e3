#include "ui/FocusRing.h"

#include <algorithm>

namespace zelvo
{
namespace
{
const juce::Colour ringColour (0xff202020);
constexpr float ringThickness = 2.0f;
constexpr int ringInset = 3;

/** The ring follows the keyboard, not the mouse: Tab shows it, a click hides it, and a focus
    given back by the tool (after a box closed) keeps what was there. */
bool ringWantedAfter (juce::Component::FocusChangeType cause, bool wantedBefore)
{
    switch (cause)
    {
        case juce::Component::focusChangedByTabKey:
            return true;
        case juce::Component::focusChangedByMouseClick:
            return false;
        case juce::Component::focusChangedDirectly:
            break;
    }

    return wantedBefore;
}
} // namespace

void drawFocusRing (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (ringColour);
    g.drawRoundedRectangle (area.reduced (ringInset).toFloat(), 3.0f, ringThickness);
}

void drawFocusRingOnDark (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (area.reduced (ringInset).toFloat(), 3.0f, ringThickness);
}

void FocusRingButton::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    juce::TextButton::paintButton (g, isHighlighted, isDown);

    if (showsFocusRing())
        drawFocusRing (g, getLocalBounds());
}

bool FocusRingButton::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey && isEnabled())
    {
        triggerClick();
        return true;
    }

    return juce::TextButton::keyPressed (key);
}

void FocusRingButton::focusGained (FocusChangeType cause)
{
    ringWanted = ringWantedAfter (cause, ringWanted);
    juce::TextButton::focusGained (cause);
    repaint();
}

void FocusRingButton::focusLost (FocusChangeType cause)
{
    juce::TextButton::focusLost (cause);
    repaint();
}

void FocusRingComboBox::paintOverChildren (juce::Graphics& g)
{
    juce::ComboBox::paintOverChildren (g);

    // The chooser is dark: a light ring inside its edge stands out where a dark one would not.
    if (showsFocusRing())
        drawFocusRingOnDark (g, getLocalBounds());
}

bool FocusRingComboBox::keyPressed (const juce::KeyPress& key)
{
    // Space would otherwise reach the panel, which leaves the view for it.
    if (key == juce::KeyPress::spaceKey && isEnabled())
    {
        showPopup();
        return true;
    }

    return juce::ComboBox::keyPressed (key);
}

void FocusRingComboBox::focusGained (FocusChangeType cause)
{
    ringWanted = ringWantedAfter (cause, ringWanted);
    juce::ComboBox::focusGained (cause);
    repaint();
}

void FocusRingComboBox::focusLost (FocusChangeType cause)
{
    juce::ComboBox::focusLost (cause);
    repaint();
}

namespace
{
const juce::Identifier passedByTab ("passedByTab");

bool isPassedBy (const juce::Component* component)
{
    return component != nullptr && (bool) component->getProperties()[passedByTab];
}
} // namespace

void RingFocusTraverser::passBy (juce::Component& component)
{
    component.getProperties().set (passedByTab, true);
}

juce::Component* RingFocusTraverser::step (juce::Component* current, bool forwards)
{
    auto* next = current;

    // Bounded: a ring of nothing but passed-by components ends where it started.
    for (int passed = 0; passed < 64; ++passed)
    {
        next = forwards ? juce::KeyboardFocusTraverser::getNextComponent (next)
                        : juce::KeyboardFocusTraverser::getPreviousComponent (next);

        if (!isPassedBy (next))
            return next;
    }

    return nullptr;
}

juce::Component* RingFocusTraverser::getNextComponent (juce::Component* current)
{
    return step (current, true);
}

juce::Component* RingFocusTraverser::getPreviousComponent (juce::Component* current)
{
    return step (current, false);
}

std::vector<juce::Component*> RingFocusTraverser::getAllComponents (juce::Component* parentComponent)
{
    auto all = juce::KeyboardFocusTraverser::getAllComponents (parentComponent);
    all.erase (std::remove_if (all.begin(), all.end(), isPassedBy), all.end());
    return all;
}

KeyboardMenuBar::KeyboardMenuBar (juce::MenuBarModel* menus)
    : juce::MenuBarComponent (menus)
{
    setWantsKeyboardFocus (true);
}

void KeyboardMenuBar::paint (juce::Graphics& g)
{
    juce::MenuBarComponent::paint (g);

    auto* menus = getModel();

    if (!showsFocusRing() || menus == nullptr || menus->getMenuBarNames().isEmpty())
        return;

    const auto firstMenu = menus->getMenuBarNames()[0];
    const auto width = getLookAndFeel().getMenuBarItemWidth (*this, 0, firstMenu);
    drawFocusRing (g, {0, 0, width, getHeight()});
}

bool KeyboardMenuBar::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey || key == juce::KeyPress::downKey)
    {
        showMenu (0);
        return true;
    }

    return juce::MenuBarComponent::keyPressed (key);
}

void KeyboardMenuBar::focusGained (FocusChangeType cause)
{
    ringWanted = ringWantedAfter (cause, ringWanted);
    repaint();
}

void KeyboardMenuBar::focusLost (FocusChangeType)
{
    repaint();
}

void KeyboardMenuBar::handleCommandMessage (int commandId)
{
    juce::MenuBarComponent::handleCommandMessage (commandId);

    // The chosen item may have run a box or progress window while the mouse left the bar; the
    // bar, blocked meanwhile, heard nothing of it: it is drawn again as it stands now.
    repaint();

    if (onMenuClosed)
        onMenuClosed();
}
} // namespace zelvo
