// durevo translate end to end: the built command run on fixture files, with
// its standard output bytes, standard error lines and exit status checked.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core/message_bytes.h"
#include "tests/support/bytes.h"

#if defined(__has_feature)
// Clang reports the address sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__.
// Durevo looks at both macros, so this one only has to cover the first. The outer test comes first
// because a preprocessor without __has_feature could not parse the call.
#define DUREVO_HAS_ASAN __has_feature(address_sanitizer)
#else
#define DUREVO_HAS_ASAN 0
#endif

namespace {
namespace fs = std::filesystem;

const std::string kUsageLine =
    "usage: durevo translate --dict FILE [--dict FILE]... [--encoding cp932|utf-8] [--dict-encoding "
    "cp932|utf-8|utf-16|auto] "
    "[--text-encoding cp932|utf-8] [--messages locale|cp932] [--limit BYTES] [INPUT]\n";

// The loader's messages as a UTF-8 locale shows them.
// 検索文字列が存在しません in UTF-8.
const std::string kNoSearchUtf8 =
    ": \xE6\xA4\x9C\xE7\xB4\xA2\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97\xE3\x81\x8C\xE5\xAD\x98\xE5\x9C\xA8\xE3\x81\x97"
    "\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93";
// 辞書ファイルをオープンできません in UTF-8.
const std::string kCannotOpenUtf8 =
    ": \xE8\xBE\x9E\xE6\x9B\xB8\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x82\x92\xE3\x82\xAA\xE3\x83\xBC"
    "\xE3\x83\x97\xE3\x83\xB3\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93";

// The system's reason after the loader's text, as strerror gives it in the C
// locale of messages.
const std::string kMissing = " (No such file or directory)";

// The locale the command runs in: a Japanese UTF-8 terminal unless a test
// says otherwise, so the loader's messages are its own Japanese texts.
std::string ChildLocale = "ja_JP.UTF-8";
// Where the child finds its locales, when not in the system's place.
std::string ChildLocPath;
const std::string kFixtures = DUREVO_FIXTURES;

// What one run left behind. Both streams are kept as raw bytes, since the output may be Shift-JIS
// and the messages UTF-8 in the same run.
struct Outcome {
    // The exit status, or -1 when the process did not end by exiting, for example when a signal
    // stopped it. No test expects -1, so such an end fails the status check.
    int status;
    std::string out;
    std::string err;
};

// The folder the command runs in: the fixtures are copied there so that the
// paths on its command line are short and relative, as a user types them.
std::string WorkDir()
{
    // The lambda runs on the first call only, so all runs of the process share one folder, and a
    // file written by one test is still there for the next.
    static const std::string dir = [] {
        const fs::path d = support::TempFolder();
        // The iterator does not go into subfolders and copy_file throws on one, so the fixtures
        // have to be plain files side by side. A file of the same name already in the folder is
        // replaced instead of raising an error.
        for (const auto& f : fs::directory_iterator(kFixtures))
            fs::copy_file(f.path(), d / f.path().filename(), fs::copy_options::overwrite_existing);
        return d.string();
    }();
    return dir;
}

// Writes the bytes exactly, any 0x00 among them included, over an earlier file of that name. The
// stream is a temporary that closes at the end of its statement, so the file is complete before
// the name is returned. Returning the bare name lets a call stand directly in an argument list:
// the command runs inside the folder.
std::string WriteWorkFile(const std::string& name, const std::string& bytes)
{
    std::ofstream(WorkDir() + "/" + name, std::ios::binary) << bytes;
    return name;
}

// Runs durevo with args in the work folder, standard input from stdinFile
// (a name in the work folder, or /dev/null).
// A memory cap (bytes of address space) makes a run fail that asks for far
// more than its text needs; the sanitizer build reserves too much to take one.
Outcome Durevo(const std::vector<std::string>& args, const std::string& stdinFile = "/dev/null", rlim_t memoryCap = 0)
{
    const std::string outPath = WorkDir() + "/.stdout", errPath = WorkDir() + "/.stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(WorkDir().c_str()) != 0) _exit(127);
        setenv("LC_ALL", ChildLocale.c_str(), 1);
        if (!ChildLocPath.empty()) setenv("LOCPATH", ChildLocPath.c_str(), 1);
#if !defined(__SANITIZE_ADDRESS__) && !DUREVO_HAS_ASAN
        const rlimit cap{memoryCap, memoryCap};
        if (memoryCap != 0 && setrlimit(RLIMIT_AS, &cap) != 0) _exit(127);
#else
        (void)memoryCap;
#endif
        const int in = open(stdinFile.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(DUREVO_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(DUREVO_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, support::ReadFile(outPath), support::ReadFile(errPath)};
}

// All three results are checked with EXPECT, so one wrong run reports its status, output and
// messages together, and the test goes on to its next run.
void ExpectRun(const std::string& name, const Outcome& got, int status, const std::string& out, const std::string& err)
{
    EXPECT_EQ(got.status, status) << name << "\nstderr: " << got.err;
    // Above 64 bytes on either side, only the length and a yes or no are reported. A wrong
    // 63,999-byte result would otherwise fill the log with both texts.
    if (out.size() > 64 || got.out.size() > 64) {
        EXPECT_EQ(got.out.size(), out.size()) << name << ": standard output length";
        EXPECT_TRUE(got.out == out) << name << ": standard output differs";
    } else {
        EXPECT_BYTES(name + ": standard output", got.out, out);
    }
    EXPECT_BYTES(name + ": standard error", got.err, err);
}

// "dictionary translation, A B": the fixture glossary applied to the fixture text.
const std::string kTranslated = "dictionary translation, A B\n";

TEST(DurevoTranslate, TranslatesAFile)
{
    ExpectRun("file", Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "text.txt"}), 0,
              kTranslated, "");
    ExpectRun("options after the input",
              Durevo({"translate", "text.txt", "--encoding", "cp932", "--dict", "glossary.dic"}), 0, kTranslated, "");
    ExpectRun("standard input", Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic"}, "text.txt"), 0,
              kTranslated, "");
    ExpectRun("- is standard input",
              Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "-"}, "text.txt"), 0, kTranslated,
              "");
    ExpectRun("--name=VALUE", Durevo({"translate", "--dict=glossary.dic", "--encoding=cp932", "text.txt"}), 0,
              kTranslated, "");
    ExpectRun("the dictionary from standard input",
              Durevo({"translate", "--encoding", "cp932", "--dict", "-", "text.txt"}, "glossary.dic"), 0, kTranslated,
              "");
    ExpectRun("empty input", Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic"}), 0, "", "");
    const std::string withNul = WriteWorkFile("nul.txt", std::string("a b\0a b", 7));
    ExpectRun("a 0x00 ends the text", Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", withNul}),
              0, "A B", "");
    ExpectRun("a 0x00 first: empty text",
              Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic"},
                     WriteWorkFile("nul0.txt", std::string("\0a b", 4))),
              0, "", "");
}

