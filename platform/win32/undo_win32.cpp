// Undo of the last write-back: what the clipboard held just before it, every
// format that is a block of memory, copied then and put back on demand.
#include <vector>

#include "platform/platform.h"
#include "platform/win32/resident_win32.h"
#include "platform/win32/win32_texts.h"
#include "core/program_texts.h"

namespace {
struct KeptFormat {
    UINT format;
    HGLOBAL block;  // ours until it is put back
};
std::vector<KeptFormat> Kept;

// Beyond this much the rest is not kept: the text formats come first, so a
// large picture beside a text loses only the picture.
constexpr SIZE_T kMostKept = 64u << 20;

// Formats whose data is a handle of some other kind (a bitmap, a metafile, a
// palette, an owner's drawing, a private handle) cannot be copied as a block;
// the system derives a bitmap's CF_DIB, which is kept instead.
bool IsBlockFormat(UINT format)
{
    switch (format) {
        case CF_BITMAP:
        case CF_METAFILEPICT:
        case CF_PALETTE:
        case CF_ENHMETAFILE:
        case CF_OWNERDISPLAY:
        case CF_DSPBITMAP:
        case CF_DSPMETAFILEPICT:
        case CF_DSPENHMETAFILE:
            return false;
        default:
            break;
    }
    if (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) return false;
    if (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST) return false;
    return true;
}

HGLOBAL CopyBlock(HANDLE from)
{
    const SIZE_T size = GlobalSize(from);
    const void* data = size ? GlobalLock(from) : nullptr;
    if (!data) return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    void* to = copy ? GlobalLock(copy) : nullptr;
    if (to) {
        CopyMemory(to, data, size);
        GlobalUnlock(copy);
    } else if (copy) {
        GlobalFree(copy);
        copy = nullptr;
    }
    GlobalUnlock(from);
    return copy;
}

void Forget()
{
    for (const KeptFormat& kept : Kept) GlobalFree(kept.block);
    Kept.clear();
}
}  // namespace

void KeepForUndo(void)
{
    Forget();
    // The text first, in the form it was copied in: its block is what Undo
    // must give back whatever else cannot be kept.
    std::vector<UINT> formats;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format))
        if (IsBlockFormat(format)) formats.push_back(format);
    SIZE_T total = 0;
    for (UINT format : formats) {
        HANDLE data = GetClipboardData(format);
        if (!data) continue;
        const SIZE_T size = GlobalSize(data);
        if (size == 0 || total + size > kMostKept) continue;
        HGLOBAL copy = CopyBlock(data);
        if (!copy) continue;
        total += size;
        Kept.push_back({format, copy});
    }
}

bool CanUndo(void) { return !Kept.empty(); }

void UndoLastWriteBack(HWND window)
{
    if (Kept.empty()) {
        MessageBox(window, kUndoNothing, kProgramTitle, MB_ICONINFORMATION);
        return;
    }
    if (!OpenClipboard(window)) return;  // another program has it open: try again later
    // Something copied since the write-back is the user's newest text; putting
    // the older one over it would lose it.
    if (!LastWriteBackOnClipboard()) {
        CloseClipboard();
        MessageBox(window, kUndoReplaced, kProgramTitle, MB_ICONINFORMATION);
        return;
    }
    UINT markFormat = 0;
    HGLOBAL mark = NewWriteBackMark(&markFormat);
    if (!mark || !EmptyClipboard()) {
        if (mark) GlobalFree(mark);
        CloseClipboard();
        return;
    }
    // Set, each block is the clipboard's; the mark makes every copy of the
    // program leave this change alone.
    for (const KeptFormat& kept : Kept)
        if (!SetClipboardData(kept.format, kept.block)) GlobalFree(kept.block);
    Kept.clear();
    SetClipboardData(markFormat, mark);
    CloseClipboard();
}
