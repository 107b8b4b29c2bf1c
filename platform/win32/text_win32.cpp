// The text wrappers of text_win32.h: code page 932 in, wide calls out.
#include <windows.h>
// After <windows.h>, which it needs.
#include <commdlg.h>

#include <cwchar>

// Not through platform.h: this file calls the real functions it wraps.
#include "platform/program_texts.h"
#include "platform/win32/text_win32.h"
#include "platform/win32/win32_texts.h"
#include "unicode/cp932.h"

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

// Wide text back to code page 932, exactly (unicode/cp932.h: no best fit, so
// no path can turn into another file's) into a buffer of size bytes, never
// cutting a double-byte character: 1 when it fitted whole, 0 when it was
// shortened, -1 (buffer empty) when a character has no code page 932 form.
bool HasCp932Form(LPCWSTR text)
{
    for (const wchar_t* p = text; *p; ++p) {
        if (Cp932Length(*p) == 0) return false;  // surrogates included: nothing beyond U+FFFF has a form
    }
    return true;
}

int NarrowInto(LPCWSTR text, char* buffer, int size)
{
    if (size <= 0) return 0;
    buffer[0] = '\0';
    if (!HasCp932Form(text)) return -1;
    int used = 0;
    for (const wchar_t* p = text; *p; ++p) {
        char bytes[2];
        const int n = static_cast<int>(Cp932Encode(*p, bytes));
        if (used + n + 1 > size) {
            buffer[used] = '\0';
            return 0;
        }
        CopyMemory(buffer + used, bytes, static_cast<SIZE_T>(n));
        used += n;
    }
    buffer[used] = '\0';
    return 1;
}

// The last part of a path.
LPCWSTR FileTitleOf(LPCWSTR path)
{
    LPCWSTR title = path;
    for (LPCWSTR p = path; *p; ++p) {
        if (*p == L'\\' || *p == L'/' || *p == L':') title = p + 1;
    }
    return title;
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
    return SetWindowTextW(window, wide.get());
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
    // Created through the wide call, the main window (its class registered
    // with the wide call) and the system's edit control, the result pane,
    // are Unicode windows and keep their text as Unicode.
    WideText wideClass(className), wideName(windowName);
    return CreateWindowExW(exStyle, wideClass.get(), wideName.get(), style, x, y, width, height, parent, menu, instance,
                           param);
}

ATOM DurevoRegisterClass(const WNDCLASSA* windowClass)
{
    WideText wideMenu(windowClass->lpszMenuName), wideName(windowClass->lpszClassName);
    WNDCLASSW wide = {};
    wide.style = windowClass->style;
    wide.lpfnWndProc = windowClass->lpfnWndProc;
    wide.cbClsExtra = windowClass->cbClsExtra;
    wide.cbWndExtra = windowClass->cbWndExtra;
    wide.hInstance = windowClass->hInstance;
    wide.hIcon = windowClass->hIcon;
    wide.hCursor = windowClass->hCursor;
    wide.hbrBackground = windowClass->hbrBackground;
    wide.lpszMenuName = wideMenu.get();
    wide.lpszClassName = wideName.get();
    return RegisterClassW(&wide);
}

HFONT JapaneseFontLike(int stockFont)
{
    HGDIOBJ stock = GetStockObject(stockFont);
    LOGFONTW font = {};
    if (!GetObjectW(stock, sizeof font, &font) || font.lfCharSet == SHIFTJIS_CHARSET) return static_cast<HFONT>(stock);
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfFaceName[0] = 0;  // any face of that character set
    HFONT japanese = CreateFontIndirectW(&font);
    return japanese ? japanese : static_cast<HFONT>(stock);
}

namespace {
// The dialog procedure DurevoDialogBox stands in front of, and the font its
// box gets. Boxes are modal, one at a time.
DLGPROC ShownProcedure = nullptr;
HFONT DialogFont = nullptr;

BOOL CALLBACK SetControlFont(HWND control, LPARAM font)
{
    SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

INT_PTR CALLBACK JapaneseDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The template names no font, so its controls get the system font, which
    // has no Japanese characters unless the system is Japanese: they get one
    // like it that has them before the box is shown.
    if (message == WM_INITDIALOG) {
        if (!DialogFont) DialogFont = JapaneseFontLike(SYSTEM_FONT);
        if (DialogFont != GetStockObject(SYSTEM_FONT)) {
            EnumChildWindows(dialog, SetControlFont, reinterpret_cast<LPARAM>(DialogFont));
        }
    }
    return ShownProcedure(dialog, message, wParam, lParam);
}
}  // namespace

INT_PTR DurevoDialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure)
{
    // A wide dialog shows the template's texts as the resource compiler stored
    // them (Unicode); the About box's procedure handles no text messages.
    WideText wideName(templateName);
    ShownProcedure = procedure;
    return DialogBoxParamW(instance, wideName.get(), owner, JapaneseDialogProc, 0);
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

    // The program keeps its paths as code page 932 bytes, in memory and in the
    // settings file. A path with a character that has none (a user folder
    // C:\Users\Zoë) is taken in its short form, which the file system gives
    // in plain letters, and the title too when its own has no form; without a
    // short form the user is told, and nothing is opened.
    int fitted = NarrowInto(file, chooser->lpstrFile, static_cast<int>(chooser->nMaxFile));
    if (fitted < 0) {
        wchar_t shortPath[MAX_PATH];
        const DWORD n = GetShortPathNameW(file, shortPath, MAX_PATH);
        fitted =
            n > 0 && n < MAX_PATH ? NarrowInto(shortPath, chooser->lpstrFile, static_cast<int>(chooser->nMaxFile)) : -1;
        if (fitted < 0) {
            chooser->lpstrFile[0] = '\0';
            MessageBoxW(nullptr, WideText(kPathWithoutShiftJis).get(), WideText(kProgramTitle).get(),
                        MB_OK | MB_ICONHAND);
            return FALSE;
        }
        if (!HasCp932Form(title)) lstrcpynW(title, FileTitleOf(shortPath), MAX_PATH);
    }
    // A path that does not fit the program's buffer cannot be opened later:
    // refuse it as the ANSI dialog does. The title only names the dictionary
    // (caption, messages), so a long one is shortened at a character boundary.
    if (fitted == 0) {
        chooser->lpstrFile[0] = '\0';
        return FALSE;
    }
    if (chooser->lpstrFileTitle) NarrowInto(title, chooser->lpstrFileTitle, static_cast<int>(chooser->nMaxFileTitle));
    chooser->nFilterIndex = wide.nFilterIndex;
    return TRUE;
}