TEST(DurevoTranslate, LoaderMessages)
{
    // The messages are converted for the UTF-8 terminal; the text stays Shift-JIS.
    ExpectRun("missing dictionary", Durevo({"translate", "--encoding", "cp932", "--dict", "missing.dic", "text.txt"}),
              1, "", "error: missing.dic" + kCannotOpenUtf8 + kMissing + "\n");
    ExpectRun("a directory as dictionary", Durevo({"translate", "--encoding", "cp932", "--dict", ".", "text.txt"}), 1,
              "", "error: ." + kCannotOpenUtf8 + " (Is a directory)\n");
    ExpectRun("an empty path is a file that cannot be opened",
              Durevo({"translate", "--encoding", "cp932", "--dict", "", "text.txt"}), 1, "",
              "error: " + kCannotOpenUtf8 + kMissing + "\n");
    ExpectRun("the path as given",
              Durevo({"translate", "--encoding", "cp932", "--dict", "./sub/../missing.dic", "text.txt"}), 1, "",
              "error: ./sub/../missing.dic" + kCannotOpenUtf8 + kMissing + "\n");
    ExpectRun("a bad line warns and goes on",
              Durevo({"translate", "--encoding", "cp932", "--dict", "bad_line.dic", "text.txt"}), 0,
              "dictionary\x82\xF0translation, a b\n", "warning: bad_line.dic 2" + kNoSearchUtf8 + "\n");
    // For scripts that compare the bytes.
    ExpectRun("--messages cp932",
              Durevo({"translate", "--encoding", "cp932", "--messages", "cp932", "--dict", "missing.dic", "text.txt"}),
              1, "", "error: missing.dic" + kCannotOpen + "\n");
    ExpectRun("--messages cp932 with a warning",
              Durevo({"translate", "--encoding", "cp932", "--dict", "bad_line.dic", "--messages=cp932", "text.txt"}), 0,
              "dictionary\x82\xF0translation, a b\n", "warning: bad_line.dic 2" + kNoSearch + "\n");
    // The system's reason, as strerror gives it in the C locale.
    ExpectRun("missing input", Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "no-input.txt"}),
              1, "", "error: no-input.txt: cannot read: No such file or directory\n");
    ExpectRun("a folder as input", Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "."}), 1, "",
              "error: .: cannot read: Is a directory\n");
}

