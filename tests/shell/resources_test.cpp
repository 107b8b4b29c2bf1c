// The resource script as bytes: the menu's texts in their order, the About
// box's template, and no double-byte character that a resource compiler could
// misread.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/resource.h"

namespace {

std::string ReadScript()
{
    std::ifstream in(DUREVO_RC, std::ios::binary);
    EXPECT_TRUE(in.good()) << DUREVO_RC;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string Hex(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        char h[8];
        std::snprintf(h, sizeof h, (c >= 0x20 && c < 0x7F && c != '\\') ? "%c" : "\\x%02X", c);
        out += h;
    }
    return out;
}

// The string that starts at the quote at text[at], with "\010" turned into its
// byte, the way the resource compiler reads it. Double-byte characters are
// taken whole, so their second byte is never read as a quote or backslash.
std::string StringAt(const std::string& text, std::size_t at, std::size_t* end)
{
    std::string out;
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != '"') {
        if (IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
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

struct Item {
    std::string text;  // "-" for a separator; a popup's text for a popup
    int id;            // 0 for popups and separators
};

// The items of the MENU block, popups and their items in file order.
std::vector<Item> MenuItems(const std::string& text)
{
    std::vector<Item> items;
    std::size_t at = text.find("MainMenu MENU");
    std::size_t stop = text.find("\nEND", at);
    std::istringstream lines(text.substr(at, stop - at));
    std::string line;
    const struct {
        const char* name;
        int id;
    } ids[] = {{"IDM_ABOUT", IDM_ABOUT},           {"IDM_EXIT", IDM_EXIT},
               {"IDM_OPENDIC", IDM_OPENDIC},       {"IDM_COPY", IDM_COPY},
               {"IDM_HELPONHELP", IDM_HELPONHELP}, {"IDM_HELPSEARCH", IDM_HELPSEARCH},
               {"IDM_HELPCONTENTS", IDM_HELPCONTENTS}, {"IDM_AUTOACTIVE", IDM_AUTOACTIVE},
               {"IDM_REPLACECLIP", IDM_REPLACECLIP},   {"IDM_AUTOREPLY", IDM_AUTOREPLY}};
    while (std::getline(lines, line)) {
        std::size_t quote = line.find('"');
        if (line.find("MENUITEM SEPARATOR") != std::string::npos) {
            items.push_back({"-", 0});
        } else if (quote != std::string::npos) {
            std::size_t end;
            Item item{StringAt(line, quote, &end), 0};
            // What follows is ", IDENTIFIER".
            std::string rest = line.substr(end);
            std::size_t b = rest.find_first_not_of(", \t"), e = rest.find_last_not_of(" \t\r");
            std::string name = b == std::string::npos ? "" : rest.substr(b, e + 1 - b);
            for (const auto& id : ids)
                if (name == id.name) item.id = id.id;
            items.push_back(item);
        }
    }
    return items;
}

TEST(Resources, TheMenuHoldsItsTextsInOrder)
{
    const Item expected[] = {
        {"\x83\x74\x83\x40\x83\x43\x83\x8B(&F)", 0},
        {"\x8E\xAB\x8F\x91\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x91\x49\x91\xF0(&O)...", IDM_OPENDIC},
        {"-", 0},
        {"Plimo fow Windows\x82\xCC\x8F\x49\x97\xB9(&X)", IDM_EXIT},
        {"\x95\xD2\x8F\x57(&E)", 0},
        {"\x83\x52\x83\x73\x81\x5B(&C)\x08" "Ctrl+C", IDM_COPY},
        {"\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93(&O)", 0},
        {"\x96\x7C\x96\xF3\x94\xAD\x90\xB6\x8E\x9E\x82\xC9\x91\x4F\x96\xCA\x82\xC9\x88\xDA\x93\xAE(&F)",
         IDM_AUTOACTIVE},
        {"-", 0},
        {"\x83\x4E\x83\x8A\x83\x62\x83\x76\x83\x7B\x81\x5B\x83\x68\x82\xF0\x92\xBC\x90\xDA\x96\x7C\x96\xF3(&D)",
         IDM_REPLACECLIP},
        {"\x96\x7C\x96\xF3\x8C\xE3\x82\xC9\x8C\x8B\x89\xCA\x82\xF0\x8E\xA9\x93\xAE\x95\xD4\x91\x97(&R)",
         IDM_AUTOREPLY},
        {"\x83\x77\x83\x8B\x83\x76(&H)", 0},
        {"\x96\xDA\x8E\x9F(&C)", IDM_HELPCONTENTS},
        {"\x83\x4C\x81\x5B\x83\x8F\x81\x5B\x83\x68\x82\xC5\x8C\x9F\x8D\xF5(&S)...", IDM_HELPSEARCH},
        {"\x83\x77\x83\x8B\x83\x76\x82\xCC\x8E\x67\x82\xA2\x95\xFB(&H)", IDM_HELPONHELP},
        {"-", 0},
        {"\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x8F\xEE\x95\xF1(&A)...", IDM_ABOUT},
    };
    std::vector<Item> got = MenuItems(ReadScript());
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(Hex(got[i].text), Hex(expected[i].text)) << "item " << i;
        EXPECT_EQ(got[i].id, expected[i].id) << "item " << i;
    }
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
        if (!IsLead(static_cast<unsigned char>(text[i]))) continue;
        unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        EXPECT_TRUE(trail != 0x5C && trail != 0x22) << "at byte " << i << ": " << Hex(text.substr(i, 2));
        ++i;
    }
}

}  // namespace
