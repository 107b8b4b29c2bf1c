// The dictionary reader: one walk over the file's characters, which checks
// them or writes them out, and the load over the loader.
#include "unicode/dict_reader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include <sys/stat.h>

#include "core/byte_source.h"
#include "core/core_texts.h"
#include "core/os_file.h"
#include "core/sjis.h"
#include "unicode/ascii_prefix.h"
#include "unicode/carried.h"
#include "unicode/cp932.h"
#include "unicode/utf8.h"

namespace {
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kEndOfData = 0x1A;

std::size_t MarkLength(const DictReading& r)
{
    if (!r.mark) return 0;
    return r.form == DictTextForm::kUtf8 ? kUtf8Mark.size() : kUtf16LeMark.size();
}

bool IsUtf16(DictTextForm form) { return form == DictTextForm::kUtf16Le || form == DictTextForm::kUtf16Be; }

// One UTF-16 code unit at at, of the two bytes there.
char32_t Unit(DictTextForm form, const unsigned char* p)
{
    return form == DictTextForm::kUtf16Le ? char32_t(p[0] | p[1] << 8) : char32_t(p[0] << 8 | p[1]);
}

struct Char {
    char32_t codePoint;
    std::size_t length;  // bytes; 0 when the bytes at the place form no character
};

Char Decode(DictTextForm form, const char* file, std::size_t size, std::size_t at)
{
    if (form == DictTextForm::kUtf8) {
        const Utf8Decoded d = Utf8Decode(file + at, size - at);
        return {d.codePoint, d.length};
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(file) + at;
    const std::size_t available = size - at;
    if (available < 2) return {0, 0};
    const char32_t unit = Unit(form, p);
    if (unit < 0xD800 || unit > 0xDFFF) return {unit, 2};
    if (unit > 0xDBFF || available < 4) return {0, 0};
    const char32_t low = Unit(form, p + 2);
    if (low < 0xDC00 || low > 0xDFFF) return {0, 0};
    return {0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 4};
}

// Eight bytes at a time. XORed with line feeds, a byte is 0 just where a line
// feed was, and ((b & 0x7F) + 0x7F) | b has its high bit clear only for
// b == 0, with no carry into the next byte; the multiplication adds up the
// eight high bits in the top byte.
unsigned long LineFeeds(const char* bytes, std::size_t count)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu, kOnes = 0x0101010101010101u;
    unsigned long n = 0;
    std::size_t at = 0;
    for (; count - at >= 8; at += 8) {
        std::uint64_t x;
        std::memcpy(&x, bytes + at, sizeof x);
        x ^= kOnes * '\n';
        const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x) & ~kLow7;
        n += static_cast<unsigned long>(((zero >> 7) * kOnes) >> 56);
    }
    for (; at < count; ++at) n += bytes[at] == '\n';
    return n;
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == kEndOfData; }

// The characters of the data from the mark on, up to limit: each one checked,
// and written to out when out is given. Fills in the error, the end's offset
// and line, and the text's size.
void Walk(const char* file, std::size_t limit, DictReading* r, char* out)
{
    std::size_t at = MarkLength(*r);
    r->textSize = 0;
    r->carried = 0;
    if (r->form == DictTextForm::kShiftJis) {
        const void* eof = std::memchr(file, kEndOfData, limit);
        const std::size_t end = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - file) : limit;
        if (out) std::memcpy(out, file, end);
        r->textSize = end;
        r->end.marked = eof != nullptr;
        r->end.offset = end;
        r->end.line = 1 + LineFeeds(file, end);
        return;
    }
    const bool utf16 = IsUtf16(r->form);
    unsigned long line = 1;
    while (at < limit) {
        const Char c = Decode(r->form, file, limit, at);
        if (c.length == 0) {
            r->error = {utf16 ? DictReadProblem::kNotValidUtf16 : DictReadProblem::kNotValidUtf8, at, line, 0};
            return;
        }
        if (c.codePoint == kEndOfData) {
            r->end.marked = true;
            break;
        }
        char bytes[kCarriedLength];
        std::size_t n = Cp932Encode(c.codePoint, bytes);
        if (n == 0 && r->target == DictTarget::kUnicodeText) {
            WriteCarried(c.codePoint, bytes);
            n = kCarriedLength;
            ++r->carried;
        }
        if (n == 0) {
            r->error = {DictReadProblem::kNoShiftJisForm, at, line, c.codePoint};
            return;
        }
        if (out) std::memcpy(out + r->textSize, bytes, n);
        r->textSize += n;
        if (c.codePoint == '\n') ++line;
        at += c.length;
    }
    r->end.offset = at;
    r->end.line = line;
}