TEST(DurevoTranslate, SpecialFilesAsDictionary)
{
    // A FIFO named on the command line is read, and never waited on: with no
    // program writing to it, nothing comes, and that is an error.
    const std::string fifo = "dict.fifo";
    unlink((WorkDir() + "/" + fifo).c_str());
    ASSERT_EQ(mkfifo((WorkDir() + "/" + fifo).c_str(), 0600), 0);
    ChildLocale = "C.UTF-8";
    ExpectRun("a FIFO with no writer", Durevo({"translate", "--dict", fifo, "text.txt"}), 1, "",
              "error: dict.fifo: a FIFO, and nothing came from it: no program was writing to it\n");
    ExpectRun("trace, a FIFO with no writer", Durevo({"trace", "--dict", fifo, "text.txt"}), 1, "",
              "error: dict.fifo: a FIFO, and nothing came from it: no program was writing to it\n");
    ExpectRun("a device", Durevo({"translate", "--dict", "/dev/zero", "text.txt"}), 1, "",
              "error: /dev/zero: a device, not a dictionary file: it is not read\n");
    ChildLocale = "ja_JP.UTF-8";
    ExpectRun("a device, on a Japanese locale", Durevo({"translate", "--dict", "/dev/zero", "text.txt"}), 1, "",
              "error: /dev/zero: 装置で、辞書ファイルではありません: 読み込みません\n");
    ExpectRun("--dict - from a device that gave nothing", Durevo({"translate", "--dict", "-", "text.txt"}), 1, "",
              "error: standard input: nothing came from it: no dictionary was read\n");
    // An empty file is an empty dictionary, from standard input too.
    ExpectRun(
        "--dict - from an empty file",
        Durevo({"translate", "--text-encoding", "cp932", "--dict", "-", "text.txt"}, WriteWorkFile("empty.dic", "")), 0,
        support::ReadFile(WorkDir() + "/text.txt"), "");
}

TEST(DurevoTranslate, Limit)
{
    // 70,000 bytes: one pair per 10 that doubles them, so the result is far
    // longer than the clipboard's buffer.
    std::string text;
    for (int i = 0; i < 7000; ++i) text += "a b-------";
    std::string whole;
    for (int i = 0; i < 7000; ++i) whole += "A B-------";
    const std::string longText = WriteWorkFile("long.txt", text);
    ExpectRun("no limit: the whole text",
              Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", longText}), 0, whole, "");
    ExpectRun("--limit 64000: 63,999 bytes",
              Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "--limit", "64000", longText}), 0,
              whole.substr(0, 63999), "");
    // A replacement that would not fit whole at the limit is not written.
    const std::string edge = WriteWorkFile("edge.txt", std::string(63997, '-') + "a b");
    ExpectRun("--limit 64000: a replacement at the limit",
              Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "--limit", "64000", edge}), 0,
              std::string(63997, '-'), "");
    ExpectRun("--limit 1: nothing",
              Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "--limit", "1", "text.txt"}), 0, "",
              "");
    ExpectRun("--limit 11: whole steps only",
              Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "--limit", "11", "text.txt"}), 0,
              "dictionary", "");
    ExpectRun("--limit 13: a step that does not fit ends the text",
              Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "--limit", "13", "text.txt"}), 0,
              "dictionary ", "");
    ExpectRun(
        "the largest --limit on a short text",
        Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", "--limit", "2147483648", "text.txt"},
               "/dev/null", rlim_t{512} << 20),
        0, kTranslated, "");
    ExpectRun("--limit with a bad dictionary still fails",
              Durevo({"translate", "--encoding", "cp932", "--dict", "missing.dic", "--limit", "64000", "text.txt"}), 1,
              "", "error: missing.dic" + kCannotOpenUtf8 + kMissing + "\n");
    // In UTF-8 a character without a Shift-JIS form counts its UTF-8 bytes
    // and is never cut.
    const std::string dashes(63995, '-');
    const std::string emoji = WriteWorkFile("emoji-edge.txt", dashes + "\xF0\x9F\x98\x80z");
    ExpectRun("--limit 64000 in UTF-8: an emoji that just fits",
              Durevo({"translate", "--text-encoding", "utf-8", "--dict", "glossary.dic", "--limit", "64000", emoji}), 0,
              dashes + "\xF0\x9F\x98\x80", "");
    const std::string emoji2 = WriteWorkFile("emoji-over.txt", dashes + "-\xF0\x9F\x98\x80");
    ExpectRun("--limit 64000 in UTF-8: an emoji that does not fit",
              Durevo({"translate", "--text-encoding", "utf-8", "--dict", "glossary.dic", "--limit", "64000", emoji2}),
              0, dashes + "-", "");
}

