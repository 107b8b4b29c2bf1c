// The dictionary reader's rules: the form given or found, the mark, the end
// of the data, the offsets and lines of its errors, and its messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dict_table.h"
#include "unicode/carried.h"
#include "unicode/dict_reader.h"

namespace {
using E = DictFileEncoding;
using F = DictTextForm;
using P = DictReadProblem;

// 辞書 in each encoding.
const std::string kJishoSjis = "\x8E\xAB\x8F\x91";
const std::string kJishoUtf8 = "\xE8\xBE\x9E\xE6\x9B\xB8";

struct Case {
    const char* name;
    std::string file;
    E given;
    F form;
    bool mark;
    std::string text;  // the loader's text, when read
    P problem = P::kNone;
    std::size_t offset = 0;
    unsigned long line = 0;
    char32_t codePoint = 0;
};

const Case kCases[] = {
    {"ASCII found is Shift-JIS", "a b\n", E::kFound, F::kShiftJis, false, "a b\n"},
    {"Shift-JIS found", kJishoSjis + " x\r\n", E::kFound, F::kShiftJis, false, kJishoSjis + " x\r\n"},
    {"UTF-8 found", kJishoUtf8 + " x\n", E::kFound, F::kUtf8, false, kJishoSjis + " x\n"},
    {"UTF-8 mark found, even before ASCII",
     "\xEF\xBB\xBF"
     "a b\r\n",
     E::kFound, F::kUtf8, true, "a b\r\n"},
    {"UTF-16LE found by its mark",
     std::string("\xFF\xFE"
                 "a\0 \0\x9E\x8F\n\0",
                 10),
     E::kFound, F::kUtf16Le, true, "a \x8E\xAB\n"},
    {"UTF-16BE found by its mark", std::string("\xFE\xFF\0a\0 \x8F\x9E\0\n", 10), E::kFound, F::kUtf16Be, true,
     "a \x8E\xAB\n"},
    // Without its mark UTF-16 is never found: the bytes are the loader's.
    {"UTF-16 without a mark found", std::string("a\0b\0", 4), E::kFound, F::kShiftJis, false, std::string("a\0b\0", 4)},
    // Without a mark, a file that is neither UTF-8 nor Shift-JIS is refused
    // where it stops being the one it reads longer as; UTF-8 characters
    // before a byte both stop at say UTF-8.
    {"a bad byte found after UTF-8", kJishoUtf8 + "\n\xFF\n", E::kFound, F::kUtf8, false, "", P::kNeitherUtf8, 7, 2},
    {"a lead byte alone found", "a b\n\x8E\xAB \x81\n", E::kFound, F::kShiftJis, false, "", P::kNeitherShiftJis, 7, 2},
    {"Latin-1 found", "caf\xE9 x\n", E::kFound, F::kShiftJis, false, "", P::kNeitherShiftJis, 3, 1},
    // あ ends in a lead byte that no trail byte follows: Shift-JIS goes wrong first.
    {"UTF-8 that goes wrong later", "\xE3\x81\x82\n\xFF", E::kFound, F::kUtf8, false, "", P::kNeitherUtf8, 4, 2},
    {"0x80 is Shift-JIS", "a \x80\n", E::kFound, F::kShiftJis, false, "a \x80\n"},
    // Valid Shift-JIS that is not valid UTF-8 is Shift-JIS, even a character unassigned in the code page.
    {"Shift-JIS with an unassigned pair", "\x85\x40 x\n", E::kFound, F::kShiftJis, false, "\x85\x40 x\n"},
    // Given Shift-JIS, any bytes are the loader's.
    {"a bad byte given Shift-JIS", "a \xFF\n", E::kShiftJis, F::kShiftJis, false, "a \xFF\n"},
    // With the mark the file is UTF-8, and the bad byte names its line.
    {"a bad byte after the mark", "\xEF\xBB\xBF" + kJishoUtf8 + " x\r\n\xFF\n", E::kFound, F::kUtf8, true, "",
     P::kNotValidUtf8, 13, 2},
    {"a bad byte given UTF-8", "a\nb\n" + kJishoUtf8.substr(0, 2), E::kUtf8, F::kUtf8, false, "", P::kNotValidUtf8, 4,
     3},
    {"no Shift-JIS form", "a b\ncaf\xC3\xA9 x\n", E::kFound, F::kUtf8, false, "", P::kNoShiftJisForm, 7, 2, 0xE9},
    {"a mark inside the text has no form", "a \xEF\xBB\xBF\n", E::kUtf8, F::kUtf8, false, "", P::kNoShiftJisForm, 2, 1,
     0xFEFF},
    // Given Shift-JIS, a mark is three bytes of line 1.
    {"the mark given Shift-JIS",
     "\xEF\xBB\xBF"
     "a b\n",
     E::kShiftJis, F::kShiftJis, false,
     "\xEF\xBB\xBF"
     "a b\n"},
    {"UTF-16 given without a mark", "a b\n", E::kUtf16, F::kUtf16Le, false, "", P::kNoMark, 0, 1},
    {"a lone high surrogate",
     std::string("\xFF\xFE\n\0\x3D\xD8"
                 "a\0",
                 8),
     E::kUtf16, F::kUtf16Le, true, "", P::kNotValidUtf16, 4, 2},
    {"a lone low surrogate", std::string("\xFF\xFE\x00\xDE", 4), E::kFound, F::kUtf16Le, true, "", P::kNotValidUtf16, 2,
     1},
    {"a last byte alone",
     std::string("\xFF\xFE"
                 "a\0b",
                 5),
     E::kFound, F::kUtf16Le, true, "", P::kNotValidUtf16, 4, 1},
    {"a pair beyond the BMP has no form", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), E::kFound, F::kUtf16Le, true, "",
     P::kNoShiftJisForm, 2, 1, 0x1F600},
    // The data ends at the first 0x1A: what follows is neither checked nor read.
    {"0x1A ends UTF-8", kJishoUtf8 + " x\n\x1A\xFF\xC3\xA9", E::kFound, F::kUtf8, false, kJishoSjis + " x\n"},
    {"0x1A ends the guess", "a b\n\x1A" + kJishoUtf8, E::kFound, F::kShiftJis, false, "a b\n"},
    {"0x1A ends Shift-JIS", "a b\n\x1A\xFF", E::kShiftJis, F::kShiftJis, false, "a b\n"},
    {"U+001A ends UTF-16",
     std::string("\xFF\xFE"
                 "a\0\x1A\0\x3D\xD8",
                 8),
     E::kFound, F::kUtf16Le, true, "a"},
    // A 0x1A byte inside a UTF-16 character is no end.
    {"0x1A inside a UTF-16 character", std::string("\xFF\xFE\x1A\x7A", 4), E::kFound, F::kUtf16Le, true, "\x92\x74"},
};

