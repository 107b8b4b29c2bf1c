// One table of dictionary files read by every reader: durevo-qt's
// (qt/dictionary.cpp, in this process), the Windows program's
// (platform/win32/load_os_win32.cpp, in this process too: its boxes' texts
// and its caption), `durevo translate` and `durevo check` (the command, run
// with --dict-encoding auto, as durevo-qt finds the encoding). Each row says
// what every one of them must make of the file: the messages, whether the
// load completed, the pairs, and the translation of 辞書用語; so all of them
// agree on every file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/dict_table.h"
#include "platform/load_os.h"
#include "qt/dictionary.h"
#include "unicode/cp932.h"
#include "unicode/utf8.h"

namespace fs = std::filesystem;

namespace {
const std::string kProbe = "辞書用語";
const std::string kNoDictionary = "(no dictionary)";

std::string Sjis(const std::string& utf8) { return ConvertUtf8ToCp932(utf8).text; }

std::string Utf16(const std::string& utf8, bool bigEndian)
{
    std::string out;
    auto unit = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Decoded d = Utf8Decode(utf8.data() + at, utf8.size() - at);
        if (d.codePoint >= 0x10000) {
            unit(0xD800 + ((d.codePoint - 0x10000) >> 10));
            unit(0xDC00 + ((d.codePoint - 0x10000) & 0x3FF));
        } else {
            unit(d.codePoint);
        }
        at += d.length;
    }
    return out;
}

const std::string kMark8 = "\xEF\xBB\xBF", kMark16Le = "\xFF\xFE", kMark16Be = "\xFE\xFF";
const std::string kPairs = "辞書 dictionary\n用語 glossary\n";
const std::string kPairsCrlf = "辞書 dictionary\r\n用語 glossary\r\n";

struct Message {
    bool error;
    std::string text;  // "F" stands for the file's path
    bool operator==(const Message&) const = default;
};

void PrintTo(const Message& m, std::ostream* out) { *out << (m.error ? "error: " : "warning: ") << m.text; }

struct Row {
    const char* name;
    std::string bytes;  // the file; a row without bytes names a missing file or a folder
    bool completed;
    std::vector<Message> messages;
    unsigned long entries;           // pairs in the table; 0 with no table
    std::string translation;         // of kProbe, or kNoDictionary
    std::vector<std::string> check;  // durevo check's findings, "LINE KIND"
    bool folder = false;             // the path names a folder
};

// The loader's error for a file it cannot open, in English with the reason.
const Message kCannotOpen{true, "F: cannot open the dictionary: No such file or directory"};
const Message kFolder{true, "F: cannot open the dictionary: Is a directory"};

