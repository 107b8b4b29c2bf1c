// The Win32 record of the clipboard's text for one notice (shell_os.h): a
// copy of the Unicode text of the program's own, its translation in the
// program's buffer, how the translation went, and whether the notice's open
// of the clipboard has been closed.
#pragma once

#include <cstddef>

#include "core/scan.h"
#include "platform/platform.h"
#include "unicode/translate_unicode.h"

struct ClipboardText {
    char16_t* text;                  // the copy, with its NUL; null once let go
    std::size_t length;              // its length in units
    char16_t* result;                // the translation, in the program's buffer; null until made
    UnicodeTranslation translation;  // how it went
    bool closedAfterReading;         // CloseClipboardAfterReading has closed the clipboard
};

// The program's translation buffer in bytes: kTranslateBufferSize units of
// UTF-16, as many as the clipboard's 64,000-byte block counts.
constexpr std::size_t kClipboardResultSize = kTranslateBufferSize * sizeof(char16_t);
