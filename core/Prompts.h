#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace zelvo
{
enum class MessageIcon
{
    information,
    warning,
    question
};

/** The contact details a user leaves in the report form (all five fields, as typed). */
struct ContactDetails
{
    juce::String name, country, email, telephone, comment;
};

/** Everything the sequences ask or tell the user. Called on the thread that runs the sequence. */
class Prompts
{
public:
    virtual ~Prompts() = default;

    /** A modal OK/Cancel box; true when the user chose OK. */
    virtual bool confirm (MessageIcon icon, const juce::String& title, const juce::String& text) = 0;

    /** A modal message box with one button; returns when the user has closed it. */
    virtual void showMessage (MessageIcon icon, const juce::String& title, const juce::String& text) = 0;

    /** The file-open dialog; nothing when the user cancelled, else the chosen path as given. */
    virtual std::optional<juce::String> chooseFile (const juce::String& title, const juce::File& startFolder,
                                                    const juce::String& filePatterns) = 0;

    /** The report form; nothing when the user chose Skip (or Escape). */
    virtual std::optional<ContactDetails> askContactDetails() = 0;
};
} // namespace zelvo