TEST(DurevoTranslate, ReadsOnlyWhatItUses)
{
    // The text ends at its first 0x00: /dev/zero is an empty text, at once.
    ExpectRun("/dev/zero with --limit",
              Durevo({"translate", "--dict", "glossary.dic", "--limit", "64000", "/dev/zero"}), 0, "", "");
    ExpectRun("/dev/zero as standard input", Durevo({"trace", "--dict", "glossary.dic"}, "/dev/zero"), 0,
              "0 replacements; the output:\n", "");
    // With --limit the input is read only as far as the limit needs: a pipe
    // that holds 100 KB and never ends still gives the limited text.
    const std::string fifo = WorkDir() + "/endless.fifo";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int writer = open(fifo.c_str(), O_RDWR);  // kept open: the pipe never ends
    ASSERT_GE(writer, 0);
    ASSERT_GE(fcntl(writer, F_SETPIPE_SZ, 1 << 20), 100000);
    const std::string text(100000, 'x');
    ASSERT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ExpectRun("--limit on a pipe that does not end",
              Durevo({"translate", "--dict", "glossary.dic", "--limit", "64000"}, fifo), 0, std::string(63999, 'x'),
              "");
    close(writer);
}

TEST(DurevoTranslate, TraceOfALongText)
{
    // 3.3 MB: the trace keeps its translated text in a temporary file and
    // shows it in pieces; one piece ends between the two bytes of あ.
    std::string text;
    for (int i = 0; i < 1100000; ++i)
        text +=
            "\x82\xA0"
            "a";
    const std::string name = WriteWorkFile("long-trace.txt", text);
    const Outcome translated = Durevo({"translate", "--text-encoding", "cp932", "--dict", "glossary.dic", name});
    ASSERT_EQ(translated.status, 0);
    std::string shown;
    for (std::size_t at = 0; at < translated.out.size(); ++at) {
        if (translated.out.compare(at, 2, "\x82\xA0") == 0) {
            shown += "\xE3\x81\x82";
            ++at;
        } else {
            shown += translated.out[at];
        }
    }
    const Outcome trace = Durevo({"trace", "--text-encoding", "cp932", "--dict", "glossary.dic", name});
    ASSERT_EQ(trace.status, 0) << trace.err;
    const std::string head = "replacements; the output:\n";
    const std::size_t at = trace.out.find(head);
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(trace.out.substr(at + head.size()) == shown + "\n") << "the trace's text differs";
}

TEST(DurevoTranslate, LongDictionaryLinesWarn)
{
    // Line 2 is read as two pieces: its tail "ppppppp" is a rule of its own.
    const std::string longLine = std::string(1030, 'p') + " Q\n";
    const std::string dict = WriteWorkFile("long.dic", "short S\n" + longLine + "z Z\n" + longLine);
    const std::string warning2 =
        "warning: long.dic: line 2 is longer than 1023 bytes: it was read as 2 pieces, each taken as a line of its own "
        "(durevo check --dict long.dic shows them)\n";
    const std::string warning4 =
        "warning: long.dic: line 4 is longer than 1023 bytes: it was read as 2 pieces, each taken as a line of its own "
        "(durevo check --dict long.dic shows them)\n";
    const std::string text = WriteWorkFile("long.txt", "ppppppp z short");
    ExpectRun("translate", Durevo({"translate", "--dict", dict, text}), 0, "Q Z S", warning2 + warning4);
    const Outcome trace = Durevo({"trace", "--dict", dict, text});
    EXPECT_EQ(trace.status, 0);
    EXPECT_BYTES("trace warns the same", trace.err, warning2 + warning4);
    // A line of a megabyte is one warning, however many pieces it makes.
    std::string huge(1 << 20, 'a');
    huge[100] = ' ';
    ExpectRun(
        "a 1 MB line", Durevo({"translate", "--dict", WriteWorkFile("huge.dic", "x X\n" + huge + "\n"), text}), 0,
        "ppppppp z short",
        "warning: huge.dic: line 2 is longer than 1023 bytes: it was read as 1026 pieces, each taken as a line of "
        "its own (durevo check --dict huge.dic shows them)\n");
    ExpectRun("from standard input",
              Durevo({"translate", "--dict", "-", text}, WriteWorkFile("long-in.dic", "z Z\n" + longLine)), 0,
              "Q Z short",
              "warning: standard input: line 2 is longer than 1023 bytes: it was read as 2 pieces, each taken as a "
              "line of its own (durevo check --dict - shows them)\n");
}

