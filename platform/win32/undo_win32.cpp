// Undo of the last write-back: what the clipboard held just before it, every
// format that is a block of memory, copied then and put back on demand.
#include <string>
#include <vector>

#include "clip/undo.h"
#include "core/program_texts.h"
#include "platform/platform.h"
#include "platform/win32/resident_win32.h"
#include "platform/win32/win32_texts.h"
#include "shell/options.h"

namespace {
struct KeptFormat {
    UINT format;
    HGLOBAL block;  // ours until it is put back
};
// What the clipboard had before the last write-back (Kept), offered while
// the clipboard rules offer its text (Undo); what it had before the
// write-back being made (Pending).
std::vector<KeptFormat> Kept;
std::vector<KeptFormat> Pending;
UndoState Undo;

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
    HGLOBAL copy = NewClipboardBlock(data, size);
    GlobalUnlock(from);
    return copy;
}

void Forget(std::vector<KeptFormat>* formats)
{
    for (const KeptFormat& kept : *formats) GlobalFree(kept.block);
    formats->clear();
}

// The text among them, as the clipboard rules remember it: its UTF-16 bytes.
std::string UnicodeText(const std::vector<KeptFormat>& formats)
{
    for (const KeptFormat& kept : formats) {
        if (kept.format != CF_UNICODETEXT) continue;
        const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(kept.block));
        if (!text) return std::string();
        const SIZE_T units = GlobalSize(kept.block) / sizeof(wchar_t);
        SIZE_T length = 0;
        while (length < units && text[length]) ++length;
        std::string bytes(reinterpret_cast<const char*>(text), length * sizeof(wchar_t));
        GlobalUnlock(kept.block);
        return bytes;
    }
    return std::string();
}

HGLOBAL UnicodeBlock(const std::string& bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size() + sizeof(wchar_t));
    void* to = block ? GlobalLock(block) : nullptr;
    if (!to) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    CopyMemory(to, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}
}  // namespace

void KeepForUndo(void)
{
    Forget(&Pending);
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
        Pending.push_back({format, copy});
    }
}

void WriteBackMade(void)
{
    Forget(&Kept);
    Kept.swap(Pending);
    NoteWriteBack(&Undo, UnicodeText(Kept));
}

void NoteNoticeForUndo(const ChangeMarks& marks)
{
    // What the shell is about to decide of this notice, asked of the rules on
    // a copy of the watch, which the real decision then changes.
    WatchState probe = ClipWatch;
    const std::optional<ChangeFate> alone = LeftAlone(&probe, marks);
    NoteChange(&Undo, alone ? *alone : TextFate(probe), marks);
    if (!UndoAvailable(Undo)) Forget(&Kept);
}

bool CanUndo(void) { return UndoAvailable(Undo); }

void UndoLastWriteBack(HWND window)
{
    if (!UndoAvailable(Undo)) {
        MessageBox(window, kUndoNothing, kProgramTitle, MB_ICONINFORMATION);
        return;
    }
    if (!OpenClipboard(window)) return;  // another program has it open: the undo stays offered
    UINT markFormat = 0;
    HGLOBAL mark = NewWriteBackMark(&markFormat);
    if (!mark || !EmptyClipboard()) {
        if (mark) GlobalFree(mark);
        CloseClipboard();
        return;
    }
    const std::optional<std::string> text = TakeUndo(&Undo);
    // The text alone when its other formats could not be kept.
    if (Kept.empty() && text) Kept.push_back({CF_UNICODETEXT, UnicodeBlock(*text)});
    // Set, each block is the clipboard's; the mark makes every copy of the
    // program leave this change alone.
    for (const KeptFormat& kept : Kept)
        if (kept.block && !SetClipboardData(kept.format, kept.block)) GlobalFree(kept.block);
    Kept.clear();
    SetClipboardData(markFormat, mark);
    CloseClipboard();
}
