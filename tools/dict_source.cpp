// Dictionary and input handling shared by the durevo subcommands.
#include "tools/dict_source.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/loader.h"
#include "tools/console_platform.h"
#include "tools/encoding.h"
#include "tools/io.h"

bool ParseEncoding(const std::string& name, Encoding* encoding)
{
    if (name == "cp932") {
        *encoding = Encoding::Cp932;
        return true;
    }
    if (name == "utf-8") {
        *encoding = Encoding::Utf8;
        return true;
    }
    return false;
}

namespace {
void ConversionError(const std::string& what, std::size_t offset, const char* from)
{
    std::fprintf(stderr, "error: %s: byte offset %zu: not convertible from %s to %s\n", what.c_str(), offset, from,
                 std::strcmp(from, "UTF-8") == 0 ? "CP932" : "UTF-8");
}

// A private temporary file holding bytes; removed by the destructor.
struct TempFile {
    std::string path;
    bool Write(const std::string& bytes)
    {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/durevo-XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) return false;
        path = pattern;
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                ::close(fd);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return ::close(fd) == 0;
    }
    ~TempFile()
    {
        if (!path.empty()) ::unlink(path.c_str());
    }
};
}  // namespace

bool LoadDictionaryFromCommandLine(const std::string& path, Encoding encoding)
{
    ConsoleReport& console = Console();
    console = ConsoleReport{};
    console.shownPath = path;
    if (encoding == Encoding::Cp932) {
        LoadDictionary(NULL, "", path.c_str());
        return console.captionSet;
    }

    // An unreadable file is reported by the loader itself, as in CP932 mode.
    std::optional<std::string> bytes = ReadAll(path);
    if (!bytes) {
        console.utf8 = true;
        console.loadedPath = path;
        LoadDictionary(NULL, "", path.c_str());
        return console.captionSet;
    }
    Conversion converted = Utf8ToCp932(*bytes);
    if (!converted.ok) {
        ConversionError(path, converted.errorOffset, "UTF-8");
        return false;
    }
    TempFile temp;
    if (!temp.Write(converted.text)) {
        std::fprintf(stderr, "error: cannot write a temporary file for %s\n", path.c_str());
        return false;
    }
    console.utf8 = true;
    console.loadedPath = temp.path;
    LoadDictionary(NULL, "", temp.path.c_str());
    return console.captionSet;
}

bool ReadInputText(const std::string& path, Encoding encoding, std::string* text)
{
    std::optional<std::string> bytes = ReadAll(path);
    const std::string name = path.empty() ? "standard input" : path;
    if (!bytes) {
        std::fprintf(stderr, "error: %s: cannot read\n", name.c_str());
        return false;
    }
    // Clipboard text is a NUL-terminated string: it ends at the first 0x00.
    const std::size_t nul = bytes->find('\0');
    if (nul != std::string::npos) bytes->resize(nul);
    if (encoding == Encoding::Cp932) {
        *text = std::move(*bytes);
        return true;
    }
    Conversion converted = Utf8ToCp932(*bytes);
    if (!converted.ok) {
        ConversionError(name, converted.errorOffset, "UTF-8");
        return false;
    }
    *text = std::move(converted.text);
    return true;
}

bool WriteOutputText(const std::string& cp932, Encoding encoding)
{
    if (encoding == Encoding::Cp932) return WriteAll(stdout, cp932);
    Conversion converted = Cp932ToUtf8(cp932);
    if (!converted.ok) {
        ConversionError("output", converted.errorOffset, "CP932");
        return false;
    }
    return WriteAll(stdout, converted.text);
}
