#include "ui/DevicesTable.h"

namespace zelvo
{
namespace
{
const juce::Colour headerGrey (0xffd3d3d3);
const juce::Colour deviceRowGrey (0xffececec);
const juce::Colour gridGrey (0xffc8c8c8);
constexpr float fontHeight = 14.0f;
} // namespace

DevicesTable::DevicesTable (const DevicesModel& modelToShow)
    : juce::TableListBox ("devicesTable")
    , model (modelToShow)
{
    setComponentID ("devicesTable");
    setModel (&rows);
    setRowHeight (20);
    setHeaderHeight (22);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
    setColour (juce::ListBox::outlineColourId, gridGrey);
    setOutlineThickness (1);

    auto& columns = getHeader();
    const auto shown = juce::TableHeaderComponent::visible;
    // Named by updateTexts, in the window's language.
    columns.addColumn ({}, positionColumn, 32, 32, 32, shown);
    columns.addColumn ({}, nameColumn, 128, 60, 200, shown);
    columns.addColumn ({}, serialColumn, 56, 40, 100, shown);
    columns.addColumn ({}, wordColumn, 48, 40, 80, shown);
    columns.addColumn ({}, versionColumn, 58, 40, 80, shown);
    columns.addColumn ({}, builtInColumn, 58, 40, 80, shown);
    columns.addColumn ({}, decisionColumn, 178, 80, 300, shown);
    updateTexts();
    columns.setColour (juce::TableHeaderComponent::backgroundColourId, headerGrey);
    columns.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::black);
    columns.setColour (juce::TableHeaderComponent::outlineColourId, gridGrey);
    columns.setStretchToFitActive (true);
    getViewport()->setScrollBarsShown (true, false);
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
}

void DevicesTable::refresh()
{
    updateContent();
    repaint();
}

void DevicesTable::scrollRows (int rowsToMove)
{
    auto* view = getViewport();
    const auto last = juce::jmax (0, view->getViewedComponent()->getHeight() - view->getViewHeight());
    const auto target = juce::jlimit (0, last, (firstShownRow() + rowsToMove) * getRowHeight());
    view->setViewPosition (view->getViewPositionX(), target);
}

int DevicesTable::rowsPerPage() const
{
    return juce::jmax (1, getViewport()->getViewHeight() / getRowHeight());
}

int DevicesTable::firstShownRow() const
{
    return getViewport()->getViewPositionY() / getRowHeight();
}

int DevicesTable::Rows::getNumRows()
{
    return (int) table.model.rows().size();
}

bool DevicesTable::isDeviceRow (int rowNumber) const
{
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
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);
}

void DevicesTable::Rows::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (fontHeight, table.isDeviceRow (rowNumber) ? juce::Font::bold : juce::Font::plain));
    g.drawFittedText (table.cellText (rowNumber, columnId), 4, 0, width - 6, height, juce::Justification::centredLeft,
                      1, 0.9f);
}
} // namespace zelvo
