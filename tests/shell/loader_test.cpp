// The dictionary loader as the user sees it: which pairs translate, the
// message boxes with their exact bytes, the caption and the clipboard notice,
// every failure row through the allocation hook, and a second load started
// from inside the first one's warning box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/dict_stream.h"
#include "core/dict_table.h"
#include "core/memory.h"
#include "core/scan.h"
#include "shell/loader.h"
#include "shell/options.h"
#include "tests/core/fresh_table.h"
#include "tests/core/message_bytes.h"
#include "tests/support/bytes.h"
#include "tests/support/window_calls.h"

namespace {
// Runs LoadDictionary on temporary files and compares the table, the recorded window calls and the
// number of live blocks with what each input has to leave. LoadPath clears the recording, runs one
// load and sums it up in an Outcome; ExpectBoxesAndNotice then goes back to the recording for
// owners and exact bytes, so call it before the next load. The table, ReplaceClip, the allocation
// hook and the stream's failing read are shared by the whole process, so a test that changes one
// has to leave it usable for the next. The handle is only compared for identity.
HWND const kWindow = reinterpret_cast<HWND>(std::uintptr_t{0x1234});

struct Box {
    std::string text;
    UINT style;
};

// What a load left behind, besides the table.
struct Outcome {
    std::vector<Box> boxes;
    bool captioned;
    bool posted;
};

// Builds the result from the returned length instead of looking for a terminator, so a zero byte
// in the output would show up in the comparison.
std::string Translate(const std::string& text)
{
    // With no table there is nothing to translate by, and the marker text makes a comparison fail
    // readably.
    if (!DictTableExists()) return "(no dictionary)";
    std::vector<char> out(4096);
    return std::string(out.data(), TranslateBounded(text.c_str(), out.data(), out.size()));
}

// Checks every box for its owner and caption, and, when a caption was set or
// a notice posted, that they are the ones a complete load gives.
void ExpectBoxesAndNotice(const std::string& name, const Outcome& got, const std::vector<Box>& boxes, bool complete,
                          const std::string& title = "t.dic")
{
    const support::WindowCalls& r = support::Recorded();
    // ASSERT leaves only this helper, not the calling test; it is needed here because the loop
    // below indexes the recorded boxes by the expected count.
    ASSERT_EQ(r.boxes.size(), boxes.size()) << name;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(r.boxes[i].owner, nullptr) << name;
        EXPECT_BYTES(name + ": caption of box " + std::to_string(i + 1), r.boxes[i].caption, kCaptionText);
        EXPECT_BYTES(name + ": text of box " + std::to_string(i + 1), r.boxes[i].text, boxes[i].text);
        EXPECT_EQ(r.boxes[i].style, boxes[i].style) << name << ": style of box " << i + 1;
    }
    // Complete means that the load ran to its end; warnings and a read error in the middle still
    // count as complete, a refused load does not.
    EXPECT_EQ(got.captioned, complete) << name << ": caption set";
    if (got.captioned) {
        ASSERT_EQ(r.captions.size(), 1u) << name;
        EXPECT_EQ(r.captions[0].window, kWindow) << name;
        EXPECT_BYTES(name + ": window caption", r.captions[0].text, "Plimo for Windows - " + title);
    }
    // The expected notice follows ReplaceClip as it is now, so a test that changes the option must
    // restore it after this check, not before.
    EXPECT_EQ(got.posted, complete && ReplaceClip == 0) << name << ": notice posted";
    if (got.posted) {
        ASSERT_EQ(r.posts.size(), 1u) << name;
        EXPECT_EQ(r.posts[0].window, kWindow) << name;
        EXPECT_EQ(r.posts[0].message, static_cast<UINT>(WM_DRAWCLIPBOARD)) << name;
        EXPECT_EQ(r.posts[0].wParam, 0u) << name;
        EXPECT_EQ(r.posts[0].lParam, 0) << name;
    }
}