const Row kRows[] = {
    {"UTF-8", kPairs, true, {}, 2, "dictionaryglossary", {}},
    {"UTF-8, mark", kMark8 + kPairs, true, {}, 2, "dictionaryglossary", {}},
    {"UTF-8, mark, CRLF", kMark8 + kPairsCrlf, true, {}, 2, "dictionaryglossary", {}},
    {"Shift-JIS, CRLF", Sjis(kPairsCrlf), true, {}, 2, "dictionaryglossary", {}},
    {"UTF-16LE, mark, CRLF", kMark16Le + Utf16(kPairsCrlf, false), true, {}, 2, "dictionaryglossary", {}},
    {"UTF-16BE, mark", kMark16Be + Utf16(kPairs, true), true, {}, 2, "dictionaryglossary", {}},
    {"UTF-8, a loader warning",
     "辞書 dictionary\n \n用語 glossary\n",
     true,
     {{false, "F: line 2: no search string"}},
     2,
     "dictionaryglossary",
     {"2 loader-warning"}},
    // Neither UTF-8 nor Shift-JIS, and no mark: refused, where it stops
    // being the UTF-8 it reads as.
    {"a bad byte, no mark",
     "辞書 dictionary\n\xFF x\n",
     false,
     {{true, "F: line 2: neither Shift-JIS nor UTF-8: not valid UTF-8 at byte 18"}},
     0,
     kNoDictionary,
     {"2 unreadable"}},
    // The mark says UTF-8: the bad byte refuses the file.
    {"a bad byte after the mark",
     kMark8 + "辞書 dictionary\n\xFF x\n",
     false,
     {{true, "F: line 2: not valid UTF-8 at byte 21"}},
     0,
     kNoDictionary,
     {"2 unreadable"}},
    // Replacements may hold any character, written as they are.
    {"replacements without a Shift-JIS form", "辞書 café\n用語 €😀\n", true, {}, 2, "café€😀", {}},
    {"UTF-16LE, a replacement beyond the BMP", kMark16Le + Utf16("辞書 😀\r\n", false), true, {}, 1, "😀用語", {}},
    // A search string with one can never match: a warning, and the rest loads.
    {"a search string without a Shift-JIS form",
     "辞書 dictionary\ncafé coffee\n用語 glossary\n",
     true,
     {{false, "F: line 2: the search string holds U+00E9, which Shift-JIS lacks: it can never match"}},
     3,
     "dictionaryglossary",
     {"2 never-matches"}},
    {"UTF-16LE, a lone surrogate",
     kMark16Le + Utf16("辞書 dictionary\n", false) + "\x3D\xD8" + Utf16(" x\n", false),
     false,
     {{true, "F: line 2: not valid UTF-16 at byte 30"}},
     0,
     kNoDictionary,
     {"2 unreadable"}},
    // The data ends at 0x1A: what follows is never read, nor converted.
    {"UTF-8, 0x1A before a bad byte",
     "辞書 dictionary\n\x1A\xFF café\n",
     true,
     {},
     1,
     "dictionary用語",
     {"2 eof-marker"}},
    {"a missing file", "", false, {kCannotOpen}, 0, kNoDictionary, {"0 loader-error"}},
    // A folder is no file to any of them (durevo-qt used to load it as an empty dictionary).
    {"a folder", "", false, {kFolder}, 0, kNoDictionary, {"0 loader-error"}, true},
};

// The Windows program's boxes, in its own language: the rows that have any.
const std::map<std::string, std::vector<Message>> kWindowsBoxes = {
    {"UTF-8, a loader warning", {{false, "F 2: 検索文字列が存在しません"}}},
    {"a bad byte, no mark",
     {{true, "F: 2 行目: Shift-JIS でも UTF-8 でもありません: 18 バイト目が UTF-8 として正しくありません"}}},
    {"a bad byte after the mark", {{true, "F: 2 行目: 21 バイト目が UTF-8 として正しくありません"}}},
    {"a search string without a Shift-JIS form",
     {{false, "F: 2 行目: 検索文字列の U+00E9 は Shift-JIS にない文字で、一致することはありません"}}},
    {"UTF-16LE, a lone surrogate", {{true, "F: 2 行目: 30 バイト目が UTF-16 として正しくありません"}}},
    {"a missing file", {{true, "F: 辞書ファイルをオープンできません"}}},
    {"a folder", {{true, "F: 辞書ファイルをオープンできません"}}},
};

std::string Path(const Row& row)
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("durevo-readers-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    const fs::path path = dir / (std::string(row.name) + ".dic");
    if (row.folder) fs::create_directories(path);
    if (!row.bytes.empty()) std::ofstream(path, std::ios::binary) << row.bytes;
    return path.string();
}

std::string Replaced(std::string text, const std::string& path)
{
    for (std::size_t at; (at = text.find(path)) != std::string::npos;) text.replace(at, path.size(), "F");
    return text;
}

unsigned long Entries()
{
    if (!DictTableExists()) return 0;
    unsigned long n = 0;
    for (std::uint16_t b = 0; b < kDictBuckets; ++b)
        for (const DictEntry* e = DictBucketHead(b); e; e = e->next) ++n;
    return n;
}

