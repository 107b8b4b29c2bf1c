// The one reader of dictionary files, for every front end that reads more
// than Shift-JIS: a file's bytes in, in the encoding given or found, out the
// Shift-JIS text the loader reads; and a load over it whose messages come out
// as UTF-8.
//
// The rules, here and nowhere else:
// - The form. Given Shift-JIS, the bytes are the loader's as they are (a
//   byte-order mark is three bytes of line 1). Given UTF-8, a mark
//   (EF BB BF) at the start is dropped. Given UTF-16, the file must begin
//   with its mark (FF FE little-endian, FE FF big-endian). To be found, a
//   mark decides; without one the file is UTF-8 when its data is valid UTF-8
//   with at least one character beyond ASCII (GuessDictEncoding), else
//   Shift-JIS. UTF-16 without a mark is never found.
// - The end. The data ends at the first 0x1A byte (in UTF-16, the first
//   U+001A); nothing after it is read, checked or converted.
// - Offsets and lines. An offset counts the bytes of the file, the mark
//   included; a line is 1 and the line feeds (U+000A) before it, counted in
//   the file as it is, not as the loader cuts it into pieces.
// - Found, not marked, neither. A file that is neither valid UTF-8 nor valid
//   Shift-JIS (a lead byte without its trail byte, or 0xA0 or 0xFD-0xFF
//   alone) is refused at the first byte that is wrong in the encoding it
//   reads longer as.
// - Conversion. Every character of the data in UTF-8 or UTF-16 must be
//   valid; the first one that is not refuses the whole file, and the
//   dictionary in use stays. A character without an exact Shift-JIS form
//   (unicode/cp932.h) is carried (unicode/carried.h) when the text the
//   dictionary translates is Unicode; for Shift-JIS text it refuses the file
//   as an invalid one does, since no Shift-JIS output could hold it.
//
// ReadDictFile and WriteDictText allocate nothing, for a front end that
// counts its memory; the rest use std::string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/dict_load.h"

// What the caller says the file is.
enum class DictFileEncoding : unsigned char {
    kFound,     // found by the reader, as above
    kShiftJis,  // the format's own: the bytes as they are
    kUtf8,      // UTF-8, with or without a byte-order mark
    kUtf16,     // UTF-16 with its byte-order mark, in either byte order
};

// What the file was read as.
enum class DictTextForm : unsigned char { kShiftJis, kUtf8, kUtf16Le, kUtf16Be };

// "Shift-JIS", "UTF-8", "UTF-16LE", "UTF-16BE".
const char* DictTextFormName(DictTextForm form);

enum class DictReadProblem : unsigned char {
    kNone,
    kNotValidUtf8,    // the bytes at the offset are no UTF-8 character
    kNotValidUtf16,   // a surrogate without its partner, or a last byte alone
    kNoShiftJisForm,  // the character at the offset has no exact Shift-JIS form
    kNoMark,          // UTF-16 was given and the file does not begin with its mark
    // Found without a mark, the file is neither: it reads longer as UTF-8,
    // or as Shift-JIS, up to the byte at the offset.
    kNeitherUtf8,
    kNeitherShiftJis,
};

struct DictReadError {
    DictReadProblem problem = DictReadProblem::kNone;
    std::size_t offset = 0;  // the byte of the file where the character begins
    unsigned long line = 0;  // its line
    char32_t codePoint = 0;  // kNoShiftJisForm: the character
};

// Where the data ended.
struct DictDataEnd {
    bool marked = false;          // a 0x1A (U+001A) ended it
    std::size_t offset = 0;       // the byte where that stands; the file's size when none does
    unsigned long line = 0;       // its line, or the last line
    std::size_t bytesAfter = 0;   // the file's bytes after the 0x1A, never read
    unsigned long lineFeeds = 0;  // the line feeds among them
    bool blankAfter = true;       // they hold only blanks, line ends and further 0x1A
};

// What the dictionary will translate: Shift-JIS text, or Unicode text, for
// which characters without a Shift-JIS form are carried.
enum class DictTarget : unsigned char { kShiftJisText, kUnicodeText };

struct DictReading {
    DictTextForm form = DictTextForm::kShiftJis;
    bool mark = false;  // the file began with its form's byte-order mark
    DictTarget target = DictTarget::kShiftJisText;
    unsigned long carried = 0;  // characters carried (kUnicodeText only)
    DictReadError error;        // kNone: the text can be written
    DictDataEnd end;
    std::size_t textSize = 0;  // bytes of the loader's text
    bool ok() const { return error.problem == DictReadProblem::kNone; }
};

// Reads the size bytes at file: decides the form, checks every character of
// the data and works out the size of the loader's text.
DictReading ReadDictFile(const char* file, std::size_t size, DictFileEncoding given,
                         DictTarget target = DictTarget::kShiftJisText);

// Writes the loader's text of a reading that is ok (reading.textSize bytes):
// the data in Shift-JIS, without the mark and without the 0x1A.
void WriteDictText(const char* file, const DictReading& reading, char* out);

