#pragma once

#include "ui/PanelControls.h"

namespace zelvo
{
/** The About view: the maker's address and the versions of the tool and the device library. */
class AboutView final : public PanelView
{
public:
    AboutView();

    void showTexts (const juce::String& aboutText, const juce::String& versionText);

    void updateTexts() override;
    void resized() override;

private:
    juce::Label aboutLabel{"aboutLabel"};
    juce::Label aboutTextLabel{"aboutTextLabel"};
    juce::Label versionLabel{"versionLabel"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutView)
};
} // namespace zelvo