TEST(DictReader, FormMarkEndAndErrors)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const DictText t = ReadDictText(c.file, c.given);
        EXPECT_EQ(t.reading.form, c.form);
        EXPECT_EQ(t.reading.mark, c.mark);
        EXPECT_EQ(t.reading.error.problem, c.problem);
        if (c.problem == P::kNone) {
            EXPECT_EQ(t.text, c.text);
            EXPECT_EQ(t.reading.textSize, c.text.size());
        } else {
            EXPECT_EQ(t.reading.error.offset, c.offset);
            EXPECT_EQ(t.reading.error.line, c.line);
            EXPECT_EQ(t.reading.error.codePoint, c.codePoint);
        }
    }
}

// The found Shift-JIS file's first bad byte and the lines before it, read
// eight bytes at a time, against a reading one character at a time: a bad
// byte at every offset of ASCII runs of every length, double-byte
// characters (some with an ASCII trail byte), half-width katakana and line
// feeds.
TEST(DictReader, FoundShiftJisBadByteAtEveryOffset)
{
    const std::string pattern =
        "a\nbcdefghijk\x8E\xAB\xB1\x95\x5C"
        "lmnopqrs\n\x81\x40t\x0B\x09u\n\n\n\x82\xA0\xDFvwxyz01234\n";
    const auto plain = [](const std::string& data, std::size_t* offset, unsigned long* line) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
        std::size_t at = 0;
        while (at < data.size()) {
            const unsigned char b = p[at];
            if (b <= 0x80 || (b >= 0xA1 && b <= 0xDF)) {
                ++at;
            } else if (at + 1 < data.size() && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) &&
                       ((p[at + 1] >= 0x40 && p[at + 1] <= 0x7E) || (p[at + 1] >= 0x80 && p[at + 1] <= 0xFC))) {
                at += 2;
            } else {
                break;
            }
        }
        *offset = at;
        *line = 1 + static_cast<unsigned long>(std::count(data.begin(), data.begin() + at, '\n'));
        return at != data.size();
    };
    int refused = 0;
    for (const char* bad : {"\xA0", "\xFD", "\xFF", "\x81 ", "\x81"}) {
        for (std::size_t cut = 0; cut <= pattern.size(); ++cut) {
            // A bad byte that follows a lead byte may be its trail byte: the reference says.
            const std::string data = pattern.substr(0, cut) + bad + pattern.substr(cut);
            SCOPED_TRACE(testing::Message() << "bad byte " << std::hex << (static_cast<unsigned char>(bad[0]) + 0)
                                            << std::dec << " at " << cut);
            std::size_t offset;
            unsigned long line;
            const bool isBad = plain(data, &offset, &line);
            const DictReading r = ReadDictFile(data.data(), data.size(), E::kFound, DictTarget::kUnicodeText);
            EXPECT_EQ(r.form, F::kShiftJis);
            if (!isBad) {
                EXPECT_EQ(r.error.problem, P::kNone);
                EXPECT_EQ(r.end.line, 1 + static_cast<unsigned long>(std::count(data.begin(), data.end(), '\n')));
                continue;
            }
            ++refused;
            EXPECT_EQ(r.error.problem, P::kNeitherShiftJis);
            EXPECT_EQ(r.error.offset, offset);
            EXPECT_EQ(r.error.line, line);
        }
    }
    EXPECT_GT(refused, 150);  // most places leave the byte bad
}

