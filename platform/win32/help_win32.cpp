// The help commands on Win32. Current Windows has no WinHelp engine, so the
// help is an HTML document shipped beside the program, opened in the user's
// browser. Each command opens its own small page: the document itself for
// the contents, and for the keyword search and the help on help a page that
// leads on to that part of it (a file: URL with a "#part" loses its part, or
// more, on the way to the browser, so no URL carries one).
#include "platform/shell_os.h"  // <windows.h> first: the shell header needs it

#include <shellapi.h>

#include <string>

#include "platform/program_texts.h"
#include "platform/win32/win32_texts.h"

namespace {
// One of the program's texts (code page 932) as the wide calls take it.
std::wstring Wide(const char* text)
{
    const int count = MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
    if (count <= 1) return L"";
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(932, 0, text, -1, wide.data(), count);
    wide.resize(static_cast<std::size_t>(count) - 1);  // without the NUL
    return wide;
}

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

// Tells the user that the page could not be opened, with the system's reason
// in the user's own language.
void ReportCannotOpen(HWND window, const std::wstring& path, DWORD error)
{
    wchar_t* reason = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
    const std::wstring text = path + L":\r\n" + (reason ? std::wstring(reason) : Wide(kHelpCannotOpen));
    if (reason) LocalFree(reason);
    MessageBoxW(window, text.c_str(), Wide(kProgramTitle).c_str(), MB_OK | MB_ICONHAND);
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
    if (!ShellExecuteExW(&open)) ReportCannotOpen(window, path, GetLastError());
}
