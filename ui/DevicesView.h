#pragma once

#include "ui/DevicesTable.h"
#include "ui/PanelControls.h"

namespace zelvo
{
/** The Devices view: the table of every device's firmware and what an update would do, with a
    note under it when there is nothing to show or the read stopped. The keys scroll the table;
    it takes no focus of its own. */
class DevicesView final : public PanelView
{
public:
    explicit DevicesView (const DevicesModel& model);

    /** Shows the model's current rows and the note (empty for none). */
    void refresh (const juce::String& note);

    /** Scrolls the table for an arrow, page, Home or End key; false for any other key. */
    bool scrollWithKey (const juce::KeyPress& key);

    void updateTexts() override;
    void resized() override;

private:
    juce::Label devicesLabel{"devicesLabel"};
    juce::Label devicesNoteLabel{"devicesNoteLabel"};
    DevicesTable devicesTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DevicesView)
};
} // namespace zelvo