// The first carried character of a search string, past 0xFD bytes that
// carry none (too short, a byte out of range, a value Shift-JIS has).
TEST(DictReader, FirstCarriedSkipsWhatCarriesNothing)
{
    char cafe[kCarriedLength + 1] = {};
    WriteCarried(0xE9, cafe);
    char kanji[kCarriedLength + 1] = {};
    WriteCarried(0x8F9E, kanji);  // 辞 has a form: no carried character
    EXPECT_EQ(FirstCarried(""), 0u);
    EXPECT_EQ(FirstCarried("abc\xFD"), 0u);
    EXPECT_EQ(FirstCarried("\xFD\xA0\xA0"), 0u);
    EXPECT_EQ(FirstCarried(cafe), 0xE9u);
    EXPECT_EQ(FirstCarried(("ab\xFD\xA0\x41\xFD" + std::string(kanji) + "x" + cafe).c_str()), 0xE9u);
    EXPECT_EQ(FirstCarried(("\xFD\xFD" + std::string(cafe)).c_str()), 0xE9u);
    EXPECT_EQ(FirstCarried(std::string(cafe, 4).c_str()), 0u);
}

TEST(DictReader, WhatFollowsTheEnd)
{
    const DictText utf8 = ReadDictText("a b\nc d\n\x1A\r\n \n\x1A", E::kUtf8);
    EXPECT_TRUE(utf8.reading.end.marked);
    EXPECT_EQ(utf8.reading.end.offset, 8u);
    EXPECT_EQ(utf8.reading.end.line, 3u);
    EXPECT_EQ(utf8.reading.end.bytesAfter, 5u);
    EXPECT_EQ(utf8.reading.end.lineFeeds, 2u);
    EXPECT_TRUE(utf8.reading.end.blankAfter);

    const DictText sjis = ReadDictText("a b\x1A\xFFx", E::kShiftJis);
    EXPECT_EQ(sjis.reading.end.offset, 3u);
    EXPECT_EQ(sjis.reading.end.bytesAfter, 2u);
    EXPECT_FALSE(sjis.reading.end.blankAfter);

    // Counted in code units, not bytes: U+0A0A is no line feed, U+000A is.
    const DictText utf16 = ReadDictText(std::string("\xFF\xFE\n\0\x1A\0\x0A\x0A\n\0", 10), E::kFound);
    EXPECT_EQ(utf16.reading.end.offset, 4u);
    EXPECT_EQ(utf16.reading.end.line, 2u);
    EXPECT_EQ(utf16.reading.end.bytesAfter, 4u);
    EXPECT_EQ(utf16.reading.end.lineFeeds, 1u);
    EXPECT_FALSE(utf16.reading.end.blankAfter);

    const DictText none = ReadDictText("a b\nc", E::kFound);
    EXPECT_FALSE(none.reading.end.marked);
    EXPECT_EQ(none.reading.end.offset, 5u);
    EXPECT_EQ(none.reading.end.line, 2u);
}