struct DictText {
    DictReading reading;
    std::string text;  // the loader's text when reading.ok()
};

// Both in one: the file's bytes are taken over, so Shift-JIS costs no copy.
DictText ReadDictText(std::string file, DictFileEncoding given, DictTarget target = DictTarget::kShiftJisText);

// The language of the reader's own messages.
enum class DictLanguage : unsigned char { kEnglish, kJapanese };

// What is wrong, with the byte: "not valid UTF-8 at byte 3", "no Shift-JIS
// form for U+00E9 at byte 14", "not valid UTF-16 at byte 8", "no UTF-16
// byte-order mark at its start", "neither Shift-JIS nor UTF-8: not valid
// Shift-JIS at byte 5".
std::string DictReadProblemText(const DictReadError& error, DictLanguage language);

// The reader's error as a message naming the file and the line:
// "NAME: line 2: not valid UTF-8 at byte 14" ("NAME: 2 行目: ..." in Japanese).
std::string DictReadErrorText(std::string_view name, const DictReadError& error, DictLanguage language);

// A loader message (CP932, its first pathLength bytes the path as given) in
// UTF-8: the path as it is, the rest converted, a byte that forms no
// character shown as \xHH.
std::string LoaderMessageUtf8(std::string_view text, std::size_t pathLength);

// A message of a load, for the user.
struct DictMessage {
    std::string_view text;        // UTF-8; valid during the call
    std::size_t pathLength;       // its first bytes are the path as handed to the load (0: it names none)
    bool error;                   // an error (the load ends, or nothing is loaded), else a warning
    std::string_view loaderText;  // the loader's own CP932 bytes; empty for the reader's messages
};

struct DictLoadSink {
    void* context;
    // Each message, when it is to be shown; the load waits until it returns. May be null.
    void (*message)(void* context, const DictMessage& message);
    // Sees the loader's pieces, tokens, pairs and messages as the loader
    // reports them (dict_load.h), each message before it is shown. May be null.
    const LoadSink* watcher;
    DictLanguage language;  // of the reader's own messages
    // What the dictionary translates. For Unicode text a character without a
    // Shift-JIS form is carried, and one in a search string is a warning
    // naming its line ("NAME: line 3: the search string holds U+00E9, which
    // Shift-JIS lacks: it can never match"); the pair stays, and never matches.
    DictTarget target;
};

struct DictLoad {
    bool read = false;     // the loader ran over the file's text (false: the file was refused)
    bool changed = false;  // the file changed while the loader read it: what it read is not whole
    LoadResult result = kLoadCannotOpen;
    DictTextForm form = DictTextForm::kShiftJis;
    bool mark = false;
    DictReadError error;  // why it was refused
    bool completed() const { return read && !changed && result == kLoadCompleted; }
};

// Loads the bytes of a file, read as given, in place of the dictionary in
// use; path only names the file in the messages. A refused file is one error
// message, and the dictionary in use stays.
DictLoad LoadDictionaryBytes(std::string bytes, DictFileEncoding given, const char* path, const DictLoadSink* sink);

// How LoadDictionaryFile reads the file.
struct DictFileRead {
    // A FIFO is read, as the user named it on a command line; else it is
    // refused, as a device always is, and nothing waits for a writer.
    bool fifos = false;
    // How often a file that changes while it is read is read again, once it
    // has settled, before it is refused.
    int retries = 3;
    // Test hooks, each may be null: after each read of the file, with the
    // bytes read so far; and instead of the wait before each new attempt.
    void* context = nullptr;
    void (*afterRead)(void* context, std::size_t bytes) = nullptr;
    void (*settle)(void* context, int attempt) = nullptr;
};

// Loads the file at path (the bytes the core's file seam opens). The file is
// read whole, and read again while it changes under the reading (its size,
// modification time or identity before and after differ), before the table
// is touched: a file that does not settle is refused with a message and the
// dictionary in use stays. Given Shift-JIS, the loader reads a file itself,
// as the Windows program does, and the file's version is compared before and
// after: a file that changed is then a message and a load not completed. A
// FIFO with nothing to read, or one not allowed, and a device are refused
// with a message. A file that cannot be read is left to the loader, whose own
// message says it cannot be opened.
DictLoad LoadDictionaryFile(const char* path, DictFileEncoding given, const DictLoadSink* sink,
                            const DictFileRead& how = {});

// The same two into the current table, after the pairs it holds, as a later
// file of a list is read (AddDictionaryFromSource, core/dict_load.h): a
// search string already there keeps its replacement. A refused file adds
// nothing.
DictLoad AddDictionaryBytes(std::string bytes, DictFileEncoding given, const char* path, const DictLoadSink* sink);
DictLoad AddDictionaryFile(const char* path, DictFileEncoding given, const DictLoadSink* sink,
                           const DictFileRead& how = {});
