// The windowed translation of durevo translate and durevo trace against the
// whole text translated at once, cut at every place near a window's edge;
// and the command in this process with each allocation refused in turn.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/dict_table.h"
#include "core/memory.h"
#include "core/scan.h"
#include "tests/support/bytes.h"
#include "tools/stream_translate.h"
#include "tools/subcommands.h"
#include "unicode/dict_reader.h"
#include "unicode/translate_unicode.h"

// Every allocation of this program goes through the core's memory hook, so
// that a test can refuse any one of them. The sanitizers' own operator new
// comes first in their builds: there only the core's requests are refused.
#if defined(__has_feature)
#define DUREVO_HAS_ASAN __has_feature(address_sanitizer)
#else
#define DUREVO_HAS_ASAN 0
#endif
#if !defined(__SANITIZE_ADDRESS__) && !DUREVO_HAS_ASAN
void* operator new(std::size_t size)
{
    if (void* block = MemAlloc(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { MemFree(block); }
void operator delete[](void* block) noexcept { MemFree(block); }
void operator delete(void* block, std::size_t) noexcept { MemFree(block); }
void operator delete[](void* block, std::size_t) noexcept { MemFree(block); }
#endif

namespace {
void Load(const std::string& dictionary)
{
    const DictLoad load = LoadDictionaryBytes(dictionary, DictFileEncoding::kShiftJis, "test.dic", nullptr);
    ASSERT_TRUE(load.completed());
}

// A text handed over at most piece bytes a read.
struct Pieces {
    const std::string* text;
    std::size_t piece;
    std::size_t at = 0;
};

long ReadPieces(void* context, void* buffer, std::size_t size)
{
    Pieces* p = static_cast<Pieces*>(context);
    const std::size_t n = std::min({size, p->piece, p->text->size() - p->at});
    std::copy_n(p->text->data() + p->at, n, static_cast<char*>(buffer));
    p->at += n;
    return static_cast<long>(n);
}

struct Translation {
    StreamEnd end = StreamEnd::kTranslated;
    std::size_t offset = 0;
    std::string out;                  // all of it, or what came before the problem
    std::vector<std::size_t> places;  // of the replacements
    bool operator==(const Translation&) const = default;
};

Translation Streamed(const std::string& text, Encoding encoding, std::size_t limit, std::size_t window,
                     std::size_t piece)
{
    Pieces pieces{&text, piece};
    TextInput input({&pieces, ReadPieces});
    Translation t;
    const StreamSink sink{
        &t, [](void* c, const char* bytes, std::size_t n) { static_cast<Translation*>(c)->out.append(bytes, n); },
        [](void* c, std::size_t at, const DictEntry*) { static_cast<Translation*>(c)->places.push_back(at); }};
    const StreamResult r = TranslateStream(&input, encoding, limit, sink, window);
    t.end = r.end;
    t.offset = r.offset;
    return t;
}

// The whole text at once, as the clipboard translates it.
Translation Whole(const std::string& text, Encoding encoding, std::size_t limit)
{
    Translation t;
    if (encoding == Encoding::Utf8) {
        const UnicodeStepSink sink{&t.places, [](void* c, std::size_t at, std::size_t, const DictEntry*) {
                                       static_cast<std::vector<std::size_t>*>(c)->push_back(at);
                                   }};
        UnicodeTranslation r;
        EXPECT_TRUE(TranslateUtf8Text(text, &t.out, limit, &r, &sink));
        if (r.unmapped != 0) {
            t.end = StreamEnd::kUnmapped;
            t.offset = r.firstUnmapped;
        }
        return t;
    }
    ScanWithin(
        text.c_str(), limit == 0 ? static_cast<std::size_t>(-1) : limit - 1,
        [](void* c, std::size_t at, const ScanStep& step, const char* bytes, std::size_t n) {
            Translation* into = static_cast<Translation*>(c);
            if (step.entry) into->places.push_back(at);
            into->out.append(bytes, n);
        },
        &t);
    return t;
}

// A text of the pieces, chosen at random with a fixed seed.
std::string Mix(const std::vector<std::string>& pieces, std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    return text;
}

void ExpectSameAsWhole(const std::string& text, Encoding encoding, const std::vector<std::size_t>& limits)
{
    for (const std::size_t limit : limits) {
        const Translation whole = Whole(text, encoding, limit);
        // Every window from the smallest the search strings allow up to the
        // whole text puts a cut at every place of the text.
        for (std::size_t window = 1; window <= text.size() + 1; ++window) {
            for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
                Translation got = Streamed(text, encoding, limit, window, piece);
                if (whole.end == StreamEnd::kUnmapped) {
                    // Only where it stops is compared: what came before may be written.
                    ASSERT_EQ(got.end, StreamEnd::kUnmapped) << "window " << window << " limit " << limit;
                    ASSERT_EQ(got.offset, whole.offset) << "window " << window << " limit " << limit;
                    continue;
                }
                ASSERT_EQ(got.end, StreamEnd::kTranslated);
                ASSERT_TRUE(support::SameBytes("window " + std::to_string(window) + " piece " + std::to_string(piece) +
                                                   " limit " + std::to_string(limit),
                                               got.out, whole.out));
                ASSERT_EQ(got.places, whole.places) << "window " << window << " limit " << limit;
            }
        }
    }
}

// Search strings of one to six bytes that overlap, an empty replacement, and
// double-byte characters (あ 82 A0, い 82 A2, Ｂ 82 61) whose bytes are also
// single-byte characters' and lead bytes'.
const std::string kDictionary = "ab X\nabc YY\nb \"\"\nxyzxyz L\n\x82\xA0 A\n\x82\xA0\x82\xA2 AI\nzz \x82\xA0\n";

TEST(StreamTranslate, ShiftJisMatchesTheWholeText)
{
    Load(kDictionary);
    const std::vector<std::string> pieces = {"a",      "b",        "c",        "x",        "y",    "z",        "abc",
                                             "xyzxyz", "\x82\xA0", "\x82\xA2", "\x82\x82", "\x82", "\x82\x61", " "};
    for (unsigned seed = 1; seed <= 3; ++seed)
        ExpectSameAsWhole(Mix(pieces, 60, seed), Encoding::Cp932, {0, 1, 20, 57, 100000});
}

TEST(StreamTranslate, Utf8MatchesTheWholeText)
{
    Load(kDictionary);
    // あ, い, é (no Shift-JIS form), e and a combining acute, the zero width
    // joiner, an emoji, a half-width katakana (three bytes for one), a keycap.
    const std::vector<std::string> pieces = {"a",
                                             "b",
                                             "x",
                                             "z",
                                             "abc",
                                             "xyzxyz",
                                             "\xE3\x81\x82",
                                             "\xE3\x81\x84",
                                             "\xC3\xA9",
                                             "e\xCC\x81",
                                             "\xE2\x80\x8D",
                                             "\xF0\x9F\x98\x80",
                                             "\xEF\xBD\xB1",
                                             "1\xEF\xB8\x8F\xE2\x83\xA3"};
    for (unsigned seed = 1; seed <= 3; ++seed)
        ExpectSameAsWhole(Mix(pieces, 40, seed), Encoding::Utf8, {0, 1, 20, 57, 100000});
    // Joiners and marks next to characters in and out of runs: a cut is
    // clean only where each keeps its place.
    const std::vector<std::string> joined = {"a", "b", "\xE3\x81\x82", "\xE2\x80\x8D", "\xCC\x81", "\xEF\xB8\x8F"};
    for (unsigned seed = 1; seed <= 4; ++seed) ExpectSameAsWhole(Mix(joined, 50, seed), Encoding::Utf8, {0, 33});
}

TEST(StreamTranslate, Utf8CarriedCharactersWrittenBack)
{
    // A UTF-8 dictionary read for Unicode text: é, € and 😀 have no Shift-JIS
    // form and are carried in the table, five bytes each, which the
    // translation writes back as the characters they are.
    const DictLoadSink sink{nullptr, nullptr, nullptr, DictLanguage::kEnglish, DictTarget::kUnicodeText};
    const std::string dictionary =
        "ab caf\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\nb \xE2\x82\xAC\n"
        "\xE3\x81\x82 x\xC3\xA9y\n";
    const DictLoad load = LoadDictionaryBytes(dictionary, DictFileEncoding::kUtf8, "test.dic", &sink);
    ASSERT_TRUE(load.completed());
    const Translation whole = Whole("ab", Encoding::Utf8, 0);
    ASSERT_EQ(whole.out, "caf\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // Replacements of carried characters next to the text's own characters
    // without a form, cut at every place near a window's edge.
    const std::vector<std::string> pieces = {
        "ab", "b", "a", "\xE3\x81\x82", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", " "};
    for (unsigned seed = 1; seed <= 3; ++seed)
        ExpectSameAsWhole(Mix(pieces, 40, seed), Encoding::Utf8, {0, 1, 20, 57, 100000});
}

TEST(StreamTranslate, Utf8LeadByteWaitingForTheNextStep)
{
    // c gives a lone lead byte: with the a after it, 82 61 is Ｂ; with
    // anything else, no character, which ends the translation.
    Load("c \\202\nab X\n");
    const std::vector<std::string> pieces = {"ca", "a", "b", "\xE3\x81\x82", " "};
    for (unsigned seed = 1; seed <= 3; ++seed) ExpectSameAsWhole(Mix(pieces, 40, seed), Encoding::Utf8, {0, 30});
    ExpectSameAsWhole(Mix(pieces, 30, 4) + "c " + Mix(pieces, 10, 5), Encoding::Utf8, {0});
}

TEST(StreamTranslate, InvalidUtf8AtItsByte)
{
    Load(kDictionary);
    const std::string text = Mix({"a", "\xE3\x81\x82", "b"}, 50, 1);
    for (const std::size_t bad : {std::size_t{0}, std::size_t{17}, text.size()}) {
        const std::string broken = text.substr(0, bad) + "\xE3\x81" + "!" + text.substr(bad);
        for (std::size_t window = 1; window < 40; ++window) {
            const Translation got = Streamed(broken, Encoding::Utf8, 0, window, 3);
            EXPECT_EQ(got.end, StreamEnd::kInvalidUtf8) << window;
            EXPECT_EQ(got.offset, bad) << window;
        }
    }
}

TEST(StreamTranslate, HintsAtTheOtherEncoding)
{
    Load(kDictionary);
    // Shift-JIS text given as UTF-8: the window with the invalid byte tells,
    // also when the read cut a double-byte character at its end. UTF-8 given
    // as Shift-JIS: the first window tells, also when a character is cut there.
    const std::string sjis = std::string(40, 'a') + Mix({"a", "\x82\xA0", "\x82\xA2"}, 30, 2);
    const std::string utf8 = Mix({"a", "\xE3\x81\x82", "\xC3\xA9"}, 30, 3);
    const struct {
        const std::string* text;
        Encoding given;
        bool looksShiftJis, looksUtf8;
    } cases[] = {
        {&sjis, Encoding::Utf8, true, false},
        {&utf8, Encoding::Cp932, false, true},
        {&utf8, Encoding::Utf8, false, false},
    };
    for (const auto& c : cases) {
        for (std::size_t window = 16; window <= c.text->size() + 1; ++window) {
            Pieces pieces{c.text, 1 << 20};
            TextInput input({&pieces, ReadPieces});
            const StreamResult r =
                TranslateStream(&input, c.given, 0, {nullptr, [](void*, const char*, std::size_t) {}, nullptr}, window);
            EXPECT_EQ(r.looksShiftJis, c.looksShiftJis) << window;
            EXPECT_EQ(r.looksUtf8, c.looksUtf8) << window;
        }
    }
}

TEST(StreamTranslate, ReadsUpToTheFirstNul)
{
    Load(kDictionary);
    // Nothing after the 0x00 is read: a source that fails there is never asked.
    struct Source {
        int reads = 0;
    } source;
    TextInput input({&source, [](void* c, void* buffer, std::size_t) -> long {
                         if (static_cast<Source*>(c)->reads++ != 0) return -1;
                         static_cast<char*>(buffer)[0] = 'a';
                         static_cast<char*>(buffer)[1] = 'b';
                         static_cast<char*>(buffer)[2] = '\0';
                         return 3;
                     }});
    std::string out;
    const StreamResult r = TranslateStream(
        &input, Encoding::Cp932, 0,
        {&out, [](void* c, const char* b, std::size_t n) { static_cast<std::string*>(c)->append(b, n); }, nullptr});
    EXPECT_EQ(r.end, StreamEnd::kTranslated);
    EXPECT_EQ(out, "X");
    EXPECT_EQ(source.reads, 1);
}

// --- The command with its allocations refused ---

struct ChildRun {
    int status;
    std::string out, err;
    unsigned long requests;
};

// durevo ARGS in a child process, with the request failAt refused (and every
// one after it when all is set); 0 refuses none.
ChildRun InChild(const std::vector<std::string>& args, unsigned long failAt, bool all)
{
    const std::string dir = support::TempFolder();
    const std::string out = dir + "/oom.out", err = dir + "/oom.err", count = dir + "/oom.count";
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<std::string> copies = args;
        std::vector<char*> argv{const_cast<char*>("durevo")};
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        MemResetCounts();
        if (all) {
            MemFailFrom(failAt);
        } else {
            MemFailAt(failAt);
        }
        const int status = DurevoMain(static_cast<int>(argv.size() - 1), argv.data());
        const unsigned long requests = MemRequests();
        std::fflush(nullptr);
        MemResetCounts();
        FILE* c = std::fopen(count.c_str(), "w");
        std::fprintf(c, "%lu", requests);
        std::fclose(c);
        _exit(status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, support::ReadFile(out), support::ReadFile(err),
            std::strtoul(support::ReadFile(count).c_str(), nullptr, 10)};
}

bool SaysOutOfMemory(const std::string& err)
{
    const std::string line = "error: out of memory\n";
    return err.size() >= line.size() && err.compare(err.size() - line.size(), line.size(), line) == 0;
}

TEST(CommandMemory, EveryRefusedAllocationIsSaid)
{
    const std::string dict = support::WriteTempFile("oom.dic", "ab X\n\x82\xA0 A\n");
    const std::string text = support::WriteTempFile("oom.txt", "xab \x82\xA0 ab\n");
    const std::string utf8 = support::WriteTempFile("oom8.txt", "xab \xE3\x81\x82 ab\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"translate", "--dict", dict, "--text-encoding", "cp932", text},
          std::vector<std::string>{"translate", "--dict", dict, "--text-encoding", "utf-8", utf8},
          std::vector<std::string>{"trace", "--dict", dict, "--text-encoding", "cp932", text},
          std::vector<std::string>{"trace", "--dict", dict, "--text-encoding", "utf-8", utf8}}) {
        const ChildRun clean = InChild(args, 0, false);
        ASSERT_EQ(clean.status, 0) << clean.err;
        ASSERT_GT(clean.requests, 0u);
        for (unsigned long k = 1; k <= clean.requests; ++k) {
            for (const bool all : {false, true}) {
                const ChildRun r = InChild(args, k, all);
                const std::string name =
                    args[0] + " " + args.back() + ": request " + std::to_string(k) + (all ? " on" : "");
                if (r.status == 0) {
                    // A refusal the command could do without changes nothing.
                    EXPECT_BYTES(name, r.out, clean.out);
                    continue;
                }
                EXPECT_EQ(r.status, 1) << name << "\n" << r.err;
                EXPECT_TRUE(SaysOutOfMemory(r.err)) << name << "\n" << r.err;
            }
        }
    }
}
}  // namespace