TEST(DictReader, Messages)
{
    const DictReadError bad{P::kNotValidUtf8, 14, 2, 0};
    EXPECT_EQ(DictReadErrorText("my.dic", bad, DictLanguage::kEnglish), "my.dic: line 2: not valid UTF-8 at byte 14");
    EXPECT_EQ(DictReadErrorText("my.dic", bad, DictLanguage::kJapanese),
              "my.dic: 2 行目: 14 バイト目が UTF-8 として正しくありません");
    const DictReadError form{P::kNoShiftJisForm, 7, 3, 0x1F600};
    EXPECT_EQ(DictReadErrorText("my.dic", form, DictLanguage::kEnglish),
              "my.dic: line 3: no Shift-JIS form for U+1F600 at byte 7");
    // The path as given, the rest from CP932; a byte that is no character shown.
    EXPECT_EQ(LoaderMessageUtf8("\x8E\xAB.dic 2: \x8C\x9F\x8D\xF5\xFF", 6),
              "\x8E\xAB.dic 2: \xE6\xA4\x9C\xE7\xB4\xA2\\xFF");
}

// A refused file leaves the dictionary in use and says so once, naming the
// path first; a read one goes through the loader, whose messages come in UTF-8.
struct Shown {
    std::string text;
    std::size_t pathLength;
    bool error;
    bool fromLoader;
};

void Keep(void* context, const DictMessage& m)
{
    static_cast<std::vector<Shown>*>(context)->push_back(
        {std::string(m.text), m.pathLength, m.error, !m.loaderText.empty()});
}

TEST(DictReader, LoadKeepsTheDictionaryInUseWhenRefused)
{
    std::vector<Shown> shown;
    const DictLoadSink sink{&shown, Keep, nullptr, DictLanguage::kEnglish, DictTarget::kShiftJisText};
    ASSERT_TRUE(
        LoadDictionaryBytes("\xEF\xBB\xBF" + kJishoUtf8 + " dictionary\n \n", E::kFound, "a.dic", &sink).completed());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "a.dic: line 2: no search string");
    EXPECT_FALSE(shown[0].error);
    EXPECT_TRUE(shown[0].fromLoader);
    ASSERT_NE(DictFind(kJishoSjis.c_str()), nullptr);

    shown.clear();
    const DictLoad refused = LoadDictionaryBytes("x y\ncaf\xC3\xA9 z\n", E::kFound, "b.dic", &sink);
    EXPECT_FALSE(refused.read);
    EXPECT_FALSE(refused.completed());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "b.dic: line 2: no Shift-JIS form for U+00E9 at byte 7");
    EXPECT_EQ(shown[0].pathLength, 5u);
    EXPECT_TRUE(shown[0].error);
    EXPECT_FALSE(shown[0].fromLoader);
    EXPECT_NE(DictFind(kJishoSjis.c_str()), nullptr);  // still the first dictionary
    EXPECT_EQ(DictFind("x"), nullptr);
}

// --- Files that change while they are read, and files that are no files ---

struct TempFile {
    std::string path;
    explicit TempFile(const std::string& name)
        : path((std::filesystem::temp_directory_path() / ("durevo-reader-" + std::to_string(getpid()) + "-" + name))
                   .string())
    {
    }
    ~TempFile() { std::remove(path.c_str()); }
    // Written with a modification time long past, so that a write during the
    // test shows even within the clock's resolution.
    void Write(const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        utimensat(AT_FDCWD, path.c_str(), past, 0);
    }
};

// 12,000 pairs "k000001 v000001", some 190 KB: the reader reads it in three pieces.
std::string Pairs(char value)
{
    std::string text;
    char line[32];
    for (int i = 0; i < 12000; ++i) {
        std::snprintf(line, sizeof line, "k%06d %c%06d\n", i, value, i);
        text += line;
    }
    return text;
}

