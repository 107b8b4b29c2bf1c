// How each system's program reads a dictionary: one call, built twice, so the
// shell's LoadDictionary reads as one sequence on both.
//
// platform/win16/load_os_win16.cpp is the 16-bit program's: the loader reads
// the file's Shift-JIS bytes itself (the simulated desktop runs it).
// platform/win32/load_os_win32.cpp reads it through the dictionary reader
// (unicode/dict_reader.h): Shift-JIS, UTF-8 with or without a byte-order mark
// and UTF-16 with one, found as durevo-qt finds them, and characters that
// Shift-JIS lacks carried for the Unicode clipboard.
#pragma once

#include "core/dict_load.h"

// Loads the file at path, each message through boxes (the loader's CP932
// texts exactly; on Win32 also the reader's own, a refused file or a search
// string that can never match, converted to CP932). On a completed load the
// caption for title goes into caption (kLoadTextSize bytes): the core's, and
// on Win32 " (UTF-8)" or " (UTF-16)" after it for a file in that encoding.
LoadResult LoadDictionaryForWindow(const char* title, const char* path, const LoadSink* boxes, char* caption);
