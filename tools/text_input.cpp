// Reading a text in pieces.
#include "tools/text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/io.h"

namespace {
// A read that a signal interrupts is retried, so a negative return means a real error, with errno
// still set for ReadUpTo to turn into the reason.
long ReadFd(void* context, void* buffer, std::size_t size)
{
    const int fd = *static_cast<const int*>(context);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}
}  // namespace

TextInput::~TextInput()
{
    // Standard input is left open, since only a descriptor that Open itself obtained belongs to
    // this object.
    if (ownFd_) ::close(fd_);
}

bool TextInput::Open(const std::string& path, std::string* reason)
{
    if (path.empty() || path == kStandardInput) {
        fd_ = 0;
    } else {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            *reason = std::strerror(errno);
            return false;
        }
        // Set before the folder check, so that the destructor also closes a descriptor which that
        // check refuses.
        ownFd_ = true;
    }
    // A folder opens, but is no text: say so now rather than at the first read.
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        *reason = std::strerror(EISDIR);
        return false;
    }
    // The source points at this object's own fd_, so the object must stay where it is while it is
    // read.
    source_ = {&fd_, ReadFd};
    return true;
}

bool TextInput::ReadUpTo(std::string* buffer, std::size_t want, std::string* reason)
{
    // One read may give less than asked, as a pipe does: with want 10 and 4 bytes held, a read of
    // 2 leaves 6, and the next asks for 4.
    while (!ended_ && buffer->size() < want) {
        const std::size_t had = buffer->size();
        const std::size_t size = want - had;
        buffer->resize(had + size);
        const long n = source_.read(source_.context, buffer->data() + had, size);
        if (n < 0) {
            buffer->resize(had);
            *reason = std::strerror(errno);
            return false;
        }
        buffer->resize(had + static_cast<std::size_t>(n));
        if (n == 0) ended_ = true;
        // The text ends at its first 0x00: nothing after it is read.
        const void* nul = std::memchr(buffer->data() + had, '\0', static_cast<std::size_t>(n));
        if (nul) {
            buffer->resize(static_cast<std::size_t>(static_cast<const char*>(nul) - buffer->data()));
            ended_ = true;
        }
    }
    return true;
}