struct Pause {
    const TempFile* file;
    void (*change)(const Pause& pause);
    int changes = 0;  // how many times the file is changed, at the first read of an attempt
    int changed = 0;
    int settles = 0;
    bool firstRead = true;  // of the attempt
};

void AtRead(void* context, std::size_t)
{
    Pause* p = static_cast<Pause*>(context);
    if (!p->firstRead) return;
    p->firstRead = false;
    if (p->changed < p->changes) {
        ++p->changed;
        p->change(*p);
    }
}

void AtSettle(void* context, int)
{
    Pause* p = static_cast<Pause*>(context);
    ++p->settles;
    p->firstRead = true;
}

std::string ReplacementOf(const char* search)
{
    const DictEntry* e = DictFind(search);
    return e ? e->replacement : "(none)";
}

TEST(DictReader, AFileThatChangesWhileReadIsReadAgainOrRefused)
{
    const TempFile file("torn.dic");
    const struct {
        const char* name;
        void (*change)(const Pause&);
        const char* last;  // the replacement of k011999 after the load
    } cases[] = {
        {"rewritten in place",
         [](const Pause& p) {
             std::ofstream(p.file->path, std::ios::binary | std::ios::trunc) << Pairs('w');
             // The same size: only the time tells, and the clock may not have
             // moved on since the last write, so it is moved on here.
             const timespec at[2] = {{2000000000 + p.changed, 0}, {2000000000 + p.changed, 0}};
             utimensat(AT_FDCWD, p.file->path.c_str(), at, 0);
         },
         "w011999"},
        {"truncated", [](const Pause& p) { std::filesystem::resize_file(p.file->path, 100000); }, "(none)"},
        {"replaced",
         [](const Pause& p) {
             const TempFile other("torn.new");
             std::ofstream(other.path, std::ios::binary) << Pairs('r');
             std::filesystem::rename(other.path, p.file->path);
         },
         "r011999"},
    };
    for (const auto& c : cases) {
        std::vector<Shown> shown;
        const DictLoadSink sink{&shown, Keep, nullptr, DictLanguage::kEnglish, DictTarget::kShiftJisText};
        ASSERT_TRUE(LoadDictionaryBytes("old OLD\n", E::kShiftJis, "old.dic", &sink).completed());
        // Changed once, at the first pause: the second reading is whole.
        file.Write(Pairs('v'));
        Pause pause{&file, c.change, 1};
        DictFileRead how;
        how.context = &pause;
        how.afterRead = AtRead;
        how.settle = AtSettle;
        const DictLoad load = LoadDictionaryFile(file.path.c_str(), E::kFound, &sink, how);
        EXPECT_TRUE(load.completed()) << c.name;
        EXPECT_EQ(pause.settles, 1) << c.name;
        EXPECT_TRUE(shown.empty()) << c.name << ": " << (shown.empty() ? "" : shown[0].text);
        EXPECT_EQ(ReplacementOf("k011999"), c.last) << c.name;
        EXPECT_EQ(ReplacementOf("old"), "(none)") << c.name;

        // Changed at every reading: refused after the retries, the old pairs kept.
        ASSERT_TRUE(LoadDictionaryBytes("old OLD\n", E::kShiftJis, "old.dic", &sink).completed());
        file.Write(Pairs('v'));
        pause = Pause{&file, c.change, 100};
        const DictLoad refused = LoadDictionaryFile(file.path.c_str(), E::kFound, &sink, how);
        EXPECT_FALSE(refused.completed()) << c.name;
        EXPECT_EQ(pause.settles, how.retries) << c.name;
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].text, file.path + ": the file kept changing while it was read: the dictionary in use stays");
        EXPECT_EQ(shown[0].pathLength, file.path.size());
        EXPECT_TRUE(shown[0].error);
        EXPECT_EQ(ReplacementOf("old"), "OLD") << c.name;
        EXPECT_EQ(ReplacementOf("k000001"), "(none)") << c.name;
    }
}

