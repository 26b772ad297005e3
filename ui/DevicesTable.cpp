/*
 * Draws the model's rows as a seven-column table and sizes each column to its texts. The inner
 * Rows object is the list box's model and calls back into the table for the row count, the cell
 * text and whether a row is a device row. cellText is the single source of cell strings, used both
 * for painting and for measuring in widthNeeded. Every change that can alter a text ends in
 * fitColumns: new names in updateTexts, new rows in refresh and a new size in resized.
 */
#include "ui/DevicesTable.h"

namespace zelvo
{
namespace
{
const juce::Colour headerGrey (0xffd3d3d3);
const juce::Colour deviceRowGrey (0xffececec);
const juce::Colour gridGrey (0xffc8c8c8);
constexpr float fontHeight = 14.0f;
// paintCell draws a cell's text 4 px in and leaves 2 px at its end.
constexpr int cellTextStart = 4;
// Used both to measure and to draw, so a measured text fits the space paintCell gives it.
constexpr int cellMargins = cellTextStart + 2;
// The framework's look draws a column's name 4 px in from either side.
constexpr int headerMargins = 8;

juce::Font cellFont (bool deviceRow)
{
    // Device rows are drawn in bold and measured in bold too; a plain-font measurement would make
    // their columns too narrow.
    return juce::Font (fontHeight, deviceRow ? juce::Font::bold : juce::Font::plain);
}
} // namespace

DevicesTable::DevicesTable (const DevicesModel& modelToShow)
    : juce::TableListBox ("devicesTable")
    , model (modelToShow)
{
    setComponentID ("devicesTable");
    // rows is constructed with *this before the constructor body runs, so the list box can call
    // back into the table at once.
    setModel (&rows);
    setRowHeight (20);
    setHeaderHeight (22);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    setColour (juce::ListBox::outlineColourId, gridGrey);
    setOutlineThickness (1);

    auto& columns = getHeader();
    const auto shown = juce::TableHeaderComponent::visible;
    // Named by updateTexts, in the window's language; widened by fitColumns where a text needs it.
    for (int id = positionColumn; id <= decisionColumn; ++id)
        columns.addColumn ({}, id, narrowestWidth (id), narrowestWidth (id), -1, shown);

    updateTexts();
    columns.setColour (juce::TableHeaderComponent::backgroundColourId, headerGrey);
    columns.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::black);
    columns.setColour (juce::TableHeaderComponent::outlineColourId, gridGrey);
    fitColumns();
}

int DevicesTable::narrowestWidth (int columnId)
{
    // The widths of the English table; the update's column takes what is left of the view.
    switch (columnId)
    {
        case positionColumn:
            return 32;
        case nameColumn:
            return 128;
        case serialColumn:
            return 56;
        case wordColumn:
            return 48;
        case versionColumn:
        case builtInColumn:
            return 58;
        default:
            return 178;
    }
}

int DevicesTable::widthNeeded (int columnId) const
{
    // Column names are measured in a bold font half the header height, which is 11 for the 22 px
    // header set in the constructor.
    const juce::Font headerFont ((float) getHeaderHeight() * 0.5f, juce::Font::bold);
    auto widest = headerFont.getStringWidthFloat (getHeader().getColumnName (columnId)) + headerMargins;

    for (int row = 0; row < (int) model.rows().size(); ++row)
        widest = juce::jmax (widest,
                             cellFont (isDeviceRow (row)).getStringWidthFloat (cellText (row, columnId)) + cellMargins);

    // Example: a widest measure of 120.3 px (margins included) rounds up to 121, plus 1 gives 122.
    // When that is below the column's narrowest width, the narrowest width wins.
    return juce::jmax (narrowestWidth (columnId), (int) std::ceil (widest) + 1);
}

void DevicesTable::fitColumns()
{
    auto& columns = getHeader();

    // Set with stretching off: while it is on, widening one column narrows the ones after it.
    columns.setStretchToFitActive (false);
    int total = 0;

    for (int id = positionColumn; id <= decisionColumn; ++id)
    {
        const auto width = widthNeeded (id);
        columns.setColumnWidth (id, width);
        total += width;
    }

    // What fits fills the view; a table wider than the view scrolls sideways rather than
    // squeezing or cutting a text.
    const auto fits = total <= getVisibleContentWidth();
    // The vertical scroll bar stays allowed; the horizontal one is shown only when the columns
    // overflow the view.
    getViewport()->setScrollBarsShown (true, !fits);

    if (fits)
    {
        columns.setStretchToFitActive (true);
        // Spreads the view's whole width over the columns, starting from the widths just set.
        columns.resizeAllColumnsToFit (getVisibleContentWidth());
    }
}

