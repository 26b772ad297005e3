#pragma once

#include "core/Prompts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelvo
{
/** The "Additional User Information" form, built apart from its modal run so that it can be
    filled in and answered without a modal loop. Message thread only. */
class ReportFormWindow final
{
public:
    /** The button results of the form. */
    enum Result
    {
        skip = 0,
        ok = 1
    };

    ReportFormWindow();

    /** The alert window holding the fields and buttons. */
    juce::AlertWindow& getWindow() noexcept { return window; }

    /** Shows the form modally and returns when OK or Skip was pressed. */
    std::optional<ContactDetails> runModal();

    /** True once OK or Skip has been pressed. */
    bool hasAnswer() const noexcept { return answer.has_value(); }

    /** The fields' current texts after OK; nothing after Skip or before an answer. */
    std::optional<ContactDetails> getDetails() const;

    /** The names of the five fields, in the form's order. */
    static const juce::StringArray& fieldNames();

private:
    ContactDetails readFields() const;

    /** Widens the form where a field's prompt would not show whole. */
    void keepPromptsWhole();

    // Before the window, which holds on to it until its end.
    juce::Component promptWidth;
    juce::AlertWindow window;
    std::optional<int> answer;

    JUCE_DECLARE_NON_COPYABLE (ReportFormWindow)
};
} // namespace zelvo