struct Ran {
    int status;
    std::string out, err;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The command with args, kProbe on standard input.
Ran Durevo(const std::vector<std::string>& args)
{
    const std::string base = fs::temp_directory_path() / ("durevo-readers-run-" + std::to_string(getpid()));
    std::ofstream(base + ".in", std::ios::binary) << kProbe;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, (base + ".in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, (base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(DUREVO_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, DUREVO_BINARY, &files, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&files);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(base + ".out"), Slurp(base + ".err")};
}

// The lines "warning: TEXT" and "error: TEXT" of the command's standard error.
std::vector<Message> Messages(const std::string& err, const std::string& path)
{
    std::vector<Message> messages;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        const bool error = line.starts_with("error: ");
        EXPECT_TRUE(error || line.starts_with("warning: ")) << line;
        messages.push_back({error, Replaced(line.substr(error ? 7 : 9), path)});
    }
    return messages;
}

// durevo check's findings in text form, "PATH:LINE[ (piece N)]: ... [KIND]", as "LINE KIND".
std::vector<std::string> Findings(const std::string& out, const std::string& path)
{
    std::vector<std::string> findings;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(path) || !line.ends_with("]")) continue;
        const std::string rest = line.substr(path.size());
        const std::string number = rest[0] == ':' ? rest.substr(1, rest.find_first_not_of("0123456789", 1) - 1) : "";
        const std::size_t kind = line.rfind('[');
        findings.push_back((number.empty() ? "0" : number) + " " + line.substr(kind + 1, line.size() - kind - 2));
    }
    return findings;
}

TEST(DictReaders, AllThreeReadEveryFileAlike)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const std::string path = Path(row);

        // durevo-qt, starting with no dictionary.
        if (DictTableExists()) FreeDictTable();
        std::vector<Message> shown;
        const LoadOutcome qt = LoadDictionaries({path}, [&](const std::string& text, bool error) {
            shown.push_back({error, Replaced(text, path)});
        });
        EXPECT_EQ(qt.completed, row.completed) << "durevo-qt";
        EXPECT_EQ(shown, row.messages) << "durevo-qt";
        EXPECT_EQ(Entries(), row.entries) << "durevo-qt";
        std::string translated;
        if (!TranslateClipboardText(kProbe, &translated)) translated = kNoDictionary;
        EXPECT_EQ(translated, row.translation) << "durevo-qt";

        // The Windows program, starting with no dictionary: its boxes take code page 932.
        if (DictTableExists()) FreeDictTable();
        std::vector<Message> boxes;
        const LoadSink sink{&boxes, nullptr, nullptr, nullptr,
                            [](void* context, const char* text, LoadSeverity severity, std::size_t) {
                                static_cast<std::vector<Message>*>(context)->push_back(
                                    {severity == kLoadError, ConvertCp932ToUtf8(text).text});
                            }};
        char caption[kLoadTextSize] = "";
        const bool completed = LoadDictionaryForWindow("t", path.c_str(), &sink, caption) == kLoadCompleted;
        for (Message& m : boxes) m.text = Replaced(m.text, path);
        EXPECT_EQ(completed, row.completed) << "Windows";
        const auto windowsBoxes = kWindowsBoxes.find(row.name);
        EXPECT_EQ(boxes, windowsBoxes == kWindowsBoxes.end() ? std::vector<Message>{} : windowsBoxes->second)
            << "Windows";
        EXPECT_EQ(Entries(), row.entries) << "Windows";
        if (!TranslateClipboardText(kProbe, &translated)) translated = kNoDictionary;
        EXPECT_EQ(translated, row.translation) << "Windows";
        const std::string form = qt.form == DictTextForm::kShiftJis ? "" : qt.utf8 ? " (UTF-8)" : " (UTF-16)";
        if (row.completed) {
            EXPECT_EQ(std::string(caption), "Plimo for Windows - t" + form) << "Windows";
        }

        const Ran translate =
            Durevo({"translate", "--dict-encoding", "auto", "--text-encoding", "utf-8", "--dict", path});
        EXPECT_EQ(translate.status, row.completed ? 0 : 1) << "durevo translate";
        EXPECT_EQ(Messages(translate.err, path), row.messages) << "durevo translate";
        EXPECT_EQ(translate.status == 0 ? translate.out : kNoDictionary, row.translation) << "durevo translate";

        const Ran check = Durevo({"check", "--encoding", "auto", "--dict", path});
        EXPECT_EQ(Messages(check.err, path), row.messages) << "durevo check";
        EXPECT_EQ(Findings(check.out, path), row.check) << "durevo check:\n" << check.out;
        const std::string pairs = "Summary: " + std::to_string(row.entries) + (row.entries == 1 ? " pair" : " pairs");
        EXPECT_NE(check.out.find(pairs), std::string::npos) << "durevo check:\n" << check.out;
        EXPECT_EQ(check.status, row.messages.empty() && row.check.empty() ? 0 : 1) << "durevo check";
    }
}