Outcome LoadPath(const std::string& path, const std::string& title = "t.dic")
{
    // Without this, a caption or notice left by an earlier load would count for this one, because
    // both flags only ask whether the recording is empty.
    support::ClearWindowCalls();
    LoadDictionary(kWindow, title.c_str(), path.c_str());
    const support::WindowCalls& r = support::Recorded();
    Outcome o{.boxes = {}, .captioned = !r.captions.empty(), .posted = !r.posts.empty()};
    for (const support::RecordedBox& b : r.boxes) o.boxes.push_back({b.text, b.style});
    return o;
}

// Gives every file a name of its own (load1.dic, load2.dic), so a test can hold several at once
// without one overwriting another.
int fileCount = 0;
std::string NewFile(const std::string& bytes)
{
    return support::WriteTempFile("load" + std::to_string(++fileCount) + ".dic", bytes);
}

// The blocks held with no table: every load must end at this level plus its
// table, so a leak on any path shows.
void ExpectNoLeak(const std::string& name, long level)
{
    MemResetCounts();
    // The level was measured with no table, so the table has to go first. Translate afterwards
    // gives only the marker text, so check translations before calling this.
    if (DictTableExists()) FreeDictTable();
    EXPECT_EQ(MemLiveBlocks(), level) << name << ": blocks left over";
}

// A file's pairs, seen through translations.
struct PairCase {
    const char* name;
    std::string file;
    std::string input;
    std::string wanted;
};

// Has to stand above the tables that use it: objects in one source file are initialized in the
// order of their definitions, and a table built earlier would copy an unconstructed string.
const std::string k1023(1023, 'c');

// Files holding 0x00 give their length (12 and 11), since the string would otherwise end at the
// zero. Some literals are split because a hex escape swallows every hex digit after it. The reader
// takes at most 1,023 bytes as one piece: a number sign and 1,022 dashes fill the first, so "rest
// R" is read as a line of its own. In the 95 5C row the second byte of the pair counts as the
// closing backslash, which leaves 95 alone as the search string.
const PairCase kPairCases[] = {
    {"default style", "ab XY\n", "ab-ab", "XY-XY"},
    {"leading spaces, third word ignored", "  \tab XY zz\n", "ab zz", "XY zz"},
    {"one word deletes", "ab\n", "xabx", "xx"},
    {"slash style keeps spaces", "/a b/c d/e f\n", "a b", "c d"},
    {"slash, word, two slashes deletes", "/word//\n", "a word", "a "},
    {"double quotes do not quote", "\"abc\" \"def\"\n", "abc", " "},
    {"exclamation mark style", "!abc xyz\n", "abc xyz!", "!"},
    {"space before the exclamation mark", " !abc xyz\n", "!abc", "xyz"},
    {"space and number sign is a pair", " # one two\n", "#", "one"},
    {"both styles in one file", "ab X\n/c d/Y Z/\n", "ab c d", "X Y Z"},
    {"escapes in both tokens", "a\\x20b \\t\\101\n", "a b", "\tA"},
    {"an escape puts the delimiter into a token", "/a\\x2Fb/c/\n", "a/b", "c"},
    {"an escaped slash is cut before decoding", "/a\\/b/c/\n", "a\\", "b"},
    {"backslash style holds no escapes", "\\n\\t\\\n", "n", "t"},
    {"backslash style cuts 95 5C",
     "\\\x95\x5C"
     "a\\\n",
     "\x95 ", "a "},
    {"escape of value 0 ends the replacement", "ab X\\0Y\n", "ab", "X"},
    {"search decoding to nothing adds nothing", "\\0 X\nab Y\n", "zab", "zY"},
    {"first pair of a search string wins", "ab X\nab Y\n", "ab", "X"},
    {"carriage return and line feed", "ab X\r\ncd Y\r\n", "abcd", "XY"},
    {"0x1A in the middle ends the data",
     "ab X\n\x1A"
     "cd Y\n",
     "abcd", "Xcd"},
    {"0x00 inside a piece ends its text", std::string("ab X\0Y\ncd Z\n", 12), "abcd", "XZ"},
    {"piece beginning with 0x00 is skipped", std::string("\0ab X\ncd Z\n", 11), "abcd", "abZ"},
    {"last line without a line feed", "ab X\ncd Z", "abcd", "XZ"},
    {"long comment: the rest is a pair", "#" + std::string(1022, '-') + "rest R\n", "rest", "R"},
    {"long comment: the rest skipped when it starts a comment", "#" + std::string(1022, '-') + "#rest R\n", "rest",
     "rest"},
    {"1,023-byte line", k1023 + "\nab X\n", k1023 + "ab", "X"},
};