TEST(DictReader, AShiftJisFileThatChangesUnderTheLoaderIsNotCompleted)
{
    // Given Shift-JIS the loader reads the file itself: its first piece is the pause.
    const TempFile file("torn-sjis.dic");
    file.Write(Pairs('v'));
    struct Change {
        const TempFile* file;
        bool done = false;
    } change{&file};
    const LoadSink watcher{&change,
                           [](void* context, std::uint16_t, const char*, std::size_t) {
                               Change* c = static_cast<Change*>(context);
                               if (!c->done) std::filesystem::resize_file(c->file->path, 50000);
                               c->done = true;
                           },
                           nullptr, nullptr, nullptr};
    std::vector<Shown> shown;
    const DictLoadSink sink{&shown, Keep, &watcher, DictLanguage::kEnglish, DictTarget::kShiftJisText};
    const DictLoad load = LoadDictionaryFile(file.path.c_str(), E::kShiftJis, &sink);
    EXPECT_TRUE(load.read);
    EXPECT_TRUE(load.changed);
    EXPECT_FALSE(load.completed());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, file.path + ": the file changed while it was read: what was read is not used");
    // Unchanged, the same file loads.
    shown.clear();
    file.Write(Pairs('v'));
    EXPECT_TRUE(LoadDictionaryFile(file.path.c_str(), E::kShiftJis, &sink).completed());
    EXPECT_TRUE(shown.empty());
}

TEST(DictReader, FifosAndDevicesNeverWait)
{
    const TempFile fifo("no-writer.fifo");
    ASSERT_EQ(mkfifo(fifo.path.c_str(), 0600), 0);
    const struct {
        std::string path;
        bool fifos;
        std::string message;
    } cases[] = {
        {fifo.path, false, fifo.path + ": a FIFO, not a dictionary file: it is not read"},
        {fifo.path, true, fifo.path + ": a FIFO, and nothing came from it: no program was writing to it"},
        {"/dev/null", true, "/dev/null: a device, not a dictionary file: it is not read"},
        {"/dev/zero", false, "/dev/zero: a device, not a dictionary file: it is not read"},
    };
    for (const auto& c : cases) {
        for (const E given : {E::kFound, E::kShiftJis}) {
            std::vector<Shown> shown;
            const DictLoadSink sink{&shown, Keep, nullptr, DictLanguage::kEnglish, DictTarget::kShiftJisText};
            ASSERT_TRUE(LoadDictionaryBytes("old OLD\n", E::kShiftJis, "old.dic", &sink).completed());
            shown.clear();
            DictFileRead how;
            how.fifos = c.fifos;
            const DictLoad load = LoadDictionaryFile(c.path.c_str(), given, &sink, how);
            EXPECT_FALSE(load.read) << c.message;
            ASSERT_EQ(shown.size(), 1u) << c.message;
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_TRUE(shown[0].error);
            EXPECT_EQ(ReplacementOf("old"), "OLD");
        }
    }
    // On a Japanese desktop, in Japanese.
    std::vector<Shown> shown;
    const DictLoadSink ja{&shown, Keep, nullptr, DictLanguage::kJapanese, DictTarget::kShiftJisText};
    EXPECT_FALSE(LoadDictionaryFile("/dev/null", E::kFound, &ja).read);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "/dev/null: 装置で、辞書ファイルではありません: 読み込みません");
}
}  // namespace

