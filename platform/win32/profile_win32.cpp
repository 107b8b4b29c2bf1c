// Where the settings file lives on Windows.
//
// The program names its settings file without a directory, and the profile
// functions then take the Windows directory, which an ordinary user of today's
// Windows cannot write to: every save would be lost. A bare name is therefore
// taken to the user's own folder, %APPDATA%\Durevo\NAME. A file that only the
// Windows directory holds (set up by hand, or by an older copy) is read from
// there until the first save, which starts from a copy of it, so nothing it
// held is lost.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "core/program_texts.h"
#include "platform/win32/win32_texts.h"
// Not through platform.h: this file calls the real functions it wraps.
#include "platform/win32/profile_win32.h"
#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef WritePrivateProfileString

namespace {
constexpr std::size_t kPathSize = 2 * MAX_PATH;

bool IsBareName(LPCSTR file) { return std::strpbrk(file, "\\/:") == nullptr; }

bool IsFile(LPCSTR path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// %APPDATA%\Durevo, or false when the system names no such folder.
bool UserFolder(char* folder)
{
    char appData[MAX_PATH];
    if (FAILED(SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, SHGFP_TYPE_CURRENT, appData))) return false;
    const int n = std::snprintf(folder, kPathSize, "%s\\Durevo", appData);
    return n > 0 && static_cast<std::size_t>(n) < kPathSize;
}

bool UserFile(LPCSTR file, char* path)
{
    char folder[kPathSize];
    if (!UserFolder(folder)) return false;
    const int n = std::snprintf(path, kPathSize, "%s\\%s", folder, file);
    return n > 0 && static_cast<std::size_t>(n) < kPathSize;
}

// The system's words for an error, without the line end they come with.
void Reason(DWORD error, char* text, DWORD size)
{
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, size,
                             nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.')) --n;
    if (n == 0) n = static_cast<DWORD>(std::snprintf(text, size, "error %lu", static_cast<unsigned long>(error)));
    text[n < size ? n : size - 1] = '\0';
}

void Tell(const char* format, const char* path, DWORD error, UINT type, int* answer = nullptr)
{
    char reason[512], text[3 * kPathSize];
    Reason(error, reason, sizeof reason);
    std::snprintf(text, sizeof text, format, path, reason);
    const int chosen = MessageBoxA(NULL, text, kProgramTitle, type);
    if (answer) *answer = chosen;
}

// A settings file that is there and cannot be read is said once; the
// profile functions then give the defaults.
bool toldUnread = false;

void CheckReadable(LPCSTR path)
{
    if (toldUnread) return;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return;  // not there: the defaults, silently
    DWORD error = ERROR_DIRECTORY;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return;
        }
        error = GetLastError();
    }
    toldUnread = true;
    Tell(kFmtSettingsUnread, path, error, MB_OK | MB_ICONEXCLAMATION);
}

// Reads go to the user's file once it exists, else to the name as given.
LPCSTR ReadPath(LPCSTR file, char* path)
{
    if (IsBareName(file) && UserFile(file, path)) {
        CheckReadable(path);
        if (IsFile(path)) return path;
    }
    return file;
}

// Once the user chose to close without saving, nothing more is written.
bool gaveUp = false;

// Writes go to the user's file, which the first write starts from the Windows
// directory's copy when there is one.
LPCSTR WritePath(LPCSTR file, char* path)
{
    if (!IsBareName(file) || !UserFile(file, path)) return file;
    if (!IsFile(path)) {
        char folder[kPathSize];
        UserFolder(folder);
        CreateDirectoryA(folder, NULL);
        char old[kPathSize];
        const UINT n = GetWindowsDirectoryA(old, MAX_PATH);
        if (n > 0 && n < MAX_PATH && std::snprintf(old + n, kPathSize - n, "\\%s", file) > 0 && IsFile(old))
            CopyFileA(old, path, TRUE);
    }
    return path;
}
}  // namespace

UINT DurevoGetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file)
{
    char path[kPathSize];
    return GetPrivateProfileIntA(section, key, defaultValue, ReadPath(file, path));
}

DWORD DurevoGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                                    LPCSTR file)
{
    char path[kPathSize];
    return GetPrivateProfileStringA(section, key, defaultText, buffer, size, ReadPath(file, path));
}

BOOL DurevoWritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file)
{
    // A write that fails is said, with the choice to try again or to close
    // without saving: the settings are written when the window goes.
    char path[kPathSize];
    for (;;) {
        if (gaveUp) return FALSE;
        LPCSTR to = WritePath(file, path);
        if (WritePrivateProfileStringA(section, key, text, to)) return TRUE;
        const DWORD error = GetLastError();
        int answer = IDCANCEL;
        Tell(kFmtSettingsUnwritten, to, error, MB_RETRYCANCEL | MB_ICONEXCLAMATION, &answer);
        gaveUp = answer != IDRETRY;
    }
}
