// Loading the dictionary named on a command line, in either encoding, with
// the loader's messages on standard error.
#pragma once

#include <string>

#include "core/dict_load.h"

enum class Encoding { Cp932, Utf8 };

// Parses "cp932" or "utf-8"; false for anything else.
bool ParseEncoding(const std::string& name, Encoding* encoding);

// How the loader's messages are written to standard error, each as a line
// "warning: TEXT" or "error: TEXT".
enum class MessageDisplay {
    Bytes,  // the CP932 bytes as they are
    Utf8,   // the path as given, the rest converted for a UTF-8 terminal
};

// Loads the dictionary with the portable loader, the path as given. With
// UTF-8 the file is converted to CP932 in memory first; a file that cannot be
// read is left to the loader, which reports it as it always does. watcher, if
// given, sees every piece, pair and message too (before the message is
// written). Returns true when the load read its data to the end; on a
// conversion error prints it and returns false.
bool LoadDictionaryFromCommandLine(const std::string& path, Encoding encoding, MessageDisplay display,
                                   const LoadSink* watcher = nullptr);

// The text of a command-line input, up to its first 0x00 byte, converted to
// CP932 when the encoding is UTF-8. Prints the error and returns false when
// the input cannot be read or converted. An empty path reads standard input.
bool ReadInputText(const std::string& path, Encoding encoding, std::string* text);

// Writes translated CP932 bytes to standard output, converted back to UTF-8
// when asked. Prints the error and returns false when that fails.
bool WriteOutputText(const std::string& cp932, Encoding encoding);
