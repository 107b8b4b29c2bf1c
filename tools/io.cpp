// Whole-file reading and writing for the command-line tools.
#include "tools/io.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {
bool IsStandardInput(const std::string& path) { return path.empty() || path == kStandardInput; }

// The size from fstat only serves the reservation: the loop reads until fread gives 0, so a pipe,
// or a file that grew meanwhile, is still read to its end.
std::optional<std::string> ReadStream(std::FILE* in, std::string* error)
{
    std::string bytes;
    // A file of known size is read without growing, so it never takes twice
    // its size on the way.
    struct stat st;
    if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
    // fread gives 0 at the end of the data and on an error alike; after an error the bytes read so
    // far are dropped.
    if (std::ferror(in)) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}
}  // namespace

std::optional<std::string> ReadAll(const std::string& path, std::string* error)
{
    if (IsStandardInput(path)) {
        // Statics, because a pipe cannot be read twice. A failure is kept like a success, and its
        // reason goes to a string of its own, so a later call can get it even when the first
        // passed no error.
        static bool read = false;
        static std::optional<std::string> bytes;
        static std::string reason;
        if (!read) bytes = ReadStream(stdin, &reason);
        read = true;
        if (!bytes && error) *error = reason;
        return bytes;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadStream(in, error);
    std::fclose(in);
    return bytes;
}

std::string InputName(const std::string& path) { return IsStandardInput(path) ? "standard input" : path; }

bool WriteAll(std::FILE* out, const std::string& bytes)
{
    // fwrite may only fill the stream's buffer, so it takes the flush to bring out a failure such
    // as a full disk.
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

namespace {
constexpr std::size_t kOutputBlock = 65536;

void Flush(CommandOutput* out)
{
    const std::string& p = out->pending;
    // After the first failure nothing more is written, yet pending is still emptied: the rest of
    // the output neither piles up nor replaces the first errno.
    if (out->error == 0 && !p.empty() && std::fwrite(p.data(), 1, p.size(), out->file) != p.size()) out->error = errno;
    out->pending.clear();
}
}  // namespace

void WriteOutput(void* context, const char* bytes, std::size_t count)
{
    CommandOutput* out = static_cast<CommandOutput*>(context);
    out->pending.append(bytes, count);
    if (out->pending.size() >= kOutputBlock) Flush(out);
}

bool FinishOutput(CommandOutput* out)
{
    Flush(out);
    if (out->error == 0 && std::fflush(out->file) != 0) out->error = errno;
    if (out->error == 0) return true;
    std::fprintf(stderr, "error: standard output: %s\n", std::strerror(out->error));
    return false;
}
