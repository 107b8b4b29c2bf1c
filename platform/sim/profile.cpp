// The simulated desktop's profile functions: settings files named without a
// directory, kept as real files in the desktop's Windows directory and read
// and written by the INI engine (settings/ini_file.h).
#include "platform/sim/profile.h"

#include <dirent.h>

#include <cstring>
#include <string>

#include "settings/ini_file.h"

namespace {

// The copies of the program are threads of one desktop, and they share the
// Windows directory.
std::string folder;
bool folderSet = false;
thread_local std::string lastPath;
ProfileWriteWatcher watcher = nullptr;

// Only bare names are settings files; anything with a directory in it is
// refused, so no profile call reaches outside the Windows directory.
bool BareName(const char* file)
{
    if (!file || !*file) return false;
    if (std::strcmp(file, ".") == 0 || std::strcmp(file, "..") == 0) return false;
    return std::strpbrk(file, "/\\:") == nullptr;
}

// The host path of a settings file: the folder's entry whose name matches
// without regard to case, else the name as given; empty when there is none.
std::string PathOf(const char* file)
{
    if (!folderSet || !BareName(file)) return std::string();
    std::string found = file;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (IniSameName(entry->d_name, file)) {
                found = entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    return folder + "/" + found;
}

// The path handed to the engine: none for a name that is refused.
const char* EnginePath(const std::string& path) { return path.empty() ? nullptr : path.c_str(); }

}  // namespace

void ProfileSetFolder(const char* path)
{
    folderSet = path != nullptr;
    folder = path ? path : "";
}

const char* ProfileFilePath(const char* file)
{
    lastPath = PathOf(file);
    return lastPath.c_str();
}

void ProfileWatchWrites(ProfileWriteWatcher w) { watcher = w; }

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file)
{
    const std::string path = PathOf(file);
    return IniGetInt(EnginePath(path), section, key, defaultValue);
}

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size, LPCSTR file)
{
    const std::string path = PathOf(file);
    return static_cast<DWORD>(IniGetString(EnginePath(path), section, key, defaultText, buffer, size));
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file)
{
    const std::string path = PathOf(file);
    if (watcher) watcher(section, key, text, file);
    return IniWriteString(EnginePath(path), section, key, text) ? TRUE : FALSE;
}
