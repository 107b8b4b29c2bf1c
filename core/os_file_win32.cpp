// File reading on Windows, for paths given as Shift-JIS bytes.
#include "core/os_file.h"

#include <windows.h>

struct OsFile {
    HANDLE handle;
};

OsFile* OsFileOpenRead(const char* path)
{
    // The path is code page 932 whatever the system's ANSI code page is, so it
    // is converted explicitly and opened through the wide call.
    wchar_t widePath[MAX_PATH];
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, path, -1, widePath, MAX_PATH) == 0) return nullptr;
    HANDLE handle = CreateFileW(widePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    // Only disk files and pipes: a device (CON, NUL, COM1...) could block or
    // never end. A directory does not open without FILE_FLAG_BACKUP_SEMANTICS.
    DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
        CloseHandle(handle);
        return nullptr;
    }
    if (type == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            CloseHandle(handle);
            return nullptr;
        }
    }
    OsFile* file = static_cast<OsFile*>(HeapAlloc(GetProcessHeap(), 0, sizeof(OsFile)));
    if (!file) {
        CloseHandle(handle);
        return nullptr;
    }
    file->handle = handle;
    return file;
}

long OsFileRead(OsFile* file, void* buffer, std::size_t size)
{
    // ReadFile takes a 32-bit count; the loader asks for far less.
    DWORD wanted = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(file->handle, buffer, wanted, &got, nullptr)) {
        // A pipe whose writer has gone is the end of the stream, not an error.
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return static_cast<long>(got);
}

void OsFileClose(OsFile* file)
{
    CloseHandle(file->handle);
    HeapFree(GetProcessHeap(), 0, file);
}