// What follows the 0x1A that ended the data.
void After(const char* file, std::size_t size, DictReading* r)
{
    DictDataEnd& end = r->end;
    if (!end.marked) return;
    const bool utf16 = IsUtf16(r->form);
    const std::size_t from = end.offset + (utf16 ? 2 : 1);
    end.bytesAfter = size - from;
    if (!utf16) {
        end.lineFeeds = LineFeeds(file + from, end.bytesAfter);
        end.blankAfter = std::all_of(file + from, file + size, [](char b) { return IsBlank(b); });
        return;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(file);
    std::size_t at = from;
    for (; at + 2 <= size; at += 2) {
        const char32_t unit = Unit(r->form, p + at);
        if (unit == '\n') ++end.lineFeeds;
        if (!IsBlank(unit)) end.blankAfter = false;
    }
    if (at != size) end.blankAfter = false;  // a last byte alone
}

// The first byte of data that forms no Shift-JIS character: a lead byte
// without its trail byte, or a single byte the code page leaves unassigned
// (0xA0, 0xFD to 0xFF); size when there is none.
std::size_t FirstInvalidShiftJis(const char* data, std::size_t size)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t at = 0; at < size;) {
        // A dictionary is mostly ASCII.
        at += AsciiPrefix(data + at, size - at);
        if (at == size) break;
        unsigned char b = p[at];
        // Then the characters from there on while their first byte is 0x80 or above.
        do {
            if (b == 0x80 || (b >= 0xA1 && b <= 0xDF)) {
                ++at;
            } else if (at + 1 < size && sjis::IsDoubleByteAt(p + at)) {
                at += 2;
            } else {
                return at;
            }
        } while (at < size && (b = p[at]) >= 0x80);
    }
    return size;
}

bool Begins(const char* file, std::size_t size, std::string_view mark)
{
    return size >= mark.size() && std::memcmp(file, mark.data(), mark.size()) == 0;
}

// The form of the file: given, or found.
void ChooseForm(const char* file, std::size_t size, DictFileEncoding given, DictReading* r)
{
    const bool utf8Mark = Begins(file, size, kUtf8Mark);
    const bool le = Begins(file, size, kUtf16LeMark), be = Begins(file, size, kUtf16BeMark);
    switch (given) {
        case DictFileEncoding::kShiftJis:
            r->form = DictTextForm::kShiftJis;
            return;
        case DictFileEncoding::kUtf8:
            r->form = DictTextForm::kUtf8;
            r->mark = utf8Mark;
            return;
        case DictFileEncoding::kUtf16:
            r->form = be ? DictTextForm::kUtf16Be : DictTextForm::kUtf16Le;
            r->mark = le || be;
            if (!r->mark) r->error = {DictReadProblem::kNoMark, 0, 1, 0};
            return;
        case DictFileEncoding::kFound:
            break;
    }
    if (utf8Mark || le || be) {
        r->form = utf8Mark ? DictTextForm::kUtf8 : le ? DictTextForm::kUtf16Le : DictTextForm::kUtf16Be;
        r->mark = true;
        return;
    }
    const void* eof = std::memchr(file, kEndOfData, size);
    const std::size_t data = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - file) : size;
    r->form = GuessDictEncoding(std::string_view(file, data)).encoding == kDictUtf8 ? DictTextForm::kUtf8
                                                                                    : DictTextForm::kShiftJis;
    if (r->form == DictTextForm::kUtf8) return;
    const std::size_t sjis = FirstInvalidShiftJis(file, data);
    if (sjis == data) return;
    const std::size_t utf8 = Utf8FirstInvalid(file, data);
    // Where both stop at the same byte, UTF-8 characters before it say UTF-8.
    const bool utf8Longer =
        utf8 > sjis || (utf8 == sjis && GuessDictEncoding(std::string_view(file, utf8)).encoding == kDictUtf8);
    const std::size_t at = std::max(sjis, utf8);
    r->form = utf8Longer ? DictTextForm::kUtf8 : DictTextForm::kShiftJis;
    r->error = {utf8Longer ? DictReadProblem::kNeitherUtf8 : DictReadProblem::kNeitherShiftJis, at,
                1 + LineFeeds(file, at), 0};
}