TEST(DurevoTranslate, Utf8)
{
    const std::string noSearchUtf8 = kNoSearchUtf8;
    ExpectRun("round trip", Durevo({"translate", "--encoding", "utf-8", "--dict", "utf8.dic", "utf8.txt"}), 0,
              "dictionary translation\n", "warning: utf8.dic 2" + noSearchUtf8 + "\n");
    // 辞書と: the unmatched と comes back as UTF-8.
    ExpectRun("untranslated text comes back as UTF-8",
              Durevo({"translate", "--encoding", "utf-8", "--dict", "utf8.dic"},
                     WriteWorkFile("utf8-to.txt", "\xE8\xBE\x9E\xE6\x9B\xB8\xE3\x81\xA8")),
              0, "dictionary\xE3\x81\xA8", "warning: utf8.dic 2" + noSearchUtf8 + "\n");
    ExpectRun("missing dictionary", Durevo({"translate", "--encoding", "utf-8", "--dict", "missing.dic", "utf8.txt"}),
              1, "", "error: missing.dic" + kCannotOpenUtf8 + kMissing + "\n");
    // Characters with no Shift-JIS form pass through, at their place.
    ExpectRun("input without a CP932 form passes through",
              Durevo({"translate", "--encoding", "utf-8", "--dict", "utf8.dic", "no_cp932.txt"}), 0,
              "dictionary\xC3\xA9\n", "warning: utf8.dic 2" + noSearchUtf8 + "\n");
    // The yen sign has no CP932 form: it is kept, and never taken for a backslash.
    ExpectRun("a yen sign in the input",
              Durevo({"translate", "--encoding", "utf-8", "--dict", WriteWorkFile("bs.dic", "/\\\\/BS/\n"),
                      WriteWorkFile("yen.txt", "100\xC2\xA5 \\")}),
              0, "100\xC2\xA5 BS", "");
    ExpectRun("emoji, Hangul and a combining mark",
              Durevo({"translate", "--encoding", "utf-8", "--dict", "utf8.dic"},
                     WriteWorkFile("mixed.txt", "\xF0\x9F\x98\x80\xE8\xBE\x9E\xE6\x9B\xB8\xED\x95\x9C e\xCC\x81")),
              0,
              "\xF0\x9F\x98\x80"
              "dictionary\xED\x95\x9C e\xCC\x81",
              "warning: utf8.dic 2" + noSearchUtf8 + "\n");
    // A search string with a character Shift-JIS lacks can never match: a
    // warning that names the line, and the rest loads. In a replacement the
    // character is written as it is. For Shift-JIS text neither can be, and
    // the file is refused. In English, on a locale that is not Japanese.
    ChildLocale = "C.UTF-8";
    const std::string noForm =
        "warning: no_cp932.dic: line 2: the search string holds U+00E9, which Shift-JIS lacks: "
        "it can never match\n";
    ExpectRun("a search string without a CP932 form",
              Durevo({"translate", "--encoding", "utf-8", "--dict", "no_cp932.dic", "utf8.txt"}), 0,
              "\xE8\xBE\x9E\xE6\x9B\xB8\xE3\x82\x92\xE7\xBF\xBB\xE8\xA8\xB3\n", noForm);
    ExpectRun("standard input, a search string without a CP932 form",
              Durevo({"translate", "--encoding", "utf-8", "--dict", "no_cp932.dic"}, "no_cp932.txt"), 0,
              "\xE8\xBE\x9E\xE6\x9B\xB8\xC3\xA9\n", noForm);
    const std::string cafe = WriteWorkFile("cafe.dic",
                                           "cafe caf\xC3\xA9\n\xE3\x83\xA6\xE3\x83\xBC\xE3\x83\xAD "
                                           "\xE2\x82\xAC\\t\xF0\x9F\x98\x80\n");
    ExpectRun(
        "replacements with characters Shift-JIS lacks",
        Durevo({"translate", "--dict", cafe}, WriteWorkFile("cafe.txt", "cafe \xE3\x83\xA6\xE3\x83\xBC\xE3\x83\xAD")),
        0, "caf\xC3\xA9 \xE2\x82\xAC\t\xF0\x9F\x98\x80", "");
    ExpectRun("the same for Shift-JIS text",
              Durevo({"translate", "--text-encoding", "cp932", "--dict", cafe}, "text.txt"), 1, "",
              "error: cafe.dic: line 1: no Shift-JIS form for U+00E9 at byte 8\n");
    ExpectRun("an overline in a search string",
              Durevo({"translate", "--encoding", "utf-8", "--dict", WriteWorkFile("overline.dic", "a\xE2\x80\xBE b\n"),
                      WriteWorkFile("overline.txt", "a\xE2\x80\xBE")}),
              0, "a\xE2\x80\xBE",
              "warning: overline.dic: line 1: the search string holds U+203E, which Shift-JIS lacks: it can never "
              "match\n");
    const std::string latin1 = WriteWorkFile("latin1.dic", "caf\xE9 x\n");
    ExpectRun("a dictionary that is not UTF-8",
              Durevo({"translate", "--dict-encoding", "utf-8", "--dict", latin1, "utf8.txt"}), 1, "",
              "error: latin1.dic: line 1: not valid UTF-8 at byte 3\n");
    ExpectRun("a dictionary that is neither",
              Durevo({"translate", "--dict", WriteWorkFile("neither.dic", "a b\n\xE8\xBE\x9E\xE6\x9B\xB8 \xE9\n"),
                      "utf8.txt"}),
              1, "", "error: neither.dic: line 2: neither Shift-JIS nor UTF-8: not valid UTF-8 at byte 11\n");
    ExpectRun("Latin-1 is neither", Durevo({"translate", "--dict", latin1, "utf8.txt"}), 1, "",
              "error: latin1.dic: line 1: neither Shift-JIS nor UTF-8: not valid Shift-JIS at byte 3\n");
    ChildLocale = "ja_JP.UTF-8";
    // An escape can give a lone lead byte, which has no UTF-8 form: nothing is written.
    ExpectRun("output without a UTF-8 form",
              Durevo({"translate", "--encoding", "utf-8", "--dict", WriteWorkFile("lead.dic", "a \\202\n"),
                      WriteWorkFile("xa.txt", "xa")}),
              1, "", "error: output: not valid Shift-JIS at byte 1\n");
    ExpectRun(
        "invalid UTF-8 in the input",
        Durevo({"translate", "--encoding", "utf-8", "--dict", "utf8.dic"}, WriteWorkFile("bad-utf8.txt", "ab\xFF")), 1,
        "", "warning: utf8.dic 2" + noSearchUtf8 + "\nerror: standard input: not valid UTF-8 at byte 2\n");
}

