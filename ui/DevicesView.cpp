/*
 * Lays out the Devices panel: a heading, the device table built on the model, and a note label
 * under it. The constructor adds all three without making them visible, so the panel shows them
 * itself. updateTexts lays the view out again because the heading's width depends on its
 * translated text. The table takes no keys of its own, so scrolling reaches it only through
 * scrollWithKey.
 */
#include "ui/DevicesView.h"

#include "ui/FittedBounds.h"
#include "ui/PanelLayout.h"

namespace zelvo
{
DevicesView::DevicesView (const DevicesModel& model)
    : devicesTable (model)
{
    setUpLabel (devicesLabel, true, juce::Justification::centredLeft);
    setUpLabel (devicesNoteLabel, false, juce::Justification::centredLeft);

    // The panel scrolls the table with the arrow and page keys; Escape returns to Main.
    devicesTable.setWantsKeyboardFocus (false);

    for (auto* control : std::initializer_list<juce::Component*>{&devicesLabel, &devicesNoteLabel, &devicesTable})
        addChildComponent (control);

    // Sets the heading's text before the first layout, so placeFitted measures real text.
    updateTexts();
}

void DevicesView::updateTexts()
{
    devicesLabel.setText (TRANS ("Devices"), juce::dontSendNotification);
    devicesTable.updateTexts();
    // A longer translation of the heading may need the wider room, so the view is placed again.
    resized();
}

void DevicesView::refresh (const juce::String& note)
{
    devicesTable.refresh();
    devicesNoteLabel.setText (note, juce::dontSendNotification);
}

bool DevicesView::scrollWithKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto page = devicesTable.rowsPerPage();
    // Home and End scroll by the whole row count, the farthest any row can be from either end.
    const auto all = devicesTable.getNumRows();

    if (code == juce::KeyPress::downKey)
        devicesTable.scrollRows (1);
    else if (code == juce::KeyPress::upKey)
        devicesTable.scrollRows (-1);
    else if (code == juce::KeyPress::pageDownKey)
        devicesTable.scrollRows (page);
    else if (code == juce::KeyPress::pageUpKey)
        devicesTable.scrollRows (-page);
    else if (code == juce::KeyPress::endKey)
        devicesTable.scrollRows (all);
    else if (code == juce::KeyPress::homeKey)
        devicesTable.scrollRows (-all);
    else
        return false;

    // True tells the caller the key was used; any other key returns false above.
    return true;
}

void DevicesView::resized()
{
    placeFitted (devicesLabel, PanelLayout::devicesLabel, PanelLayout::devicesLabelRoom);
    devicesTable.setBounds (PanelLayout::devicesTable);
    devicesNoteLabel.setBounds (PanelLayout::devicesNoteLabel);
}
} // namespace zelvo
