// Between the Win32 clipboard text (clipboard_win32.cpp) and the write-back
// (shell_os_win32.cpp).
#pragma once

#include <cstddef>

#include "platform/shell_os.h"

// The Unicode text a write-back should put on the clipboard for the
// translation of clip, with its length in units; null when there is to be no
// write-back (the translation equals the text, was cut at the limit, or could
// not be made).
const char16_t* ClipboardWriteBack(const ClipboardText* clip, std::size_t* length);
