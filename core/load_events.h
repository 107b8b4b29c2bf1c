// A way for tools to watch a dictionary load from inside the loader: what each
// piece was, which pair it handed to the table and which messages it showed.
#pragma once

#include <cstddef>

#include "platform/platform.h"

// Every callback may be null. The strings point into the loader's line buffer
// and are valid only during the call; copy what is kept.
struct LoadObserver {
    void* context;
    // A piece as read, before anything is done to it: the loader's line number
    // (16-bit, so it wraps like the loader's), its bytes and their count, which
    // includes any bytes after a 0x00 inside the piece.
    void (*piece)(void* context, WORD lineNumber, const char* bytes, std::size_t length);
    // The two tokens as cut, before their escapes are decoded; a missing
    // replacement is the empty string.
    void (*tokens)(void* context, const char* search, const char* replacement);
    // The decoded pair just handed to AddDictEntry, and its result.
    void (*pair)(void* context, const char* search, const char* replacement, WORD added);
    // A message box the loader is about to show.
    void (*message)(void* context, const char* text, UINT icon);
};

// Sets the observer of the loads that follow (null: none, the program's case).
// The observer must outlive them; it is not copied.
void SetLoadObserver(const LoadObserver* observer);
