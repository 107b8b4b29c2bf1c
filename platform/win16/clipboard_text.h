// The 16-bit system's record of the clipboard's text for one notice
// (shell_os.h): the clipboard's own block, locked, and the program's buffer
// its translation goes into.
#pragma once

#include <cstddef>

#include "core/scan.h"
#include "platform/platform.h"

struct ClipboardText {
    HANDLE handle;  // the clipboard's text block
    char* text;     // its locked text
    char* result;   // the translation, in the program's buffer
};

// The program's translation buffer in bytes: the clipboard's 64,000-byte
// block, which the scan fills as it counts.
constexpr std::size_t kClipboardResultSize = kTranslateBufferSize;