TEST(Loader, PairsOfAFile)
{
    for (const PairCase& c : kPairCases) {
        FreshTable table;
        const Outcome o = LoadPath(NewFile(c.file));
        // Only a complete load sets the caption, so this tells a refused load apart from a pair
        // that was read wrongly.
        EXPECT_TRUE(o.captioned) << c.name;
        EXPECT_BYTES(c.name, Translate(c.input), c.wanted);
    }
}

// Warnings: the exact text, the line number, and that loading goes on.
struct WarningCase {
    const char* name;
    std::string file;
    std::vector<std::string> lineNumbers;  // as printed, one warning each
};

// Numbers count pieces, not line feeds. After 1,023 bytes the line feed left over is piece 2, so
// the tab on the file's second line is reported as 3. The count is a signed 16-bit number: 32,767
// empty lines put the first tab in piece 32,768, printed as -32768, and the next one as -32767.
const WarningCase kWarningCases[] = {
    {"a tab alone on line 3", "ab X\n#c\n\t\nlast L\n", {"3"}},
    {"spaces and tabs", " \t \n", {"1"}},
    {"a line feed alone draws nothing", "\n\nab X\n", {}},
    {"punctuation alone", "/\n!!!\nab X\n", {"1", "2"}},
    {"after a 1,023-byte line numbers are one higher", k1023 + "\n\t\n", {"3"}},
    {"a long comment's rest of spaces", "#" + std::string(1022, '-') + "  \n", {"2"}},
    {"the 32,768th piece", std::string(32767, '\n') + "\t\n" + "\t\n", {"-32768", "-32767"}},
};

TEST(Loader, WarningsAndLineNumbers)
{
    for (const WarningCase& c : kWarningCases) {
        FreshTable table;
        const std::string path = NewFile(c.file);
        const Outcome o = LoadPath(path);
        std::vector<Box> wanted;
        // kNoSearch brings its own colon and space, so only the path, a space and the number go
        // before it.
        for (const std::string& n : c.lineNumbers) wanted.push_back({path + " " + n + kNoSearch, MB_ICONEXCLAMATION});
        ExpectBoxesAndNotice(c.name, o, wanted, true);
    }
    // The bytes of the line-3 warning spelled out: path, space, 3, colon, space, text.
    FreshTable table;
    const std::string path = NewFile("a b\n\n\t\nlast L\n");
    LoadPath(path);
    ASSERT_EQ(support::Recorded().boxes.size(), 1u);
    // The rows above compare with kNoSearch itself and would follow any change to it; these
    // literal bytes would not.
    EXPECT_BYTES("warning for line 3", support::Recorded().boxes[0].text,
                 path +
                     "\x20\x33\x3A\x20\x8C\x9F\x8D\xF5\x95\xB6\x8E\x9A\x97\xF1\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82"
                     "\xDC\x82\xB9\x82\xF1");
    EXPECT_BYTES("loading went on", Translate("last"), "L");
}

// A file with no pairs still replaces the dictionary with an empty one.
TEST(Loader, EmptyDictionaries)
{
    // The 0x1A is a literal of its own because the "a" after it would otherwise be taken as
    // another hex digit.
    const std::string files[] = {"",
                                 "\x1A"
                                 "ab X\n",
                                 "# comment\n; another\n' and one more\n\n\n"};
    for (const std::string& file : files) {
        // Starting with a pair for "ab" tells the two outcomes apart: "OLD" would mean the former
        // table survived, "ab" that an empty one took its place.
        FreshTable table(Pairs{{"ab", "OLD"}});
        const Outcome o = LoadPath(NewFile(file));
        ExpectBoxesAndNotice("empty " + support::HexPairs(file.substr(0, 4)), o, {}, true);
        EXPECT_TRUE(DictTableExists());
        EXPECT_BYTES("text unchanged", Translate("ab"), "ab");
    }
}

