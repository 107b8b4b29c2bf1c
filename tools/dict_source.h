// Loading the dictionary named on a command line, in either encoding, with
// the loader's messages on standard error.
#pragma once

#include <string>

#include "core/dict_load.h"
#include "unicode/cp932.h"
#include "unicode/dict_reader.h"

// A text's encoding is Cp932 or Utf8; a dictionary's may also be UTF-16 (with
// its byte-order mark) or found by the reader (unicode/dict_reader.h).
enum class Encoding { Cp932, Utf8, Utf16, Auto };

// Parses "cp932" or "utf-8"; false for anything else.
bool ParseEncoding(const std::string& name, Encoding* encoding);

// Parses a dictionary's: "cp932", "utf-8", "utf-16" or "auto".
bool ParseDictEncoding(const std::string& name, Encoding* encoding);

// The reader's name for a dictionary's encoding.
DictFileEncoding DictEncodingOf(Encoding encoding);

// How the loader's messages are written to standard error, each as a line
// "warning: TEXT" or "error: TEXT".
enum class MessageDisplay {
    Bytes,  // the CP932 bytes as they are
    Utf8,   // the path as given, the rest converted for a UTF-8 terminal
};

// --messages locale (the default): converted for the locale's character set,
// that is left as they are when it is Shift-JIS, else converted to UTF-8 (a
// terminal of another character set gets UTF-8 too); --messages cp932: the
// bytes as they are. False for any other name.
bool ParseMessageDisplay(const std::string& name, MessageDisplay* display);
MessageDisplay LocaleMessageDisplay();

// The language of the messages: Japanese when the locale's language is
// (LC_ALL, LC_MESSAGES or LANG begins with "ja"), else English.
DictLanguage LocaleLanguage();

// A text's encoding when none is given: the locale's character set, that is
// Shift-JIS when it is Shift-JIS, else UTF-8.
Encoding LocaleTextEncoding();

// Prints "error: WHAT: KIND at byte OFFSET" for a text that failed its
// encoding: "not valid UTF-8".
void PrintConversionError(const std::string& what, const TextConversion& failed);

// Loads the dictionary through the dictionary reader, as durevo-qt does, the
// path as given ("-": standard input). Given cp932, the loader reads the file
// itself; otherwise the reader reads and converts it first, and a file it
// refuses is one error naming its line. A file that cannot be read is left to
// the loader, which reports it as it always does. Each message is written to
// standard error; watcher, if given, sees every piece, pair and loader
// message too (before the message is written). The messages are in the
// locale's language. For UTF-8 text (textEncoding) characters without a
// Shift-JIS form are carried (unicode/dict_reader.h); for Shift-JIS text
// they refuse the file. With add, the pairs go into the table already
// loaded, after its own (a later --dict: the earlier file wins).
DictLoad LoadDictionaryFromCommandLine(const std::string& path, Encoding encoding, MessageDisplay display,
                                       const LoadSink* watcher = nullptr, Encoding textEncoding = Encoding::Cp932,
                                       bool add = false);
