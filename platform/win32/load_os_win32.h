// What the Win32 load (load_os_win32.cpp) shares with the reload of the
// dictionaries (resident_win32.cpp).
#pragma once

#include <string>

#include "unicode/dict_reader.h"

// A message of the dictionary reader as the program's boxes show it: the
// loader's own bytes as they are, the reader's (UTF-8 after the path, which
// is the system's code page 932 bytes) converted to code page 932.
std::string DictMessageForBox(const DictMessage& message);
