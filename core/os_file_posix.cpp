// File reading on POSIX systems.
#include "core/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Reads and identifies files through POSIX descriptors. A successful open returns a heap object
// owning one descriptor, which reads and version queries use until the close releases both. The
// path queries need no open file, and both version queries fill their result through one helper,
// so their answers can be compared.
struct OsFile {
    int fd;
};

OsFile* OsFileOpenRead(const char* path)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat info;
    // Tests the descriptor, not the path, so the file checked is the one later read even if the
    // path is renamed meanwhile.
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
        ::close(fd);
        return nullptr;
    }
    // Opened without blocking so a FIFO with no writer cannot hang the open;
    // reads then block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return new OsFile{fd};
}

long OsFileRead(OsFile* file, void* buffer, std::size_t size)
{
    for (;;) {
        ssize_t n = ::read(file->fd, buffer, size);
        if (n >= 0) return static_cast<long>(n);
        // A signal before any byte arrived is no failure: the read is retried.
        if (errno != EINTR) return -1;
    }
}

void OsFileClose(OsFile* file)
{
    ::close(file->fd);
    delete file;
}

OsPathKind OsPathKindOf(const char* path)
{
    struct stat info;
    // Any stat failure counts as missing, an unsearchable parent folder included.
    if (::stat(path, &info) != 0) return OsPathKind::kMissing;
    if (S_ISREG(info.st_mode)) return OsPathKind::kFile;
    if (S_ISDIR(info.st_mode)) return OsPathKind::kFolder;
    if (S_ISFIFO(info.st_mode)) return OsPathKind::kFifo;
    return OsPathKind::kDevice;  // character and block devices, sockets
}

namespace {
OsFileVersion VersionOf(const struct stat& info)
{
    // 2 s and 5 ns give 2000000005. Inode numbers repeat across devices, so both identify the
    // file.
    return {static_cast<unsigned long long>(info.st_size),
            static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ull +
                static_cast<unsigned long long>(info.st_mtim.tv_nsec),
            static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}
}  // namespace

bool OsFileVersionOf(OsFile* file, OsFileVersion* version)
{
    struct stat info;
    if (::fstat(file->fd, &info) != 0) return false;
    *version = VersionOf(info);
    return true;
}

bool OsPathVersionOf(const char* path, OsFileVersion* version)
{
    struct stat info;
    if (::stat(path, &info) != 0) return false;
    *version = VersionOf(info);
    return true;
}
