// The text wrappers of text_win32.h: code page 932 in, wide calls out.
#include <windows.h>
// After <windows.h>, which it needs.
#include <commdlg.h>

#include <cwchar>

// Not through platform.h: this file calls the real functions it wraps.
#include "platform/win32/text_win32.h"
#undef GetClipboardData

namespace {
constexpr UINT kProgramCodePage = 932;

// A wide copy of a code page 932 string: on the stack when short, on the heap
// when long (a whole translation can be 64,000 bytes). A null or resource-id
// pointer stays as it is.
class WideText {
public:
    explicit WideText(LPCSTR text)
    {
        if (text == nullptr || IS_INTRESOURCE(text)) {
            text_ = reinterpret_cast<LPCWSTR>(text);
            return;
        }
        int count = MultiByteToWideChar(kProgramCodePage, 0, text, -1, nullptr, 0);
        if (count <= 0) {
            text_ = L"";
            return;
        }
        wchar_t* buffer = small_;
        if (count > kSmall) {
            heap_ = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(count) * sizeof(wchar_t)));
            buffer = heap_;
        }
        if (buffer == nullptr) {
            text_ = nullptr;
            failed_ = true;
            return;
        }
        MultiByteToWideChar(kProgramCodePage, 0, text, -1, buffer, count);
        text_ = buffer;
    }
    ~WideText()
    {
        if (heap_) HeapFree(GetProcessHeap(), 0, heap_);
    }
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;
    LPCWSTR get() const { return text_; }
    bool failed() const { return failed_; }

private:
    static constexpr int kSmall = 512;
    wchar_t small_[kSmall];
    wchar_t* heap_ = nullptr;
    LPCWSTR text_ = nullptr;
    bool failed_ = false;
};

// Wide text back to code page 932 into a buffer of size bytes, never cutting a
// double-byte character: 1 when it fitted whole, 0 when it was shortened.
int NarrowInto(LPCWSTR text, char* buffer, int size)
{
    if (size <= 0) return 0;
    int needed = WideCharToMultiByte(kProgramCodePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed > 0 && needed <= size) {
        WideCharToMultiByte(kProgramCodePage, 0, text, -1, buffer, size, nullptr, nullptr);
        return 1;
    }
    // Too long: as many whole characters as fit, and the NUL.
    int used = 0;
    for (const wchar_t* p = text; *p; ++p) {
        int units = (p[0] >= 0xD800 && p[0] <= 0xDBFF && p[1]) ? 2 : 1;
        char bytes[8];
        int n = WideCharToMultiByte(kProgramCodePage, 0, p, units, bytes, sizeof bytes, nullptr, nullptr);
        if (used + n + 1 > size) break;
        CopyMemory(buffer + used, bytes, static_cast<SIZE_T>(n));
        used += n;
        p += units - 1;
    }
    buffer[used] = '\0';
    return 0;
}
}  // namespace

int DurevoMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    WideText wideText(text), wideCaption(caption);
    return MessageBoxW(owner, wideText.get(), wideCaption.get(), style);
}

BOOL DurevoSetWindowText(HWND window, LPCSTR text)
{
    WideText wide(text);
    if (wide.failed()) return FALSE;
    if (IsWindowUnicode(window)) return SetWindowTextW(window, wide.get());
    // The main window's class is registered with ANSI names, so WM_SETTEXT
    // sent to it would pass through the ANSI code page on the way. Its window
    // procedure leaves WM_SETTEXT to the default procedure anyway; calling the
    // wide default procedure directly keeps every character.
    return static_cast<BOOL>(DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.get())));
}

BOOL DurevoSetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    return DurevoSetWindowText(item, text);
}

HWND DurevoCreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // Created through the wide call, the system's edit control (the result
    // pane) keeps its text as Unicode; the main window stays an ANSI window,
    // since its class was registered with RegisterClassA.
    WideText wideClass(className), wideName(windowName);
    return CreateWindowExW(exStyle, wideClass.get(), wideName.get(), style, x, y, width, height, parent, menu, instance,
                           param);
}

INT_PTR DurevoDialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure)
{
    // A wide dialog shows the template's texts as the resource compiler stored
    // them (Unicode); the About box's procedure handles no text messages.
    WideText wideName(templateName);
    return DialogBoxParamW(instance, wideName.get(), owner, procedure, 0);
}

BOOL DurevoGetOpenFileName(OPENFILENAMEA* chooser)
{
    // The filter is a list of strings ended by an empty one: convert it whole.
    const char* filterEnd = chooser->lpstrFilter;
    if (filterEnd) {
        while (filterEnd[0] || filterEnd[1]) ++filterEnd;
        filterEnd += 2;
    }
    wchar_t filter[512] = {};
    if (chooser->lpstrFilter)
        MultiByteToWideChar(kProgramCodePage, 0, chooser->lpstrFilter,
                            static_cast<int>(filterEnd - chooser->lpstrFilter), filter, 511);
    wchar_t file[MAX_PATH] = {};
    wchar_t title[MAX_PATH] = {};
    if (chooser->lpstrFile && chooser->lpstrFile[0])
        MultiByteToWideChar(kProgramCodePage, 0, chooser->lpstrFile, -1, file, MAX_PATH);
    WideText dialogTitle(chooser->lpstrTitle), defaultExt(chooser->lpstrDefExt), initialDir(chooser->lpstrInitialDir);

    OPENFILENAMEW wide = {};
    wide.lStructSize = sizeof wide;
    wide.hwndOwner = chooser->hwndOwner;
    wide.hInstance = chooser->hInstance;
    wide.lpstrFilter = chooser->lpstrFilter ? filter : nullptr;
    wide.nFilterIndex = chooser->nFilterIndex;
    wide.lpstrFile = file;
    wide.nMaxFile = MAX_PATH;
    wide.lpstrFileTitle = title;
    wide.nMaxFileTitle = MAX_PATH;
    wide.lpstrInitialDir = initialDir.get();
    wide.lpstrTitle = dialogTitle.get();
    wide.Flags = chooser->Flags;
    wide.lpstrDefExt = defaultExt.get();
    if (!GetOpenFileNameW(&wide)) return FALSE;

    // A path that does not fit the program's buffer cannot be opened later:
    // refuse it as the ANSI dialog does. The title only names the dictionary
    // (caption, messages), so a long one is shortened at a character boundary.
    if (!NarrowInto(file, chooser->lpstrFile, static_cast<int>(chooser->nMaxFile))) {
        chooser->lpstrFile[0] = '\0';
        return FALSE;
    }
    if (chooser->lpstrFileTitle) NarrowInto(title, chooser->lpstrFileTitle, static_cast<int>(chooser->nMaxFileTitle));
    chooser->nFilterIndex = wide.nFilterIndex;
    return TRUE;
}
