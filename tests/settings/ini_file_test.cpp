// The INI engine on real files: how values read, how names match, and that a
// write changes only what it is about.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "settings/ini_file.h"
#include "tests/settings/temp_folder.h"

namespace {

// Runs the INI reader and writer on a real file in the test's own folder and compares bytes. A
// test lays the file down with Put, calls IniGetInt, IniGetString or IniWriteString on Path, and
// then checks the result, the whole file through Get and the folder's contents through Listing.
// Table tests reuse one file name for all rows, so they remove or rewrite the file before each
// row.
class Ini : public TempFolder {
protected:
    // Returns a new string each time, so the pointer from Path().c_str() is good only until the
    // end of the full expression; keeping it in a variable would leave it dangling.
    std::string Path() const { return dir + "/" + kFile; }
    static constexpr char kFile[] = "TEST.INI";
};

struct IntCase {
    const char* name;
    std::string value;  // the bytes after "Key=" on the line
    int defaultValue;
    int expected;  // the result taken as int
};

TEST_F(Ini, IntegersReadLikeTheSystemReader)
{
    // Except in the row of blanks the default is 9, which no parsed value here equals, so a number
    // read as 0 cannot be confused with the default. Wrapping is modulo 2 to the 32nd: 4294967297
    // is 4294967296 + 1 and gives 1. The last literal is in two pieces because a hex escape takes
    // in every hex digit after it, and "\x1A7" would be a single escape.
    const IntCase cases[] = {
        {"plain digits", "5", 9, 5},
        {"leading zeros", "007", 9, 7},
        {"minus sign", "-20", 9, -20},
        {"plus sign", "+7", 9, 7},
        {"blanks around the value", " \t 12 \t", 9, 12},
        {"trailing text ends the number", "12abc", 9, 12},
        {"digits after a blank are text", "1 2", 9, 1},
        {"no digits reads zero", "abc", 9, 0},
        {"a sign alone reads zero", "-", 9, 0},
        {"a blank after the sign ends it", "- 5", 9, 0},
        {"hexadecimal is not read", "0x10", 9, 0},
        {"empty value gives the default", "", 9, 9},
        {"blanks only give the default", "   ", -3, -3},
        {"beyond 16 bits is kept", "65537", 9, 65537},
        {"beyond 32 bits wraps", "4294967297", 9, 1},
        {"minus beyond 32 bits wraps", "-4294967297", 9, -1},
        {"binary bytes read zero", "\x01\xFF\x81\x5C", 9, 0},
        {"a double-byte digit is no digit", "\x82\x54", 9, 0},
        {"digits then a control byte",
         "42\x1A"
         "7",
         9, 42},
    };
    for (const IntCase& c : cases) {
        Put(kFile, "[Sec]\r\nKey=" + c.value + "\r\n");
        // The cast brings the result to int, so that expectations such as -20 are compared as
        // signed numbers.
        EXPECT_EQ(static_cast<int>(IniGetInt(Path().c_str(), "Sec", "Key", c.defaultValue)), c.expected)
            << c.name << ": " << Shown(c.value);
    }
}

struct LookupCase {
    const char* name;
    std::string file;  // "" means no file at all
    const char* section;
    const char* key;
    const char* expected;  // nullptr: the default
};

TEST_F(Ini, FindsSectionsAndKeys)
{
    // The search ends with the first section whose name matches: with [A] holding j and a later
    // [a] holding k, k is not found. The row with a NUL gives its length, 12, because a string
    // built from a plain literal would stop at the NUL. In the trail byte row 0x61 and 0x41 are
    // also the ASCII codes of a and A, so folding byte by byte would wrongly match the two names.
    const LookupCase cases[] = {
        {"no file", "", "A", "k", nullptr},
        {"no section", "[B]\nk=1\n", "A", "k", nullptr},
        {"no key", "[A]\nj=1\n", "A", "k", nullptr},
        {"found", "[A]\nk=v\n", "A", "k", "v"},
        {"names ignore case", "[position]\nLEFT=v\n", "Position", "left", "v"},
        {"blanks around names", "  [ A ]  \n  k  = v \n", "A", "k", "v"},
        {"the key of another section", "[B]\nk=b\n[A]\nj=a\n", "A", "k", nullptr},
        {"a key before any section", "k=x\n[A]\n", "A", "k", nullptr},
        {"a comment is no key", "[A]\n;k=x\n", "A", "k", nullptr},
        {"a line without = is no key", "[A]\nk\n", "A", "k", nullptr},
        {"the first of two keys", "[A]\nk=1\nk=2\n", "A", "k", "1"},
        {"the first of two sections", "[A]\nj=1\n[a]\nk=2\n", "A", "k", nullptr},
        {"text after ] is ignored", "[A] tail\nk=v\n", "A", "k", "v"},
        {"a section without ]", "[A\nk=v\n", "A", "k", "v"},
        {"= inside the value", "[A]\nk=a=b\n", "A", "k", "a=b"},
        {"empty value", "[A]\nk=\n", "A", "k", ""},
        {"CR line ends", "[A]\rk=v\r", "A", "k", "v"},
        {"CR LF line ends", "[A]\r\nk=v\r\n", "A", "k", "v"},
        {"last line without ending", "[A]\nk=v", "A", "k", "v"},
        {"a NUL ends the value", std::string("[A]\nk=ab\0cd\n", 12), "A", "k", "ab"},
        {"double-byte bytes kept", "[A]\nk=\x95\x5C\x82\xA0\n", "A", "k", "\x95\x5C\x82\xA0"},
        // The second byte of a double-byte character is not folded: these
        // are two different characters.
        {"trail bytes keep their case", "[\x82\x61]\nk=v\n", "\x82\x41", "k", nullptr},
        {"lead bytes of names match", "[\x82\x61]\nk=v\n", "\x82\x61", "K", "v"},
    };
    for (const LookupCase& c : cases) {
        // Without this the row that wants no file would find the one left by the row before.
        std::remove((dir + "/" + kFile).c_str());
        if (!c.file.empty()) Put(kFile, c.file);
        // The filler makes a call that never writes the buffer fail the comparison, in the default
        // rows as well.
        char buffer[32] = "untouched";
        std::size_t length = IniGetString(Path().c_str(), c.section, c.key, "dflt", buffer, sizeof buffer);
        std::string want = c.expected ? c.expected : "dflt";
        EXPECT_EQ(Shown(buffer), Shown(want)) << c.name;
        // The returned length leaves out the closing NUL.
        EXPECT_EQ(length, want.size()) << c.name;
    }
}

TEST_F(Ini, TextsAreCutToTheBufferWithTheirNul)
{
    Put(kFile, "[A]\nk=abcdef\n");
    struct {
        std::size_t size;
        const char* expected;
        std::size_t length;
    } cases[] = {{7, "abcdef", 6}, {6, "abcde", 5}, {4, "abc", 3}, {1, "", 0}};
    for (const auto& c : cases) {
        char buffer[16];
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(IniGetString(Path().c_str(), "A", "k", "", buffer, c.size), c.length) << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.size;
        // buffer[c.size] is the first byte beyond what the call was told it may use. The largest
        // size is 7, so the index stays inside the 16 bytes.
        EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer of " << c.size;
    }
    // The default is cut the same way; a missing default is empty.
    char small[3];
    EXPECT_EQ(IniGetString(Path().c_str(), "A", "none", "dflt", small, sizeof small), 2u);
    EXPECT_STREQ(small, "df");
    char none[4] = "xyz";
    EXPECT_EQ(IniGetString(Path().c_str(), "A", "none", nullptr, none, sizeof none), 0u);
    EXPECT_STREQ(none, "");
    // Size 0 writes nothing at all.
    char zero[2] = "Q";
    EXPECT_EQ(IniGetString(Path().c_str(), "A", "k", "", zero, 0), 0u);
    EXPECT_EQ(zero[0], 'Q');
}

struct WriteCase {
    const char* name;
    std::string before;  // "" means no file
    const char* section;
    const char* key;
    const char* text;
    std::string after;
};

TEST_F(Ini, WritesChangeOnlyTheirLine)
{
    // A replaced line keeps everything up to and including its = and its own line ending; the
    // blanks around the old value go with it, so "  key = old \t" becomes "  key =new". Added
    // lines take LF in the files that use LF and CR LF in a file newly created. A last line
    // without an ending gets one first, or the new text would run on from it.
    const WriteCase cases[] = {
        {"creates the file", "", "S", "K", "V", "[S]\r\nK=V\r\n"},
        {"replaces a value in place, keeping the key's spelling and ending", "; top\n[s]\n  key = old \t\n;c\n", "S",
         "KEY", "new", "; top\n[s]\n  key =new\n;c\n"},
        {"keeps every other line ending", "[A]\r\na=1\nb=2\r[B]\r\n", "A", "a", "9", "[A]\r\na=9\nb=2\r[B]\r\n"},
        {"a new key follows the section's last key", "[A]\r\na=1\r\n;note\r\n\r\n[B]\r\nb=2\r\n", "A", "c", "3",
         "[A]\r\na=1\r\nc=3\r\n;note\r\n\r\n[B]\r\nb=2\r\n"},
        {"a new key in a section without keys", "[A]\n[B]\nb=1\n", "A", "x", "1", "[A]\nx=1\n[B]\nb=1\n"},
        {"a new key after a last line without ending", "[A]\na=1", "A", "b", "2", "[A]\na=1\nb=2\n"},
        {"a new section goes last, after a blank line", "[A]\na=1\n", "B", "b", "2", "[A]\na=1\n\n[B]\nb=2\n"},
        {"a new section after a last line without ending", "[A]\r\na=1", "B", "b", "2",
         "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n"},
        {"an empty value", "[A]\na=1\n", "A", "a", "", "[A]\na=\n"},
        {"bytes are written as they are", "", "D", "F", "C:\\\x95\x5C\\a.dic", "[D]\r\nF=C:\\\x95\x5C\\a.dic\r\n"},
        {"keys before any section stay apart", "k=0\n", "A", "k", "1", "k=0\n\n[A]\nk=1\n"},
    };
    for (const WriteCase& c : cases) {
        std::remove((dir + "/" + kFile).c_str());
        if (!c.before.empty()) Put(kFile, c.before);
        EXPECT_TRUE(IniWriteString(Path().c_str(), c.section, c.key, c.text)) << c.name;
        // The whole file is compared, so damage to a comment, a blank line or another section
        // shows as well.
        EXPECT_EQ(Shown(Get(kFile)), Shown(c.after)) << c.name;
        EXPECT_EQ(Listing(), kFile) << c.name << ": a temporary file was left behind";
    }
}

TEST_F(Ini, WrittenValuesReadBack)
{
    const char* values[] = {"", "x", "-32768", "C:\\DIC\\\x8E\xAB\x8F\x91.dic", "a b  ", "\x81\x40=\x81\x5C"};
    for (const char* v : values) {
        // The file is not cleared between values: the first pass creates it and the later ones
        // replace the value in place.
        ASSERT_TRUE(IniWriteString(Path().c_str(), "Dictionary", "FileName", v));
        char buffer[64];
        // The names are given in other case than they were written in, so the read also depends on
        // names matching without regard to case.
        IniGetString(Path().c_str(), "dictionary", "filename", "dflt", buffer, sizeof buffer);
        // Blanks at the end of a value do not survive: the reader trims them.
        std::string want = v;
        while (!want.empty() && want.back() == ' ') want.pop_back();
        EXPECT_EQ(Shown(buffer), Shown(want));
    }
}

TEST_F(Ini, RefusesWritesThatWouldBreakTheFile)
{
    // The refused texts would not read back as given. Key "a=b" with text "1" would make the line
    // a=b=1, which reads as key a with value b=1; a line feed in the value would start a line of
    // its own, here a new section [B]; a leading ; would turn the key into a comment.
    const std::string before = "[A]\na=1\n";
    struct {
        const char* name;
        const char* section;
        const char* key;
        const char* text;
    } cases[] = {
        {"line feed in the value", "A", "a", "1\n[B]"},
        {"carriage return in the value", "A", "a", "1\r"},
        {"= in the key", "A", "a=b", "1"},
        {"] in the section", "A]", "a", "1"},
        {"empty key", "A", "", "1"},
        {"blanks around the key", "A", " a", "1"},
        {"key that reads as a comment", "A", ";a", "1"},
        {"empty section", "", "a", "1"},
        {"no section", nullptr, "a", "1"},
        {"no key", "A", nullptr, "1"},
        {"no text", "A", "a", nullptr},
    };
    for (const auto& c : cases) {
        // Every row starts from the same bytes, so a write wrongly let through in one row does not
        // upset the next.
        Put(kFile, before);
        EXPECT_FALSE(IniWriteString(Path().c_str(), c.section, c.key, c.text)) << c.name;
        EXPECT_EQ(Shown(Get(kFile)), Shown(before)) << c.name;
        EXPECT_EQ(Listing(), kFile) << c.name;
    }
}

TEST_F(Ini, WithoutAFileNothingIsReadOrWritten)
{
    // A directory where the file should be: reads give defaults, writes fail.
    ASSERT_EQ(mkdir(Path().c_str(), 0755), 0);
    EXPECT_EQ(IniGetInt(Path().c_str(), "A", "a", 7), 7u);
    EXPECT_FALSE(IniWriteString(Path().c_str(), "A", "a", "1"));
    // The directory has to go before the null path checks, because the empty Listing at the end is
    // to show that those calls created nothing.
    rmdir(Path().c_str());

    // No path at all.
    char buffer[8] = "x";
    EXPECT_EQ(IniGetInt(nullptr, "A", "a", 7), 7u);
    EXPECT_EQ(IniGetString(nullptr, "A", "a", "dflt", buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_FALSE(IniWriteString(nullptr, "A", "a", "1"));
    EXPECT_EQ(Listing(), "");
}

TEST_F(Ini, NamesMatchWithoutRegardToTheCaseOfAsciiLetters)
{
    EXPECT_TRUE(IniSameName("durevo.ini", "DUREVO.INI"));
    // A name that is merely the beginning of the other does not match; the lengths must agree too.
    EXPECT_FALSE(IniSameName("durevo.ini", "DUREVO.IN"));
    EXPECT_TRUE(IniSameName("\x82\x61.ini", "\x82\x61.INI"));
    EXPECT_FALSE(IniSameName("\x82\x61", "\x82\x41")) << "a second byte is compared exactly";
}

}  // namespace
