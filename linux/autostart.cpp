// The autostart entry, written whole through a temporary file and a rename.
#include "linux/autostart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "qt/settings_store.h"

namespace {
std::string Problem(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// An Exec argument quoted as desktop entries quote it: inside
// double quotes, with ", `, $ and \ escaped by a backslash (and the
// backslash doubled again, since the value is a string of its own), and %
// doubled, as a field code would begin with it.
std::string Quoted(const std::string& argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
        } else if (c == '\\') {
            quoted += "\\\\\\";
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + "\"";
}
}  // namespace

std::string SetAutostart(const std::string& path, const std::string& program, bool on)
{
    if (!on) {
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return Problem(path, errno);
        return "";
    }
    MakeParentFolders(path);
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Durevo\n"
        "Comment=Translates the clipboard with your dictionaries\n"
        "Exec=" +
        Quoted(program) +
        " --minimized\n"
        "Icon=durevo-qt\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Problem(path, errno);
    const bool written = write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        const int error = written ? errno : writeError;
        unlink(temporary.c_str());
        return Problem(path, error == 0 ? ENOSPC : error);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return Problem(path, error);
    }
    return "";
}
