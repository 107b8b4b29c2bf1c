// Whole-file reading and writing for the command-line tools.
#include "tools/io.h"

std::optional<std::string> ReadAll(const std::string& path)
{
    std::FILE* in = path.empty() ? stdin : std::fopen(path.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string bytes;
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, n);
    const bool failed = std::ferror(in) != 0;
    if (in != stdin) std::fclose(in);
    if (failed) return std::nullopt;
    return bytes;
}

bool WriteAll(std::FILE* out, const std::string& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}