namespace {
// For Unicode text a character without a Shift-JIS form is carried in the
// loader's text: five bytes of its own, nothing refused.
TEST(DictReader, CarriesCharactersWithoutAForm)
{
    const std::string file = "cafe caf\xC3\xA9\n\xF0\x9F\x98\x80 x\n";
    const DictText sjis = ReadDictText(file, E::kUtf8);
    EXPECT_EQ(sjis.reading.error.problem, P::kNoShiftJisForm);
    EXPECT_EQ(sjis.reading.error.offset, 8u);

    const DictText t = ReadDictText(file, E::kUtf8, DictTarget::kUnicodeText);
    ASSERT_TRUE(t.reading.ok());
    EXPECT_EQ(t.reading.carried, 2u);
    EXPECT_EQ(t.text, "cafe caf\xFD\xA0\xA0\xA3\xC9\n\xFD\xA0\xBF\xB8\xA0 x\n");
    EXPECT_EQ(t.reading.textSize, t.text.size());
    // UTF-16 the same.
    const DictText utf16 = ReadDictText(std::string("\xFF\xFE\xE9\0 \0x\0", 8), E::kFound, DictTarget::kUnicodeText);
    EXPECT_EQ(utf16.text, "\xFD\xA0\xA0\xA3\xC9 x");
}

std::vector<Shown> LoadShown(const std::string& file, DictLanguage language, DictTarget target)
{
    std::vector<Shown> shown;
    const DictLoadSink sink{&shown, Keep, nullptr, language, target};
    LoadDictionaryBytes(file, E::kFound, "c.dic", &sink);
    return shown;
}

TEST(DictReader, SearchStringsThatCanNeverMatchWarn)
{
    // The line is the file's: a comment and an empty line count.
    const std::string file = "# c\n\ncaf\xC3\xA9 x\nab y\n\xE2\x82\xAC\xE8\xBE\x9E z\n";
    const std::vector<Shown> en = LoadShown(file, DictLanguage::kEnglish, DictTarget::kUnicodeText);
    ASSERT_EQ(en.size(), 2u);
    EXPECT_EQ(en[0].text, "c.dic: line 3: the search string holds U+00E9, which Shift-JIS lacks: it can never match");
    EXPECT_EQ(en[1].text, "c.dic: line 5: the search string holds U+20AC, which Shift-JIS lacks: it can never match");
    EXPECT_FALSE(en[0].error);
    EXPECT_EQ(en[0].pathLength, 5u);
    EXPECT_NE(DictFind("ab"), nullptr);  // the rest loaded
    const std::vector<Shown> ja = LoadShown(file, DictLanguage::kJapanese, DictTarget::kUnicodeText);
    ASSERT_EQ(ja.size(), 2u);
    EXPECT_EQ(ja[0].text, "c.dic: 3 行目: 検索文字列の U+00E9 は Shift-JIS にない文字で、一致することはありません");
}

TEST(DictReader, MessagesInTheLanguageWithTheReason)
{
    const std::vector<Shown> en = LoadShown("a\n\n \n", DictLanguage::kEnglish, DictTarget::kUnicodeText);
    ASSERT_EQ(en.size(), 1u);
    EXPECT_EQ(en[0].text, "c.dic: line 3: no search string");
    const std::vector<Shown> ja = LoadShown("a\n\n \n", DictLanguage::kJapanese, DictTarget::kUnicodeText);
    ASSERT_EQ(ja.size(), 1u);
    EXPECT_EQ(ja[0].text, "c.dic 3: 検索文字列が存在しません");

    const DictReadError neither{P::kNeitherShiftJis, 5, 2, 0};
    EXPECT_EQ(DictReadErrorText("n.dic", neither, DictLanguage::kEnglish),
              "n.dic: line 2: neither Shift-JIS nor UTF-8: not valid Shift-JIS at byte 5");
    EXPECT_EQ(DictReadErrorText("n.dic", {P::kNeitherUtf8, 5, 2, 0}, DictLanguage::kJapanese),
              "n.dic: 2 行目: Shift-JIS でも UTF-8 でもありません: 5 バイト目が UTF-8 として正しくありません");

    // A file that does not open: the system's reason after the text.
    for (const DictFileEncoding given : {E::kShiftJis, E::kFound}) {
        std::vector<Shown> shown;
        for (const DictLanguage language : {DictLanguage::kEnglish, DictLanguage::kJapanese}) {
            const DictLoadSink sink{&shown, Keep, nullptr, language, DictTarget::kUnicodeText};
            LoadDictionaryFile("/nonexistent/x.dic", given, &sink);
            LoadDictionaryFile("/", given, &sink);
        }
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[0].text, "/nonexistent/x.dic: cannot open the dictionary: No such file or directory");
        EXPECT_EQ(shown[1].text, "/: cannot open the dictionary: Is a directory");
        EXPECT_EQ(shown[2].text,
                  "/nonexistent/x.dic: \xE8\xBE\x9E\xE6\x9B\xB8\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
                  "\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA\xE3\x83\xBC\xE3\x83\x97\xE3\x83\xB3\xE3\x81\xA7"
                  "\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93 (No such file or directory)");
        EXPECT_TRUE(shown[0].error && shown[0].fromLoader);
    }
}
}  // namespace