TEST(Loader, CaptionAndNotice)
{
    {
        FreshTable table;
        const Outcome o = LoadPath(NewFile("ab X\n"), "");
        ExpectBoxesAndNotice("empty title", o, {}, true, "");
    }
    {
        FreshTable table;
        // Eleven letters and ".DIC" make 15 bytes, the same length at which the settings cut a
        // stored title.
        const Outcome o = LoadPath(NewFile("ab X\n"), "ABCDEFGHIJK.DIC");
        ExpectBoxesAndNotice("fifteen-byte title", o, {}, true, "ABCDEFGHIJK.DIC");
    }
    {
        FreshTable table;
        ReplaceClip = 1;
        const Outcome o = LoadPath(NewFile("ab X\n"));
        ExpectBoxesAndNotice("ReplaceClip on posts nothing", o, {}, true);
        EXPECT_FALSE(o.posted);
        // Restored only after the check above has used it; the nested load test further down
        // counts on a notice being posted.
        ReplaceClip = 0;
    }
    {
        FreshTable table;
        // Written under a fixed name instead of through NewFile, because the second load has to
        // find new content at the very same path.
        const std::string path = support::WriteTempFile("again.dic", "ab X\n");
        LoadPath(path);
        support::WriteTempFile("again.dic", "ab Y\n");
        const Outcome o = LoadPath(path);
        EXPECT_TRUE(o.captioned);
        EXPECT_BYTES("the same file again is read afresh", Translate("ab"), "Y");
    }
}

// Each row of the failure table, with what remains afterwards.
TEST(Loader, FailureRows)
{
    if (DictTableExists()) FreeDictTable();
    // Taken with no table in place, so it is the level that each row below must come back to once
    // its own table is freed.
    const long level = MemLiveBlocks();
    const std::string good = NewFile("ab X\ncd Y\nef Z\n");

    {
        FreshTable table(Pairs{{"ab", "OLD"}});
        MemResetCounts();  // count from the load's first request
        MemFailAt(1);
        const Outcome o = LoadPath(good);
        ExpectBoxesAndNotice("no memory for the line buffer", o, {{kNoMemory, MB_ICONHAND}}, false);
        // The line buffer is requested before the old table is given up, so a refusal here costs
        // the user nothing: "ab" still gives "OLD".
        EXPECT_BYTES("previous dictionary in use", Translate("abcd"), "OLDcd");
        ExpectNoLeak("line buffer", level);
    }
    const std::string missing = testing::TempDir() + "durevo-no-such.dic";
    const std::string directory = testing::TempDir();
    // A directory has a valid path but cannot be read as a file, and must end in the same box as a
    // name that does not exist.
    for (const std::string& path : {missing, directory}) {
        FreshTable table(Pairs{{"ab", "OLD"}});
        const Outcome o = LoadPath(path);
        ExpectBoxesAndNotice("cannot open " + path, o, {{path + kCannotOpen, MB_ICONHAND}}, false);
        EXPECT_BYTES("previous dictionary in use", Translate("abcd"), "OLDcd");
        ExpectNoLeak("open", level);
    }
    {
        FreshTable table(Pairs{{"ab", "OLD"}});
        MemResetCounts();
        MemFailAt(2);
        const Outcome o = LoadPath(good);
        ExpectBoxesAndNotice("no memory for the table", o, {{kNoTable, MB_ICONHAND}}, false);
        // Request 2 is the new table itself. The old one is already released by then, so unlike
        // the rows above this failure leaves no table at all.
        EXPECT_FALSE(DictTableExists()) << "no dictionary at all";
        ExpectNoLeak("table", level);
    }
    // Requests 3 to 5 are the first pair's entry and strings, 6 to 8 the second's.
    for (unsigned long refused = 3; refused <= 8; ++refused) {
        FreshTable table(Pairs{{"ab", "OLD"}});
        MemResetCounts();
        MemFailAt(refused);
        const Outcome o = LoadPath(good);
        const std::string name = "no memory while adding, request " + std::to_string(refused);
        ExpectBoxesAndNotice(name, o, {{kCannotAdd, MB_ICONHAND}}, false);
        EXPECT_TRUE(DictTableExists()) << name;
        // A pair counts only when its entry and both strings were granted. Refusing 3, 4 or 5
        // leaves the table empty; refusing 6, 7 or 8 keeps "ab" as "X" but loses "cd", and "ef" is
        // not reached because the load stops.
        EXPECT_BYTES(name, Translate("abcdef"), refused <= 5 ? "abcdef" : "Xcdef");
        ExpectNoLeak(name, level);
    }
    {
        // 60 lines of 100 bytes: the second read fails inside line 41.
        std::string file;
        for (int i = 1; i <= 60; ++i) {
            std::string line = "k" + std::to_string(i) + " v" + std::to_string(i);
            file += line + std::string(99 - line.size(), ' ') + "\n";
        }
        FreshTable table(Pairs{{"ab", "OLD"}});
        DictStreamFailReadAt(2);
        const Outcome o = LoadPath(NewFile(file));
        // Zero switches the failing read off again, so that the loads after this one can read
        // their files.
        DictStreamFailReadAt(0);
        // A read error is treated like the end of the data: no box appears, and the caption and
        // the notice come as usual.
        ExpectBoxesAndNotice("read error in the middle", o, {}, true);
        EXPECT_BYTES("pairs before the error", Translate("k40"), "v40");
        EXPECT_BYTES("the piece being read is lost", Translate("k41"),
                     "v4"
                     "1");
        EXPECT_BYTES("nothing after it", Translate("k42 ab"),
                     "v4"
                     "2 ab");
        ExpectNoLeak("read error", level);
    }
    {
        FreshTable table;
        const Outcome o = LoadPath(good);
        ExpectBoxesAndNotice("a good load", o, {}, true);
        ExpectNoLeak("good load", level);
    }
}

