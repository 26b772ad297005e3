#pragma once

#include "ui/DevicesModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** The Devices view's table: one line per device (bold, on grey) and one per processor under
    it, in the panel's black-on-white labels and the menu's light grey. Only draws the model's
    rows; reading them is the model's. */
class DevicesTable final : public juce::TableListBox
{
public:
    explicit DevicesTable (const DevicesModel& model);

    /** Names the columns in the window's language. */
    void updateTexts();

    /** Shows the model's current rows. */
    void refresh();

    void resized() override;

    /** Scrolls the rows by a number of rows (down for a positive number), within the table. */
    void scrollRows (int rowsToMove);

    /** How many rows one page down or up moves: the rows the table shows at once. */
    int rowsPerPage() const;

    /** The first row the table shows. */
    int firstShownRow() const;

    /** The text of one cell, as drawn (column ids from 1: Pos, Device, Serial, Word, Version,
        Built-in, What the update does). */
    juce::String cellText (int row, int columnId) const;

    enum Column
    {
        positionColumn = 1,
        nameColumn,
        serialColumn,
        wordColumn,
        versionColumn,
        builtInColumn,
        decisionColumn
    };

private:
    /** Hands the rows to the table and paints them. */
    class Rows final : public juce::TableListBoxModel
    {
    public:
        explicit Rows (const DevicesTable& tableToPaint)
            : table (tableToPaint)
        {
        }

        int getNumRows() override;
        void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
        void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;

    private:
        const DevicesTable& table;
    };

    bool isDeviceRow (int row) const;

    /** A column's English width: no column is narrower. */
    static int narrowestWidth (int columnId);

    /** The width that shows the column's name and every cell of it whole. */
    int widthNeeded (int columnId) const;

    /** Widens the columns whose texts need it; fills the view when they fit in it, and scrolls
        sideways when they do not. */
    void fitColumns();

    const DevicesModel& model;
    Rows rows{*this};
};
} // namespace zelvo
