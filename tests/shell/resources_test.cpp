// The resource script as bytes: the About box's template, and no double-byte
// character that a resource compiler could misread. (The menu is checked as
// the desktop reads it, in main_window_test.cpp.)
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/sjis.h"
#include "tests/support/bytes.h"
#include "unicode/byte_display.h"

namespace {

std::string ReadScript()
{
    const std::string script = support::ReadFile(DUREVO_RC);
    EXPECT_FALSE(script.empty()) << DUREVO_RC;
    return script;
}

std::string Hex(const std::string& bytes) { return support::HexEscaped(bytes); }

// The string that starts at the quote at text[at], with "\010" turned into its
// byte, the way the resource compiler reads it. Double-byte characters are
// taken whole, so their second byte is never read as a quote or backslash.
std::string StringAt(const std::string& text, std::size_t at, std::size_t* end)
{
    std::string out;
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != '"') {
        if (sjis::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            out += text.substr(i, 2);
            i += 2;
        } else if (text.compare(i, 4, "\\010") == 0) {
            out += '\x08';
            i += 4;
        } else {
            out += text[i++];
        }
    }
    *end = i + 1;
    return out;
}

TEST(Resources, TheAboutBoxTemplateIsExact)
{
    const std::string text = ReadScript();
    std::size_t at = text.find("AboutDialog DIALOG");
    ASSERT_NE(at, std::string::npos);
    std::string block = text.substr(at, text.find("\nEND", at) - at);
    std::istringstream lines(block);
    std::string header, style, caption;
    std::getline(lines, header);
    std::getline(lines, style);
    std::getline(lines, caption);
    EXPECT_EQ(header, "AboutDialog DIALOG 6, 15, 186, 94");
    EXPECT_EQ(style, "STYLE 0x90C80080");
    std::size_t end;
    EXPECT_EQ(Hex(StringAt(caption, caption.find('"'), &end)),
              Hex("Plimo for Windows\x82\xC9\x82\xC2\x82\xA2\x82\xC4"));

    // Each control: its text, then what follows the text, as written.
    struct Control {
        const char* text;  // nullptr: our own line, any text that is not empty
        const char* rest;
    } controls[] = {
        {"ICON1", ", -1, \"static\", 0x50000003, 6, 6, 16, 14"},
        {"\x8A\xC8\x88\xD5\x96\x7C\x96\xF3\x83\x86\x81\x5B\x83\x65\x83\x42\x83\x8A\x83\x65\x83\x42",
         ", -1, \"static\", 0x50020000, 32, 6, 94, 10"},
        {"Plimo for Windows 95/07/02\x94\xC5", ", -1, \"static\", 0x50020000, 32, 16, 112, 10"},
        {nullptr, ", -1, \"static\", 0x50020000, 32, 30, 122, 10"},
        {"", ", -1, \"static\", 0x50000004, 30, 46, 150, 1"},
        {nullptr, ", -1, \"static\", 0x50020000, 32, 54, 146, 10"},
        {"OK", ", 1, \"button\", 0x50010001, 68, 74, 50, 14"},
    };
    std::vector<std::string> found;
    std::string line;
    while (std::getline(lines, line))
        if (line.find("CONTROL \"") != std::string::npos) found.push_back(line);
    ASSERT_EQ(found.size(), std::size(controls));
    for (std::size_t i = 0; i < found.size(); ++i) {
        std::size_t quote = found[i].find('"');
        std::string got = StringAt(found[i], quote, &end);
        if (controls[i].text)
            EXPECT_EQ(Hex(got), Hex(controls[i].text)) << "control " << i + 1;
        else
            EXPECT_FALSE(got.empty()) << "control " << i + 1;
        EXPECT_EQ(found[i].substr(end), controls[i].rest) << "control " << i + 1;
    }
}

TEST(Resources, NoDoubleByteCharacterEndsInABackslashOrAQuote)
{
    const std::string text = ReadScript();
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!sjis::IsLeadByte(static_cast<unsigned char>(text[i]))) continue;
        unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        EXPECT_TRUE(trail != 0x5C && trail != 0x22) << "at byte " << i << ": " << Hex(text.substr(i, 2));
        ++i;
    }
}

}  // namespace
