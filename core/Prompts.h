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

    /** The question before a file is uploaded by hand, naming the target and the file; true
        when the user chose to upload. warned: the text warns that the file looks wrong for the
        target, so Cancel is the answer a bare Return gives. By default the plain confirmation. */
    virtual bool confirmUpload (const juce::String& title, const juce::String& text, bool warned)
    {
        juce::ignoreUnused (warned);
        return confirm (warned ? MessageIcon::warning : MessageIcon::question, title, text);
    }

    /** Asks which of the listed devices to act on; its index in the list, or nothing when the
        user cancelled. By default nothing is chosen. */
    virtual std::optional<int> chooseDevice (const juce::String& title, const juce::String& text,
                                             const juce::StringArray& devices)
    {
        juce::ignoreUnused (title, text, devices);
        return std::nullopt;
    }

    /** Tells where a file is, with its full path; the window adds a button that copies the
        path. By default a message box that ends with the path. */
    virtual void showFileLocation (const juce::String& title, const juce::String& text, const juce::File& file)
    {
        showMessage (MessageIcon::information, title, text + "\n\n" + file.getFullPathName());
    }
};
} // namespace zelvo