TEST(DurevoTranslate, DictionaryAndTextEncodingsApart)
{
    // A Shift-JIS dictionary, the format's own, and text typed at a UTF-8 terminal.
    ExpectRun("--text-encoding utf-8 with a Shift-JIS dictionary",
              Durevo({"translate", "--text-encoding", "utf-8", "--dict", "glossary.dic"},
                     WriteWorkFile("typed.txt", "\xE8\xBE\x9E\xE6\x9B\xB8 caf\xC3\xA9 a b")),
              0, "dictionary caf\xC3\xA9 A B", "");
    // The other way round: a UTF-8 dictionary for Shift-JIS text.
    ExpectRun("--dict-encoding utf-8 with Shift-JIS text",
              Durevo({"translate", "--dict-encoding", "utf-8", "--text-encoding", "cp932", "--dict", "utf8.dic"},
                     WriteWorkFile("sjis.txt", "\x8E\xAB\x8F\x91")),
              0, "dictionary", "warning: utf8.dic 2" + kNoSearchUtf8 + "\n");
    // The one-sided options win over --encoding, whichever comes first.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--encoding", "utf-8", "--dict-encoding", "cp932"},
          std::vector<std::string>{"--dict-encoding", "cp932", "--encoding", "utf-8"}}) {
        std::vector<std::string> all = {"translate", "--dict", "glossary.dic"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(WriteWorkFile("typed2.txt", "\xE8\xBE\x9E\xE6\x9B\xB8 \xF0\x9F\x98\x80"));
        ExpectRun("--dict-encoding over --encoding", Durevo(all), 0, "dictionary \xF0\x9F\x98\x80", "");
    }
}