// The encoding given instead of found: a mark is read as a mark.
TEST(DictReaders, GivenEncodingReadsTheMarkedFiles)
{
    for (const auto& [row, encoding] : {std::pair{&kRows[2], "utf-8"}, {&kRows[4], "utf-16"}, {&kRows[5], "utf-16"}}) {
        SCOPED_TRACE(row->name);
        const std::string path = Path(*row);
        const Ran translate =
            Durevo({"translate", "--dict-encoding", encoding, "--text-encoding", "utf-8", "--dict", path});
        EXPECT_EQ(translate.status, 0) << translate.err;
        EXPECT_EQ(translate.out, row->translation);
        const Ran check = Durevo({"check", "--encoding", encoding, "--dict", path});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
    }
    // UTF-16 given, a file without its mark: nothing is loaded.
    const std::string path = Path(kRows[0]);
    const Ran translate =
        Durevo({"translate", "--dict-encoding", "utf-16", "--text-encoding", "utf-8", "--dict", path});
    EXPECT_EQ(translate.status, 1);
    EXPECT_EQ(Replaced(translate.err, path), "error: F: line 1: no UTF-16 byte-order mark at its start\n");
}

// A FIFO as durevo-qt's dictionary (a remembered path, say) is refused at
// once, never waited on; the dictionary in use stays. The command reads a
// FIFO named on its command line, and says that nothing came from it.
TEST(DictReaders, AFifoNeverHoldsTheWindow)
{
    const std::string fifo = fs::temp_directory_path() / ("durevo-readers-" + std::to_string(getpid()) + ".fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<Message> shown;
    const auto keep = [&](const std::string& text, bool error) { shown.push_back({error, Replaced(text, fifo)}); };
    ASSERT_TRUE(LoadDictionaries({Path(kRows[0])}, keep).completed);
    shown.clear();
    const LoadOutcome qt = LoadDictionaries({fifo}, keep);
    EXPECT_FALSE(qt.completed);
    EXPECT_EQ(shown, (std::vector<Message>{{true, "F: a FIFO, not a dictionary file: it is not read"}}));
    std::string translated;
    ASSERT_TRUE(TranslateClipboardText(kProbe, &translated));
    EXPECT_EQ(translated, kRows[0].translation);

    const Ran translate = Durevo({"translate", "--dict-encoding", "auto", "--text-encoding", "utf-8", "--dict", fifo});
    EXPECT_EQ(translate.status, 1);
    EXPECT_EQ(Replaced(translate.err, fifo),
              "error: F: a FIFO, and nothing came from it: no program was writing to it\n");
    unlink(fifo.c_str());
}
}  // namespace

namespace {
// durevo-qt shows a load's messages in one box: several are counted and
// listed, a long list cut with how many more there are.
TEST(DictReaders, OneBoxListsTheLoadsMessages)
{
    std::string file = "辞書 dictionary\n";
    for (int i = 0; i < 32; ++i) file += " \n";
    const fs::path path = fs::temp_directory_path() / ("durevo-readers-box-" + std::to_string(getpid()) + ".dic");
    std::ofstream(path, std::ios::binary) << file;
    std::vector<std::string> messages;
    EXPECT_TRUE(LoadDictionaries({path.string()}, [&](const std::string& text, bool) {
                    messages.push_back(Replaced(text, path.string()));
                }).completed);
    ASSERT_EQ(messages.size(), 32u);
    const std::string en = LoadMessagesText(messages, false);
    EXPECT_TRUE(en.starts_with("32 messages while loading the dictionary:\nF: line 2: no search string\nF: line 3: "))
        << en;
    EXPECT_TRUE(en.ends_with("F: line 31: no search string\nand 2 more")) << en;
    EXPECT_TRUE(LoadMessagesText(messages, true).starts_with("辞書の読み込みで 32 件のメッセージがあります:\n"));
    EXPECT_TRUE(LoadMessagesText(messages, true).ends_with("\nほか 2 件"));
    EXPECT_EQ(LoadMessagesText({messages[0]}, false), "F: line 2: no search string");
    fs::remove(path);
}
}  // namespace
