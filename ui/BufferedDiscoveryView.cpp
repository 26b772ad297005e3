/*
 * Stores discovery's calls in fields and flags instead of acting on them, then replays them onto a
 * real view in showOn.
 */
#include "ui/BufferedDiscoveryView.h"

namespace zelvo
{
BufferedDiscoveryView::BufferedDiscoveryView (juce::StringArray portNames, int selectedIndex)
    : names (std::move (portNames))
    , selected (selectedIndex)
{
}

void BufferedDiscoveryView::setPortNames (const juce::StringArray& newNames)
{
    // As the chooser: new items, nothing selected.
    names = newNames;
    selected = -1;
    namesChanged = true;
}

void BufferedDiscoveryView::selectPort (int index)
{
    // An index out of range selects nothing: index 5 among 3 ports gives -1.
    selected = juce::isPositiveAndBelow (index, names.size()) ? index : -1;
    selectionChanged = true;
}

void BufferedDiscoveryView::showDeviceCount (const ChainCount& count)
{
    shownCount = count;
}

void BufferedDiscoveryView::showOn (DiscoveryView& view) const
{
    if (namesChanged)
        view.setPortNames (names);

    // A selection is also replayed after new names, since new names start with nothing selected;
    // -1 is never sent.
    if ((namesChanged || selectionChanged) && selected >= 0)
        view.selectPort (selected);

    // The count and the button state are sent only if discovery set them.
    if (shownCount.has_value())
        view.showDeviceCount (*shownCount);

    if (buttonsEnabled.has_value())
        view.setDeviceButtonsEnabled (*buttonsEnabled);
}
} // namespace zelvo