TEST(DurevoTranslate, UsageAndHelp)
{
    const std::vector<std::vector<std::string>> usageErrors = {
        {"translate"},
        {"translate", "text.txt"},
        {"translate", "--dict"},
        {"translate", "--dict", "glossary.dic", "--limit", "0", "text.txt"},
        {"translate", "--dict", "glossary.dic", "--limit", "-5", "text.txt"},
        {"translate", "--dict", "glossary.dic", "--limit", "12x", "text.txt"},
        {"translate", "--dict", "glossary.dic", "--limit", "99999999999999999999", "text.txt"},
        {"translate", "--dict", "glossary.dic", "--encoding", "latin1", "text.txt"},
        {"translate", "--dict", "glossary.dic", "--text-encoding", "latin1", "text.txt"},
        // auto and utf-16 are a dictionary's alone.
        {"translate", "--dict", "glossary.dic", "--encoding", "auto", "text.txt"},
        {"translate", "--dict", "glossary.dic", "--text-encoding", "utf-16", "text.txt"},
        {"translate", "--dict", "glossary.dic", "--dict-encoding", "latin1", "text.txt"},
        {"translate", "--dict", "glossary.dic", "--messages", "utf-8", "text.txt"},
        {"translate", "--dict", "glossary.dic", "--verbose", "text.txt"},
        {"translate", "--dict", "glossary.dic", "text.txt", "text.txt"},
        {"translate", "--dict=glossary.dic", "--help=yes", "text.txt"},
        {"translate", "--dict", "-"},
        {"translate", "--dict", "-", "-"},
    };
    for (const auto& args : usageErrors) {
        std::string name;
        for (const std::string& a : args) name += " " + a;
        const Outcome r = Durevo(args);
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_BYTES(name + ": nothing on standard output", r.out, "");
        EXPECT_NE(r.err.find(kUsageLine), std::string::npos) << name << ": usage line in\n" << r.err;
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"translate", "--help"}, {"--help"}, {"translate", "--dict", "x", "--help"}}) {
        const Outcome r = Durevo(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_BYTES("help: nothing on standard error", r.err, "");
        for (const char* word : {"translate", "--dict", "--encoding", "--dict-encoding", "--text-encoding",
                                 "--messages", "--limit", "INPUT"})
            EXPECT_NE(r.out.find(word), std::string::npos) << "help mentions " << word;
    }
    const Outcome r = Durevo({"translate", "--help"});
    for (const char* word :
         {"utf-8", "cp932", "64000", "standard input", "0x00", "warning: TEXT", "error: TEXT", "Exit status",
          "not valid UTF-8 at byte", "no Shift-JIS form for", "line L", "auto", "locale"})
        EXPECT_NE(r.out.find(word), std::string::npos) << "translate --help describes " << word;
}
}  // namespace

