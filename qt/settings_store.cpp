// The settings file through the shared settings rules and the INI engine.
#include "qt/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "settings/ini_file.h"
#include "settings/ini_store.h"
#include "settings/settings_rules.h"

namespace {
// Linux paths are longer than the Windows program's 143 bytes, and a path cut
// short would name another file: the dictionary keys are read whole, up to
// the longest path the system takes.
constexpr std::size_t kLinuxPathSize = 4096;

std::string ReadText(const SettingsStore& store, const char* section, const char* key)
{
    std::string text(kLinuxPathSize, '\0');
    store.readText(store.context, section, key, text.data(), text.size());
    text.resize(text.find('\0'));
    return text;
}

// Why the file at path cannot be read, or the empty string: it can, or it
// is not there at all.
std::string ReadProblem(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        struct stat info;
        char byte;
        if (fstat(fd, &info) != 0) {
            error = errno;
        } else if (S_ISDIR(info.st_mode)) {
            error = EISDIR;
        } else if (!S_ISREG(info.st_mode)) {
            error = EINVAL;
        } else if (read(fd, &byte, 1) < 0) {
            error = errno;
        }
        close(fd);
    }
    if (error == 0 || error == ENOENT) return "";
    return path + ": " + (error == EINVAL ? "not a regular file" : std::strerror(error));
}

// A store whose writes stop at the first that fails, and keep why.
struct Writes {
    const char* path;
    std::string problem;
};

void WriteKey(void* context, const char* section, const char* key, const char* text)
{
    Writes* w = static_cast<Writes*>(context);
    if (!w->problem.empty()) return;
    errno = 0;
    if (IniWriteString(w->path, section, key, text)) return;
    int error = errno;
    struct stat info;
    if (stat(w->path, &info) == 0 && !S_ISREG(info.st_mode)) error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    w->problem = std::string(w->path) + ": " +
                 (error == 0        ? "the file was refused"
                  : error == EINVAL ? "not a regular file"
                                    : std::strerror(error));
}
}  // namespace

void MakeParentFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

StoredSettings ReadSettings(const std::string& path, int screenWidth, int screenHeight, std::string* problem)
{
    *problem = ReadProblem(path);
    const SettingsStore store = IniSettingsStore(path.c_str());
    StoredSettings settings;
    const PlacementSettings placement = ReadPlacement(&store, screenWidth, screenHeight);
    settings.placement = {placement.x, placement.y, placement.width, placement.height, true};
    settings.options = ReadOptions(&store);
    settings.dictPath = ReadText(store, "Dictionary", "FileName");
    settings.dictTitle = ReadText(store, "Dictionary", "Title");
    settings.pasteKey = ParsePasteKey(ReadText(store, "Option", "PasteKey"));
    settings.moreDictPaths = ReadMoreDictionaries(&store, kLinuxPathSize);
    settings.moreDictPathsRead = settings.moreDictPaths;
    settings.desktop = ReadDesktopSettings(&store);
    settings.desktopRead = settings.desktop;
    return settings;
}

std::string WriteSettings(const std::string& path, const std::optional<Placement>& placement,
                          const StoredSettings& settings)
{
    MakeParentFolders(path);
    Writes writes{path.c_str(), ""};
    // The writing rules only write.
    const SettingsStore store{&writes, nullptr, nullptr, WriteKey};
    if (placement) {
        if (placement->hasPosition) {
            WritePlacement(&store, {placement->left, placement->top, placement->width, placement->height});
        } else {
            // Where the window stands is not known here: the position keys keep
            // what another session wrote.
            char number[8];
            FormatSettingNumber(placement->width, number);
            store.writeText(store.context, "Position", "Width", number);
            FormatSettingNumber(placement->height, number);
            store.writeText(store.context, "Position", "Height", number);
        }
    }
    WriteDictionary(&store, settings.dictPath.c_str(), settings.dictTitle.c_str());
    WriteMoreDictionaries(&store, settings.moreDictPaths, settings.moreDictPathsRead);
    WriteOptions(&store, settings.options);
    WriteDesktopSettings(&store, settings.desktop, settings.desktopRead);
    return writes.problem;
}