// The warning box leaves the menu usable, so the user can open another
// dictionary from inside it: the first load ends when its box closes and
// adds nothing to the table it no longer owns.
TEST(Loader, SecondLoadFromInsideTheWarningBox)
{
    if (DictTableExists()) FreeDictTable();
    const long level = MemLiveBlocks();
    const std::string first = NewFile("ab FIRST\n\t\ngh FIRST\n");
    const std::string second = NewFile("cd SECOND\nef SECOND\n");
    // Cleared once for both loads, so that the counts below cover the outer and the inner one
    // together.
    support::ClearWindowCalls();
    bool inside = false;
    std::string seenInside;
    support::WhileBoxOpen() = [&](const support::RecordedBox&) {
        // Stops the handler from starting yet another load should a further box open while the
        // second one runs.
        if (inside) return;
        inside = true;
        seenInside = Translate("abcd");  // a clipboard change now sees the pairs so far
        LoadDictionary(kWindow, "second.dic", second.c_str());
    };
    LoadDictionary(kWindow, "first.dic", first.c_str());
    // The handler refers to locals of this test, so it is removed before an ASSERT below can
    // return and leave it pointing at dead variables.
    support::WhileBoxOpen() = nullptr;
    const support::WindowCalls& r = support::Recorded();
    EXPECT_BYTES("translated inside the box", seenInside, "FIRSTcd");
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_BYTES("the first load's warning", r.boxes[0].text, first + " 2" + kNoSearch);
    ASSERT_EQ(r.captions.size(), 1u) << "only the second load retitles";
    EXPECT_BYTES("caption", r.captions[0].text, "Plimo for Windows - second.dic");
    EXPECT_EQ(r.posts.size(), 1u) << "only the second load posts";
    // "ab" was in the first table, which the second load replaced, and "gh" comes after the
    // warning, where the first load stopped; both must stay as typed.
    EXPECT_BYTES("the second dictionary alone", Translate("abcdefgh"), "abSECONDSECONDgh");
    // No FreshTable guards this test, so this call also frees the second load's table. Equal
    // levels show that the interrupted load gave back its blocks too.
    ExpectNoLeak("two loads", level);
}
}  // namespace