std::string Printed(const char* format, unsigned long a, unsigned long b = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
}  // namespace

const char* DictTextFormName(DictTextForm form)
{
    switch (form) {
        case DictTextForm::kShiftJis:
            return "Shift-JIS";
        case DictTextForm::kUtf8:
            return "UTF-8";
        case DictTextForm::kUtf16Le:
            return "UTF-16LE";
        case DictTextForm::kUtf16Be:
            return "UTF-16BE";
    }
    return "";
}

DictReading ReadDictFile(const char* file, std::size_t size, DictFileEncoding given, DictTarget target)
{
    DictReading r;
    r.target = target;
    ChooseForm(file, size, given, &r);
    if (!r.ok()) return r;
    Walk(file, size, &r, nullptr);
    if (r.ok()) After(file, size, &r);
    return r;
}

void WriteDictText(const char* file, const DictReading& reading, char* out)
{
    DictReading again = reading;
    Walk(file, reading.end.offset, &again, out);
}

DictText ReadDictText(std::string file, DictFileEncoding given, DictTarget target)
{
    DictText t;
    t.reading = ReadDictFile(file.data(), file.size(), given, target);
    if (!t.reading.ok()) return t;
    if (t.reading.form == DictTextForm::kShiftJis) {
        file.resize(t.reading.textSize);  // the data is the file up to its 0x1A
        t.text = std::move(file);
        return t;
    }
    t.text.resize(t.reading.textSize);
    WriteDictText(file.data(), t.reading, t.text.data());
    return t;
}

std::string DictReadProblemText(const DictReadError& e, DictLanguage language)
{
    const bool ja = language == DictLanguage::kJapanese;
    const unsigned long at = static_cast<unsigned long>(e.offset);
    switch (e.problem) {
        case DictReadProblem::kNotValidUtf8:
            return Printed(ja ? "%lu バイト目が UTF-8 として正しくありません" : "not valid UTF-8 at byte %lu", at);
        case DictReadProblem::kNotValidUtf16:
            return Printed(ja ? "%lu バイト目が UTF-16 として正しくありません" : "not valid UTF-16 at byte %lu", at);
        case DictReadProblem::kNoShiftJisForm:
            if (ja) return Printed("%lu バイト目の U+%04lX は Shift-JIS にない文字です", at, e.codePoint);
            return Printed("no Shift-JIS form for U+%04lX at byte %lu", e.codePoint, at);
        case DictReadProblem::kNoMark:
            return ja ? "UTF-16 のバイト順マークで始まっていません" : "no UTF-16 byte-order mark at its start";
        case DictReadProblem::kNeitherUtf8:
            return Printed(ja ? "Shift-JIS でも UTF-8 でもありません: %lu バイト目が UTF-8 として正しくありません"
                              : "neither Shift-JIS nor UTF-8: not valid UTF-8 at byte %lu",
                           at);
        case DictReadProblem::kNeitherShiftJis:
            return Printed(ja ? "Shift-JIS でも UTF-8 でもありません: %lu バイト目が Shift-JIS として正しくありません"
                              : "neither Shift-JIS nor UTF-8: not valid Shift-JIS at byte %lu",
                           at);
        case DictReadProblem::kNone:
            break;
    }
    return "";
}

std::string DictReadErrorText(std::string_view name, const DictReadError& error, DictLanguage language)
{
    const bool ja = language == DictLanguage::kJapanese;
    return std::string(name) + Printed(ja ? ": %lu 行目: " : ": line %lu: ", error.line) +
           DictReadProblemText(error, language);
}

