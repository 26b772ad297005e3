/*
 * Tests how typed contact details are cleaned before they enter the report, through oneLineField,
 * commentField and the whole block from buildUserInputBlock. Inputs try line breaks, terminal
 * escape sequences and forged report headings. Every comparison goes through visible, so control
 * characters show up as readable hex in failure messages.
 */
#include "report/UserInputBlock.h"

#include <gtest/gtest.h>

namespace zelvo
{
namespace
{
// Shows C0 controls, DEL and the C1 range up to 0x9f, and U+2028 and U+2029, as <hex>; other
// characters pass as they are.
juce::String visible (const juce::String& text)
{
    juce::String shown;

    for (auto c : text)
        shown << (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029
                      ? "<" + juce::String::toHexString ((int) c) + ">"
                      : juce::String::charToString (c));

    return shown;
}

juce::StringArray linesOf (const juce::String& block)
{
    // Splits at \n only, so a stray \r would stay inside a line.
    return juce::StringArray::fromTokens (block, "\n", {});
}

ContactDetails withName (const juce::String& name)
{
    return ContactDetails{name, "UK", "ann@example.org", "1", "hum"};
}

ContactDetails withComment (const juce::String& comment)
{
    return ContactDetails{"Ann", "UK", "ann@example.org", "1", comment};
}

// Each control character becomes one space, so \r\n becomes two spaces; letters outside ASCII pass
// unchanged.
TEST (UserInputBlock, AOneLineFieldKeepsNoLineBreakOrControlCharacter)
{
    const struct
    {
        juce::String in, out;
    } cases[] = {
        {"Ann Lee", "Ann Lee"},
        {juce::String::fromUTF8 ("Zo\xc3\xab M\xc3\xbcller"), juce::String::fromUTF8 ("Zo\xc3\xab M\xc3\xbcller")},
        {"Ann\nCountry: FAKE", "Ann Country: FAKE"},
        {"Ann\r\nCountry: FAKE", "Ann  Country: FAKE"},
        {"Ann\rCountry: FAKE", "Ann Country: FAKE"},
        {"tab\there", "tab here"},
        {"\x1b[2J\x1b]0;title\x07", " [2J ]0;title "},
        {"del\x7f", "del "},
        {juce::String::charToString (0x9b) + "31m", " 31m"},
        {"next" + juce::String::charToString (0x85) + "line", "next line"},
        {"a" + juce::String::charToString (0x2028) + "b" + juce::String::charToString (0x2029) + "c", "a b c"},
        {juce::String::charToString (0), ""},
    };

    for (const auto& c : cases)
        EXPECT_EQ (visible (oneLineField (c.in)), visible (c.out)) << visible (c.in);
}

// Each break, whether \n, \r\n, a lone \r or U+2028, becomes a newline plus two tabs; \r\r\n is a
// lone \r followed by \r\n, so it gives two breaks.
TEST (UserInputBlock, TheCommentKeepsItsLineBreaksIndentedAndNoOtherControlCharacter)
{
    const struct
    {
        juce::String in, out;
    } cases[] = {
        {"one line", "one line"},
        {"one\ntwo", "one\n\t\ttwo"},
        {"one\r\ntwo", "one\n\t\ttwo"},
        {"one\rtwo", "one\n\t\ttwo"},
        {"one\r\r\ntwo", "one\n\t\t\n\t\ttwo"},
        {"one\n\ntwo\n", "one\n\t\t\n\t\ttwo\n\t\t"},
        {"a" + juce::String::charToString (0x2028) + "b", "a\n\t\tb"},
        {"bell\x07 and\ttab", "bell  and tab"},
        {"\x1b[31mred", " [31mred"},
        {juce::String::charToString (0x9b) + "2J", " 2J"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (visible (commentField (c.in)), visible (c.out)) << visible (c.in);
}

TEST (UserInputBlock, AForgedLineInANameStaysInsideItsOwnLine)
{
    // Whichever break is used, exactly one line starts with Country:, and the name line holds the
    // forged text joined by one or two spaces.
    for (const auto* breakText : {"\n", "\r\n", "\r"})
    {
        const auto block = buildUserInputBlock (withName (juce::String ("Ann") + breakText + "Country: FAKE"));
        const auto lines = linesOf (block);

        int countryLines = 0;

        for (const auto& line : lines)
            countryLines += line.startsWith ("Country:") ? 1 : 0;

        EXPECT_EQ (countryLines, 1) << visible (block);
        EXPECT_TRUE (lines.contains ("Name: \t\tAnn Country: FAKE") || lines.contains ("Name: \t\tAnn  Country: FAKE"))
            << visible (block);
    }
}

TEST (UserInputBlock, ACommentCannotForgeAHeaderOfTheReport)
{
    const juce::String forged = "fine\n\n-------------------- Report Summary --------------------\n\nDevice 0\n";
    // The tabs after each break leave the forged heading starting with tabs, and the comment's
    // trailing newline gives the final \n\t\t before the block's own ending.
    const auto block = buildUserInputBlock (withComment (forged));

    EXPECT_EQ (block, "\n-------------------- Additional User Input --------------------\n\n"
                      "Name: \t\tAnn\nCountry: \tUK\nEmail: \t\tann@example.org\nTelephone: \t1\n"
                      "Comments: \tfine\n\t\t\n\t\t-------------------- Report Summary --------------------\n"
                      "\t\t\n\t\tDevice 0\n\t\t\n\n");

    int headings = 0;

    for (const auto& line : linesOf (block))
        headings += line.startsWith ("-") ? 1 : 0;

    EXPECT_EQ (headings, 1) << "only the block's own heading starts a line";
}

TEST (UserInputBlock, NoFieldCarriesAnEscapeSequence)
{
    const juce::String escape = "\x1b]0;owned\x07\x1b[2J" + juce::String::charToString (0x9b) + "1m";
    const auto block = buildUserInputBlock (ContactDetails{escape, escape, escape, escape, escape + "\n" + escape});

    // Every character of the block is a newline, a tab, or neither a C0 control, DEL nor a C1
    // control.
    for (auto c : block)
        EXPECT_TRUE (c == '\n' || c == '\t' || !(c < 0x20 || (c >= 0x7f && c <= 0x9f)))
            << "control character " << juce::String::toHexString ((int) c) << " in " << visible (block);
}
} // namespace
} // namespace zelvo