void DevicesTable::resized()
{
    juce::TableListBox::resized();
    fitColumns();
}

void DevicesTable::updateTexts()
{
    auto& columns = getHeader();
    columns.setColumnName (positionColumn, TRANS ("Pos"));
    columns.setColumnName (nameColumn, TRANS ("Device"));
    columns.setColumnName (serialColumn, TRANS ("Serial"));
    columns.setColumnName (wordColumn, TRANS ("Word"));
    columns.setColumnName (versionColumn, TRANS ("Version"));
    columns.setColumnName (builtInColumn, TRANS ("Built-in"));
    columns.setColumnName (decisionColumn, TRANS ("What the update does"));
    // Translated names can be wider than the English ones, so the widths are measured again.
    fitColumns();
}

void DevicesTable::refresh()
{
    // updateContent makes the list box ask getNumRows again before the widths are measured for the
    // new rows.
    updateContent();
    fitColumns();
    repaint();
}

void DevicesTable::scrollRows (int rowsToMove)
{
    auto* view = getViewport();
    // last is the deepest scroll position, or 0 when every row fits. Example: with 20 px rows,
    // first shown row 3 and a move of 5, the target is 160 px, cut down to last.
    const auto last = juce::jmax (0, view->getViewedComponent()->getHeight() - view->getViewHeight());
    const auto target = juce::jlimit (0, last, (firstShownRow() + rowsToMove) * getRowHeight());
    view->setViewPosition (view->getViewPositionX(), target);
}

int DevicesTable::rowsPerPage() const
{
    // At least 1, so paging still moves when the view is shorter than one row.
    return juce::jmax (1, getViewport()->getViewHeight() / getRowHeight());
}

int DevicesTable::firstShownRow() const
{
    // Integer division, so a row scrolled partly out of view still counts as the first one shown.
    return getViewport()->getViewPositionY() / getRowHeight();
}

int DevicesTable::Rows::getNumRows()
{
    return (int) table.model.rows().size();
}

bool DevicesTable::isDeviceRow (int rowNumber) const
{
    // Out-of-range rows count as processor rows, so a row past the model's end gets the white
    // background and the plain font.
    return rowNumber >= 0 && rowNumber < (int) model.rows().size() && model.rows()[(size_t) rowNumber].isDevice;
}

juce::String DevicesTable::cellText (int rowNumber, int columnId) const
{
    if (rowNumber < 0 || rowNumber >= (int) model.rows().size())
        return {};

    const auto& row = model.rows()[(size_t) rowNumber];

    switch (columnId)
    {
        case positionColumn:
            // Processor rows leave the position blank and indent their name by three spaces, which
            // widthNeeded measures as well.
            return row.isDevice ? juce::String (row.position) : juce::String();
        case nameColumn:
            return row.isDevice ? row.name : "   " + row.name;
        case serialColumn:
            return row.serial;
        case wordColumn:
            return row.deviceWord;
        case versionColumn:
            return row.version;
        case builtInColumn:
            return row.builtIn;
        case decisionColumn:
            return row.decision;
        default:
            return {};
    }
}

void DevicesTable::Rows::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool)
{
    g.fillAll (table.isDeviceRow (rowNumber) ? deviceRowGrey : juce::Colours::white);
    g.setColour (gridGrey);
    // Each row draws its own bottom grid line on its last pixel row.
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);
}

void DevicesTable::Rows::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    g.setColour (juce::Colours::black);
    g.setFont (cellFont (table.isDeviceRow (rowNumber)));
    // The text is kept to one line, which the framework may squeeze horizontally down to 90%
    // before shortening it.
    g.drawFittedText (table.cellText (rowNumber, columnId), cellTextStart, 0, width - cellMargins, height,
                      juce::Justification::centredLeft, 1, 0.9f);
}
} // namespace zelvo