namespace {
// With no option the command speaks the locale: UTF-8 text on a UTF-8 locale
// and in C, the dictionary's encoding found, messages in English unless the
// locale is Japanese; and a hint when the text is in the other encoding.
TEST(DurevoTranslate, FollowsTheLocale)
{
    const std::string jishoUtf8 = "\xE8\xBE\x9E\xE6\x9B\xB8";  // 辞書
    const std::string typed = WriteWorkFile("typed-locale.txt", jishoUtf8 + " a b");
    const std::string sjisText = WriteWorkFile("sjis-locale.txt", "\x8E\xAB\x8F\x91");
    struct Case {
        const char* locale;
        bool japanese;
    };
    for (const Case c :
         {Case{"C", false}, Case{"C.UTF-8", false}, Case{"en_US.UTF-8", false}, Case{"ja_JP.UTF-8", true}}) {
        SCOPED_TRACE(c.locale);
        ChildLocale = c.locale;
        // A Shift-JIS dictionary and a UTF-8 one, both found.
        ExpectRun("UTF-8 text", Durevo({"translate", "--dict", "glossary.dic", typed}), 0, "dictionary A B", "");
        ExpectRun("a UTF-8 dictionary", Durevo({"translate", "--dict", "utf8.dic"}, typed), 0, "dictionary a b",
                  c.japanese ? "warning: utf8.dic 2" + kNoSearchUtf8 + "\n"
                             : "warning: utf8.dic: line 2: no search string\n");
        ExpectRun("a missing dictionary", Durevo({"translate", "--dict", "missing.dic", typed}), 1, "",
                  c.japanese ? "error: missing.dic" + kCannotOpenUtf8 + kMissing + "\n"
                             : "error: missing.dic: cannot open the dictionary: No such file or directory\n");
        ExpectRun("Shift-JIS text on a UTF-8 terminal", Durevo({"translate", "--dict", "glossary.dic", sjisText}), 1,
                  "",
                  "error: sjis-locale.txt: not valid UTF-8 at byte 0\n"
                  "hint: sjis-locale.txt looks like Shift-JIS: give --text-encoding cp932\n");
        // --encoding cp932 is the bytes of old, with a word when the text is UTF-8.
        ExpectRun("--encoding cp932", Durevo({"translate", "--encoding", "cp932", "--dict", "glossary.dic", sjisText}),
                  0, "dictionary", "");
        ExpectRun("UTF-8 text given as Shift-JIS",
                  Durevo({"translate", "--text-encoding", "cp932", "--dict", "glossary.dic", typed}), 0,
                  jishoUtf8 + " A B",
                  "warning: typed-locale.txt looks like UTF-8, not Shift-JIS: give --text-encoding utf-8\n");
    }
    ChildLocale = "ja_JP.UTF-8";
}

// On a Shift-JIS locale the text is Shift-JIS, and the loader's messages its
// own bytes. The locale is made for the test (glibc warns that Shift-JIS is
// not ASCII-compatible, and makes it all the same).
TEST(DurevoTranslate, ShiftJisLocale)
{
    const std::string dir = support::TempFolder();
    const std::string make = "localedef -f SHIFT_JIS -i ja_JP '" + dir + "/ja_JP.SJIS' >/dev/null 2>&1";
    // It exits with 1 for the warning; what counts is the locale it leaves.
    [[maybe_unused]] const int status = std::system(make.c_str());
    if (!fs::exists(dir + "/ja_JP.SJIS")) GTEST_SKIP() << "localedef made no locale";
    ChildLocale = "ja_JP.SJIS";
    ChildLocPath = dir;
    ExpectRun("Shift-JIS text",
              Durevo({"translate", "--dict", "glossary.dic"}, WriteWorkFile("sjis-l.txt", "\x8E\xAB\x8F\x91")), 0,
              "dictionary", "");
    ExpectRun("the loader's bytes", Durevo({"translate", "--dict", "bad_line.dic", "text.txt"}), 0,
              "dictionary\x82\xF0translation, a b\n", "warning: bad_line.dic 2" + kNoSearch + "\n");
    ExpectRun("UTF-8 text on a Shift-JIS terminal",
              Durevo({"translate", "--dict", "glossary.dic"}, WriteWorkFile("utf8-l.txt", "\xE8\xBE\x9E\xE6\x9B\xB8")),
              0, "\xE8\xBE\x9E\xE6\x9B\xB8",
              "warning: standard input looks like UTF-8, not Shift-JIS: give --text-encoding utf-8\n");
    ChildLocale = "ja_JP.UTF-8";
    ChildLocPath.clear();
}
}  // namespace

namespace {
// --dict more than once: the files in order into one dictionary, the earlier
// winning a search string two hold; each file read as it is (here Shift-JIS
// and UTF-8, found), each message naming its own file, and any file that
// cannot be read the command's end.
TEST(DurevoTranslate, SeveralDictionariesInOrder)
{
    ChildLocale = "C.UTF-8";
    const std::string first = WriteWorkFile("first.dic", "ab A\ncd C\n");
    const std::string second = WriteWorkFile("second.dic", "ab B\n \nef \xC3\x89\n");  // ef -> É, UTF-8
    const std::string text = WriteWorkFile("several.txt", "ab cd ef");
    const std::string noSearch = "warning: second.dic: line 2: no search string\n";
    ExpectRun("the earlier file wins", Durevo({"translate", "--dict", first, "--dict", second, text}), 0,
              "A C \xC3\x89", noSearch);
    ExpectRun("in the other order", Durevo({"translate", "--dict", second, "--dict=" + first, text}), 0, "B C \xC3\x89",
              noSearch);
    ExpectRun("one of them from standard input", Durevo({"translate", "--dict", second, "--dict", "-", text}, first), 0,
              "B C \xC3\x89", noSearch);
    ExpectRun("a later file that does not open", Durevo({"translate", "--dict", first, "--dict", "missing.dic", text}),
              1, "", "error: missing.dic: cannot open the dictionary: No such file or directory\n");
    const Outcome twice = Durevo({"translate", "--dict", "-", "--dict", "-", text});
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("--dict - reads standard input, which can be read once"), std::string::npos) << twice.err;
    ChildLocale = "ja_JP.UTF-8";
}
}  // namespace
