// The help commands on Win32. Current Windows has no WinHelp engine, so the
// help is an HTML document shipped beside the program, opened in the user's
// browser. Each command opens its own small page: the document itself for
// the contents, and for the keyword search and the help on help a page that
// leads on to that part of it (a file: URL with a "#part" loses its part, or
// more, on the way to the browser, so no URL carries one).
#include "platform/shell_os.h"  // <windows.h> first: the shell header needs it

#include <shellapi.h>

#include <string>

#include "core/program_texts.h"
#include "platform/win32/resident_win32.h"
#include "platform/win32/win32_texts.h"

namespace {

// The running program's folder, with its trailing backslash; empty when the
// system cannot say.
std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return L"";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // the path was cut: try again with more room
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// The page a help request opens, or null for a request that opens nothing
// (HELP_QUIT: there is no engine to release).
const wchar_t* PageFor(UINT command)
{
    switch (command) {
        case HELP_CONTENTS:
            return L"durevo-help.html";
        case HELP_PARTIALKEY:
            return L"durevo-help-keywords.html";
        case HELP_HELPONHELP:
            return L"durevo-help-using.html";
        default:
            return nullptr;
    }
}

// Why the page could not be opened, in the user's own language: "no program
// is set to open .html files" where that is the reason (Wine gives that as a
// bad EXE format), else the system's text, its "%1" the page's name and no
// insert ever shown as it is.
std::wstring CannotOpenReason(const std::wstring& page, DWORD error, HINSTANCE result)
{
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (error == ERROR_NO_ASSOCIATION || error == ERROR_BAD_EXE_FORMAT || code == SE_ERR_NOASSOC)
        return ProgramTextWide(kHelpNoProgram);
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = text ? std::wstring(text) : L"";
    if (text) LocalFree(text);
    for (std::size_t at; (at = reason.find(L"%1")) != std::wstring::npos;) reason.replace(at, 2, page);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
        reason.pop_back();
    // A text with other inserts still in it says nothing true.
    if (reason.empty() || reason.find(L'%') != std::wstring::npos) return ProgramTextWide(kHelpCannotOpen);
    return reason;
}

// Tells the user that the page could not be opened, and why.
void ReportCannotOpen(HWND window, const std::wstring& path, const std::wstring& page, DWORD error, HINSTANCE result)
{
    const std::wstring text = path + L":\r\n" + CannotOpenReason(page, error, result);
    MessageBoxW(window, text.c_str(), ProgramTextWide(kProgramTitle).c_str(), MB_OK | MB_ICONHAND);
}
}  // namespace

// The help file's name and the keyword belong to the 16-bit help engine and
// are not needed here: the pages are this program's own.
void CallHelpEngine(HWND window, LPCSTR, UINT command, ULONG_PTR)
{
    const wchar_t* page = PageFor(command);
    if (!page) return;
    const std::wstring path = ProgramFolder() + page;
    SHELLEXECUTEINFOW open = {};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_FLAG_NO_UI;  // a failure is reported below, once
    open.hwnd = window;
    open.lpFile = path.c_str();
    open.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&open)) ReportCannotOpen(window, path, page, GetLastError(), open.hInstApp);
}
