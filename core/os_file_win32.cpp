// File reading on Windows, for paths given as Shift-JIS bytes.
#include "core/os_file.h"

#include <windows.h>

struct OsFile {
    HANDLE handle;
};

namespace {
// The path is code page 932 whatever the system's ANSI code page is, so it
// is converted explicitly and used through the wide calls.
bool WidePath(const char* path, wchar_t (&wide)[MAX_PATH])
{
    return MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, path, -1, wide, MAX_PATH) != 0;
}

OsFileVersion VersionOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {
        static_cast<unsigned long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow,
        static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime,
        info.dwVolumeSerialNumber, static_cast<unsigned long long>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}
}  // namespace

OsFile* OsFileOpenRead(const char* path)
{
    wchar_t widePath[MAX_PATH];
    if (!WidePath(path, widePath)) return nullptr;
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

OsPathKind OsPathKindOf(const char* path)
{
    wchar_t widePath[MAX_PATH];
    if (!WidePath(path, widePath)) return OsPathKind::kMissing;
    const DWORD attributes = GetFileAttributesW(widePath);
    if (attributes == INVALID_FILE_ATTRIBUTES) return OsPathKind::kMissing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? OsPathKind::kFolder : OsPathKind::kFile;
}

bool OsFileVersionOf(OsFile* file, OsFileVersion* version)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file->handle, &info)) return false;
    *version = VersionOf(info);
    return true;
}

bool OsPathVersionOf(const char* path, OsFileVersion* version)
{
    wchar_t widePath[MAX_PATH];
    if (!WidePath(path, widePath)) return false;
    HANDLE handle = CreateFileW(widePath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (known) *version = VersionOf(info);
    return known;
}
