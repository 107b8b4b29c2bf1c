// File reading on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/file.h"

struct PlatformFile {
    int fd;
};

PlatformFile* FileOpenRead(const char* path)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))) {
        ::close(fd);
        return nullptr;
    }
    // Opened without blocking so a FIFO with no writer cannot hang the open;
    // reads then block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return new PlatformFile{fd};
}

long FileRead(PlatformFile* file, void* buffer, std::size_t size)
{
    for (;;) {
        ssize_t n = ::read(file->fd, buffer, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -1;
    }
}

void FileClose(PlatformFile* file)
{
    ::close(file->fd);
    delete file;
}
