// Loading the dictionary named on a command line, in either encoding, with
// the loader's messages on standard error.
#pragma once

#include <string>

enum class Encoding { Cp932, Utf8 };

// Parses "cp932" or "utf-8"; false for anything else.
bool ParseEncoding(const std::string& name, Encoding* encoding);

// Loads the dictionary with LoadDictionary. With UTF-8 the file is first
// converted to CP932 into a private temporary file, and the messages name the
// path as given. Returns true when the load read its data to the end; on a
// conversion error prints it and returns false.
bool LoadDictionaryFromCommandLine(const std::string& path, Encoding encoding);

// The text of a command-line input, up to its first 0x00 byte, converted to
// CP932 when the encoding is UTF-8. Prints the error and returns false when
// the input cannot be read or converted. An empty path reads standard input.
bool ReadInputText(const std::string& path, Encoding encoding, std::string* text);

// Writes translated CP932 bytes to standard output, converted back to UTF-8
// when asked. Prints the error and returns false when that fails.
bool WriteOutputText(const std::string& cp932, Encoding encoding);