std::string LoaderMessageUtf8(std::string_view text, std::size_t pathLength)
{
    std::string shown(text.substr(0, pathLength));
    for (std::size_t at = pathLength; at < text.size();) {
        const Cp932Decoded d = Cp932Decode(text.data() + at, text.size() - at);
        if (d.valid) {
            char bytes[kUtf8MaxSequence];
            shown.append(bytes, Utf8Encode(d.codePoint, bytes));
            at += d.length;
        } else {
            shown += Printed("\\x%02lX", static_cast<unsigned char>(text[at]));
            ++at;
        }
    }
    return shown;
}

namespace {
// The loader's sink over a reader's: everything to the watcher, and each
// message in UTF-8 after it. For Unicode text it also finds the search
// strings that hold a carried character, on the file's line of their piece.
struct Relay {
    const DictLoadSink* sink;
    const char* path;
    unsigned long lineFeeds = 0;  // in the pieces before the current one
    unsigned long line = 1;       // the current piece's
};

Relay* Of(void* context) { return static_cast<Relay*>(context); }

void RelayPiece(void* context, std::uint16_t lineNumber, const char* bytes, std::size_t length)
{
    Relay* relay = Of(context);
    relay->line = 1 + relay->lineFeeds;
    relay->lineFeeds += LineFeeds(bytes, length);
    const LoadSink* w = relay->sink->watcher;
    if (w && w->piece) w->piece(w->context, lineNumber, bytes, length);
}

void RelayTokens(void* context, const char* search, const char* replacement)
{
    const LoadSink* w = Of(context)->sink->watcher;
    if (w && w->tokens) w->tokens(w->context, search, replacement);
}

void RelayPair(void* context, const char* search, const char* replacement, bool added)
{
    const Relay* relay = Of(context);
    const DictLoadSink* sink = relay->sink;
    const LoadSink* w = sink->watcher;
    if (w && w->pair) w->pair(w->context, search, replacement, added);
    if (sink->target != DictTarget::kUnicodeText || !sink->message) return;
    const char32_t carried = FirstCarried(search);
    if (carried == 0) return;
    const bool ja = sink->language == DictLanguage::kJapanese;
    const std::string text =
        std::string(relay->path) +
        Printed(ja ? ": %lu 行目: 検索文字列の U+%04lX は Shift-JIS にない文字で、一致することはありません"
                   : ": line %lu: the search string holds U+%04lX, which Shift-JIS lacks: it can never match",
                relay->line, carried);
    sink->message(sink->context, {text, std::strlen(relay->path), false, {}});
}

// Why the file at path does not open, in the system's words: it is missing,
// a folder, or not to be read.
std::string OpenFailureReason(const char* path)
{
    struct stat info;
    if (::stat(path, &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (std::FILE* file = std::fopen(path, "rb")) {
        std::fclose(file);
        return S_ISREG(info.st_mode) ? "" : "not an ordinary file";
    }
    return std::strerror(errno);
}

// text is the loader's format with its path, the rest of the format after
// its "%s", up to its first ':' for a format with a number in between.
bool IsLoaderMessage(std::string_view text, std::size_t pathLength, const char* format)
{
    std::string_view rest(format + 2);  // after the "%s"
    const std::string_view tail = rest.substr(rest.find(':'));
    return text.size() >= pathLength + tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The loader's message as the user reads it: its own Japanese text on a
// Japanese desktop, else in English; either way the file's name, its line,
// and why a file does not open.
std::string ShownMessage(const Relay& relay, std::string_view text, std::size_t pathLength)
{
    const bool ja = relay.sink->language == DictLanguage::kJapanese;
    const std::string path(text.substr(0, pathLength));
    if (IsLoaderMessage(text, pathLength, kFmtCannotOpen)) {
        const std::string reason = OpenFailureReason(relay.path);
        std::string shown = ja ? LoaderMessageUtf8(text, pathLength) : path + ": cannot open the dictionary";
        if (!reason.empty()) shown += (ja ? " (" : ": ") + reason + (ja ? ")" : "");
        return shown;
    }
    if (ja) return LoaderMessageUtf8(text, pathLength);
    const std::string where = Printed(": line %lu: ", relay.line);
    if (IsLoaderMessage(text, pathLength, kFmtNoSearch)) return path + where + "no search string";
    const std::string name(relay.path);
    if (text == kMsgNoMemory) return name + ": out of memory: nothing was loaded";
    if (text == kMsgNoTable) return name + ": out of memory for the dictionary's table: no dictionary is loaded";
    if (text == kMsgCannotAdd) return name + where + "out of memory: the pairs before this line stay in use";
    return LoaderMessageUtf8(text, pathLength);
}

void RelayMessage(void* context, const char* text, LoadSeverity severity, std::size_t pathLength)
{
    const Relay* relay = Of(context);
    const DictLoadSink* sink = relay->sink;
    const LoadSink* w = sink->watcher;
    if (w && w->message) w->message(w->context, text, severity, pathLength);
    if (!sink->message) return;
    const std::string shown = ShownMessage(*relay, text, pathLength);
    // The English texts name the file even where the loader's do not.
    const std::size_t named = pathLength == 0 && shown.starts_with(relay->path) ? std::strlen(relay->path) : pathLength;
    sink->message(sink->context, {shown, named, severity == kLoadError, text});
}

// The loader's sink, or none when the reader's sink is null.
struct Relays {
    Relay relay;
    LoadSink sink;
    Relays(const DictLoadSink* s, const char* path)
        : relay{s, path}, sink{&relay, RelayPiece, RelayTokens, RelayPair, RelayMessage}
    {
    }
    Relays(const Relays&) = delete;
    Relays& operator=(const Relays&) = delete;
    const LoadSink* get() const { return relay.sink ? &sink : nullptr; }
};

DictLoad LoadThroughPath(const char* path, const DictLoadSink* sink, bool add)
{
    DictLoad load;
    load.read = true;
    const Relays relays(sink, path);
    load.result = add ? AddDictionaryFromPath(path, relays.get()) : LoadDictionaryFromPath(path, relays.get());
    return load;
}

enum class WholeRead { kRead, kCannotOpen, kChanged };

// Appends the rest of the open file to bytes, telling how's afterRead hook
// (how may be null) after each read; false on a read error.
bool ReadRest(OsFile* file, std::string* bytes, const DictFileRead* how)
{
    char chunk[65536];
    long n;
    while ((n = OsFileRead(file, chunk, sizeof chunk)) > 0) {
        bytes->append(chunk, static_cast<std::size_t>(n));
        if (how && how->afterRead) how->afterRead(how->context, bytes->size());
    }
    return n == 0;
}

constexpr unsigned long long kReserveAtMost = 256ull << 20;

// The file's bytes, and whether they are one version of it: the open file's
// version before and after the reads, and the version the path names after
// them, all the same.
WholeRead ReadOnce(const char* path, const DictFileRead& how, std::string* bytes)
{
    OsFile* file = OsFileOpenRead(path);
    if (!file) return WholeRead::kCannotOpen;
    OsFileVersion before, after, named;
    const bool known = OsFileVersionOf(file, &before);
    bytes->clear();
    // Room for the whole file at once: growing by doubling would copy it and
    // touch twice its memory. A size past any dictionary's grows as it comes.
    if (known && before.size <= kReserveAtMost) bytes->reserve(static_cast<std::size_t>(before.size));
    const bool read = ReadRest(file, bytes, &how);
    const bool same = known && OsFileVersionOf(file, &after) && after == before && OsPathVersionOf(path, &named) &&
                      named == before && before.size == bytes->size();
    OsFileClose(file);
    if (!read) return WholeRead::kCannotOpen;
    return same ? WholeRead::kRead : WholeRead::kChanged;
}

// A FIFO has no version: its bytes are what came.
WholeRead ReadFifo(const char* path, std::string* bytes)
{
    OsFile* file = OsFileOpenRead(path);
    if (!file) return WholeRead::kCannotOpen;
    const bool read = ReadRest(file, bytes, nullptr);
    OsFileClose(file);
    return read ? WholeRead::kRead : WholeRead::kCannotOpen;
}

// An editor saves in a moment: a few tenths of a second let it finish.
void Settle(const DictFileRead& how, int attempt)
{
    if (how.settle) {
        how.settle(how.context, attempt);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
}

void Refuse(const DictLoadSink* sink, const char* path, const char* why, const char* whyJa)
{
    if (!sink || !sink->message) return;
    const std::string text = std::string(path) + ": " + (sink->language == DictLanguage::kJapanese ? whyJa : why);
    sink->message(sink->context, {text, std::strlen(path), true, {}});
}
DictLoad LoadBytes(std::string bytes, DictFileEncoding given, const char* path, const DictLoadSink* sink, bool add)
{
    DictText t = ReadDictText(std::move(bytes), given, sink ? sink->target : DictTarget::kShiftJisText);
    DictLoad load;
    load.form = t.reading.form;
    load.mark = t.reading.mark;
    if (!t.reading.ok()) {
        load.error = t.reading.error;
        if (sink && sink->message) {
            const std::string text = DictReadErrorText(path, load.error, sink->language);
            sink->message(sink->context, {text, std::strlen(path), true, {}});
        }
        return load;
    }
    MemoryBytes memory{t.text.data(), t.text.size()};
    ByteSource source = MemoryByteSource(&memory);
    load.read = true;
    const Relays relays(sink, path);
    load.result = add ? AddDictionaryFromSource(&source, path, relays.get())
                      : LoadDictionaryFromSource(&source, path, relays.get());
    return load;
}

DictLoad LoadFile(const char* path, DictFileEncoding given, const DictLoadSink* sink, const DictFileRead& how, bool add)
{
    const OsPathKind kind = OsPathKindOf(path);
    DictLoad refused;
    if (kind == OsPathKind::kDevice) {
        Refuse(sink, path, "a device, not a dictionary file: it is not read",
               "装置で、辞書ファイルではありません: 読み込みません");
        return refused;
    }
    std::string bytes;
    if (kind == OsPathKind::kFifo) {
        if (!how.fifos) {
            Refuse(sink, path, "a FIFO, not a dictionary file: it is not read",
                   "FIFO で、辞書ファイルではありません: 読み込みません");
            return refused;
        }
        if (ReadFifo(path, &bytes) == WholeRead::kCannotOpen) return LoadThroughPath(path, sink, add);
        if (bytes.empty()) {
            Refuse(sink, path, "a FIFO, and nothing came from it: no program was writing to it",
                   "FIFO から何も届きませんでした: 書き込むプログラムがありません");
            return refused;
        }
        return LoadBytes(std::move(bytes), given, path, sink, add);
    }
    if (given == DictFileEncoding::kShiftJis) {
        OsFileVersion before, after;
        const bool known = OsPathVersionOf(path, &before);
        DictLoad load = LoadThroughPath(path, sink, add);
        if (known && load.result == kLoadCompleted && (!OsPathVersionOf(path, &after) || after != before)) {
            load.changed = true;
            Refuse(sink, path, "the file changed while it was read: what was read is not used",
                   "読み込みの間にファイルが変わりました: 読んだ内容は使いません");
        }
        return load;
    }
    for (int attempt = 0;; ++attempt) {
        const WholeRead read = ReadOnce(path, how, &bytes);
        if (read == WholeRead::kCannotOpen) return LoadThroughPath(path, sink, add);
        if (read == WholeRead::kRead) break;
        if (attempt == how.retries) {
            Refuse(sink, path, "the file kept changing while it was read: the dictionary in use stays",
                   "読み込みの間にファイルが変わり続けました: 使用中の辞書はそのままです");
            return refused;
        }
        Settle(how, attempt + 1);
    }
    return LoadBytes(std::move(bytes), given, path, sink, add);
}
}  // namespace

DictLoad LoadDictionaryBytes(std::string bytes, DictFileEncoding given, const char* path, const DictLoadSink* sink)
{
    return LoadBytes(std::move(bytes), given, path, sink, false);
}

DictLoad AddDictionaryBytes(std::string bytes, DictFileEncoding given, const char* path, const DictLoadSink* sink)
{
    return LoadBytes(std::move(bytes), given, path, sink, true);
}

DictLoad LoadDictionaryFile(const char* path, DictFileEncoding given, const DictLoadSink* sink, const DictFileRead& how)
{
    return LoadFile(path, given, sink, how, false);
}

DictLoad AddDictionaryFile(const char* path, DictFileEncoding given, const DictLoadSink* sink, const DictFileRead& how)
{
    return LoadFile(path, given, sink, how, true);
}
