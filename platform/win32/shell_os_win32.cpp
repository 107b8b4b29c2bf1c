// The shell's platform calls on Win32: the write-back that replaces the
// clipboard's contents, the mark that tells its notice apart, the marks of
// what is not ours to read, joining the chain past an earlier run's mark, the
// paste target in the foreground program, the pane's font and the chooser's
// own record size.
#include "platform/shell_os.h"

#include "clip/clip_markers.h"
#include "platform/win32/resident_win32.h"
#include "platform/win32/win32_texts.h"

namespace {

// The mark as the registered format holds it: the writing process and its
// count, two 32-bit numbers, as every copy of the program, older ones too,
// reads it. The rules' mark carries them, its digest left 0.
struct StoredMark {
    DWORD process;
    DWORD count;
};
DWORD WriteBackCount = 0;
// The last write-back whose notice this copy has had.
WriteBackMark LastNoticed;

UINT WriteBackFormat()
{
    static UINT format = RegisterClipboardFormatW(kWindowsMarkFormat);
    return format;
}

// The write-back mark on the clipboard; its copy is 0 when there is none.
WriteBackMark MarkOnClipboard(HWND window)
{
    StoredMark mark = {0, 0};
    // Checked without opening the clipboard first: nearly every notice is
    // some other program's change.
    if (!IsClipboardFormatAvailable(WriteBackFormat())) return WriteBackMark{};
    // Opened and closed here only when this window does not hold it already:
    // closing it would end the open of the handling this one is nested in.
    const bool holding = GetOpenClipboardWindow() == window;
    if (!holding && !OpenClipboard(window)) return WriteBackMark{};
    HANDLE handle = GetClipboardData(WriteBackFormat());
    const void* data = handle ? GlobalLock(handle) : nullptr;
    if (data && GlobalSize(handle) >= sizeof mark) CopyMemory(&mark, data, sizeof mark);
    if (data) GlobalUnlock(handle);
    if (!holding) CloseClipboard();
    return WriteBackMark{mark.process, mark.count, 0};
}

// A write-back already on the clipboard counts as seen.
void ForgetEarlierWriteBack(HWND window)
{
    const WriteBackMark mark = MarkOnClipboard(window);
    if (mark.copy != 0) LastNoticed = mark;
}

// The marks a program puts beside what it copies to keep clipboard tools from
// reading it. Honoured: the two of kWindowsSecretFormats (clip/clip_markers.h),
// which clipboard monitors and viewers are documented to respect. Not honoured:
// "CanIncludeInClipboardHistory" and "CanUploadToCloudClipboard" holding 0,
// which only keep the text out of the history and the cloud, and which
// remote-desktop software sets on every copy: honouring them would turn the
// program off in every remote session.
bool IsMarkedNotToRead()
{
    static const UINT exclude = RegisterClipboardFormatW(kWindowsSecretFormats[0]);
    static const UINT ignore = RegisterClipboardFormatW(kWindowsSecretFormats[1]);
    return IsClipboardFormatAvailable(exclude) || IsClipboardFormatAvailable(ignore);
}

}  // namespace

HGLOBAL NewClipboardBlock(const void* data, SIZE_T size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    if (data) CopyMemory(p, data, size);
    GlobalUnlock(block);
    return block;
}

HGLOBAL NewWriteBackMark(UINT* format)
{
    const StoredMark ours = {GetCurrentProcessId(), WriteBackCount + 1};
    HGLOBAL mark = NewClipboardBlock(&ours, sizeof ours);
    if (!mark) return nullptr;
    ++WriteBackCount;
    *format = WriteBackFormat();
    return mark;
}

HWND JoinClipboardViewers(HWND window)
{
    // A write-back left on the clipboard from before this copy started is
    // ordinary text to this copy, not a notice to skip.
    ForgetEarlierWriteBack(window);
    return SetClipboardViewer(window);
}

namespace {
ChangeMarks NoticeMarksFound(HWND window)
{
    ChangeMarks marks;
    // What a password manager marks is never read: not even the mark.
    if (IsMarkedNotToRead()) {
        marks.secret = true;
        return marks;
    }
    const WriteBackMark mark = MarkOnClipboard(window);
    // A notice that comes while this window holds the clipboard open (inside
    // EmptyClipboard, which sends the previous owner WM_DESTROYCLIPBOARD) is a
    // late one: nobody else can change the clipboard meanwhile, so it tells
    // of a change this copy has read already. Handling it would open and
    // close the clipboard under the handling it is nested in.
    if (GetOpenClipboardWindow() == window) {
        if (mark.copy != 0) LastNoticed = mark;
        marks.alreadyRead = true;
        return marks;
    }
    // The first notice that finds a write-back is the one the write-back
    // caused. Any later notice while it is still on the clipboard (the one a
    // dictionary load posts, say) is an ordinary change.
    if (mark.copy == 0 || mark == LastNoticed) return marks;
    LastNoticed = mark;
    marks.writeBack = mark;
    return marks;
}
}  // namespace

ChangeMarks NoticeMarks(HWND window)
{
    const ChangeMarks marks = NoticeMarksFound(window);
    NoteNoticeForUndo(marks);
    return marks;
}

void WriteBackClipboardText(ClipboardText* clip)
{
    const std::size_t length = clip->translation.written;
    // A block cannot be resized in place for other programs to see, so the
    // clipboard gets new data: the translation as Unicode text, from which
    // the system derives the ANSI text in its own code page as for any
    // program, and the mark that tells every copy of the program the change
    // is a write-back.
    HGLOBAL wide = NewClipboardBlock(nullptr, (length + 1) * sizeof(wchar_t));
    HGLOBAL mark = nullptr;
    UINT markFormat = 0;
    if (wide) {
        wchar_t* w = static_cast<wchar_t*>(GlobalLock(wide));
        CopyMemory(w, clip->result, length * sizeof(wchar_t));
        w[length] = 0;
        GlobalUnlock(wide);
        mark = NewWriteBackMark(&markFormat);
    }
    if (!wide || !mark) {
        // As when the block cannot be resized: the clipboard keeps its text.
        if (wide) GlobalFree(wide);
        if (mark) GlobalFree(mark);
        return;
    }
    // What the user copied, for Undo, while it is still there.
    KeepForUndo();
    if (!EmptyClipboard()) {
        GlobalFree(wide);
        GlobalFree(mark);
        return;
    }
    // Once set, the blocks are the clipboard's.
    SetClipboardData(CF_UNICODETEXT, wide);
    SetClipboardData(markFormat, mark);
    WriteBackMade();
}

HWND PasteTargetAtChange(void)
{
    // GetFocus sees only this thread's focus; the focus of the program in
    // front is asked of that program's thread.
    HWND front = GetForegroundWindow();
    if (!front) return nullptr;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// The window may have gone while the pane filled; a handle of a window that
// is no more could by now name another one.
HWND PasteTarget(HWND atChange) { return atChange && IsWindow(atChange) ? atChange : nullptr; }

bool CopyWillChangeClipboard(HWND pane)
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessage(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start != end;
}

void ShowNoDictionaryHint(HWND window, int id) { SetDlgItemText(window, id, kNoDictionaryHint); }

HFONT ResultPaneFont(void) { return JapaneseFontLike(SYSTEM_FIXED_FONT); }

// Win32's chooser checks for its own record's size.
DWORD ChooserRecordSize(void) { return sizeof(OPENFILENAME); }
