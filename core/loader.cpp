// The dictionary loader: one pass over the file's pieces, one pair per piece.
#include "core/loader.h"

#include <cstdint>

#include "core/dict_line.h"
#include "core/dict_stream.h"
#include "core/dict_table.h"
#include "core/escapes.h"
#include "core/load_events.h"
#include "core/memory.h"
#include "core/options.h"
#include "core_texts.h"

namespace {
// Counts loads started. The warning box keeps the menu usable, so a second
// load can start and free the table while the first waits for its box: the
// first then finds the count changed and ends at once, adding nothing more.
TASK_LOCAL unsigned loadsStarted = 0;

// Null in the program: the checks below then cost one test each.
TASK_LOCAL const LoadObserver* observer = nullptr;

void Report(const char* text, UINT icon)
{
    if (observer && observer->message) observer->message(observer->context, text, icon);
    MessageBox(NULL, text, kProgramTitle, icon);
}
}  // namespace

void SetLoadObserver(const LoadObserver* newObserver) { observer = newObserver; }

void LoadDictionary(HWND window, const char* title, const char* path)
{
    const unsigned thisLoad = ++loadsStarted;

    char* line = static_cast<char*>(MemAlloc(kLineBufferSize));
    if (!line) {
        Report(kMsgNoMemory, MB_ICONHAND);
        return;
    }

    DictStream stream;
    if (!DictStreamOpen(&stream, path)) {
        wsprintf(line, kFmtCannotOpen, path);
        Report(line, MB_ICONHAND);
        MemFree(line);
        return;
    }

    // From here on the previous dictionary is gone, whatever follows.
    if (DictTableExists()) FreeDictTable();
    if (!AllocDictTable()) {
        Report(kMsgNoTable, MB_ICONHAND);
        DictStreamClose(&stream);
        MemFree(line);
        return;
    }

    std::uint16_t lineNumber = 1;  // 16-bit; printed signed, so piece 32,768 reads -32768
    std::size_t length;
    while ((length = DictStreamNextPiece(&stream, line)) != 0) {
        if (observer && observer->piece) observer->piece(observer->context, lineNumber, line, length);
        if (!IsSkippedPiece(line)) {
            char* search;
            char* replacement;
            if (CutPiece(line, &search, &replacement) == 0) {
                wsprintf(line, kFmtNoSearch, path, static_cast<int>(static_cast<std::int16_t>(lineNumber)));
                Report(line, MB_ICONEXCLAMATION);
                if (thisLoad != loadsStarted) {  // superseded while the box was open
                    DictStreamClose(&stream);
                    MemFree(line);
                    return;
                }
            } else {
                if (observer && observer->tokens) observer->tokens(observer->context, search, replacement);
                DecodeEscapes(replacement);
                DecodeEscapes(search);
                const WORD added = AddDictEntry(search, replacement);
                if (observer && observer->pair) observer->pair(observer->context, search, replacement, added);
                if (!added) {
                    Report(kMsgCannotAdd, MB_ICONHAND);
                    DictStreamClose(&stream);
                    MemFree(line);
                    return;
                }
            }
        }
        ++lineNumber;
    }

    DictStreamClose(&stream);
    wsprintf(line, kFmtCaption, title);
    SetWindowText(window, line);
    MemFree(line);

    if (ReplaceClip == 0) PostMessage(window, WM_DRAWCLIPBOARD, 0, 0);
}
