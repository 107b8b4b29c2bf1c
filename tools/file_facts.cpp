// The facts `durevo check` reads from a dictionary file's bytes.
#include "tools/file_facts.h"

#include <sys/stat.h>

#include <algorithm>

#include "tools/io.h"

void AddToDigest(StreamDigest* digest, std::string_view bytes)
{
    // FNV-1a: a change of the file between the two readings shows.
    unsigned long long hash = digest->hash;
    for (const char b : bytes) hash = (hash ^ static_cast<unsigned char>(b)) * 1099511628211ull;
    digest->hash = hash;
    digest->bytes += bytes.size();
}

bool operator==(const StreamDigest& a, const StreamDigest& b) { return a.bytes == b.bytes && a.hash == b.hash; }

namespace {
unsigned long LineFeeds(std::string_view bytes)
{
    return static_cast<unsigned long>(std::count(bytes.begin(), bytes.end(), '\n'));
}
}  // namespace

FileFacts FactsOf(const std::string& all)
{
    FileFacts facts;
    const std::size_t eof = all.find('\x1A');
    const std::string_view data = std::string_view(all).substr(0, eof);
    for (std::size_t at = 0; at < data.size();) {
        const std::size_t end = std::min(data.find('\r', at), data.size());
        AddToDigest(&facts.stream, data.substr(at, end - at));
        at = end + 1;
    }
    facts.byteOrderMark = data.compare(0, 3, "\xEF\xBB\xBF") == 0;
    facts.guess = GuessDictEncoding(data);
    facts.guessLine = 1 + LineFeeds(data.substr(0, facts.guess.firstHighByte));
    if (eof != std::string::npos && eof + 1 < all.size()) {
        const std::string_view after = std::string_view(all).substr(eof + 1);
        facts.bytesAfterEnd = true;
        facts.endLine = 1 + LineFeeds(data);
        facts.afterBytes = after.size();
        facts.afterLines = LineFeeds(after);
        facts.afterBlank = after.find_first_not_of("\r\n \t\x1A") == std::string::npos;
    }
    return facts;
}

bool ReadableBeforeLoad(const std::string& path)
{
    struct stat st;
    return path == kStandardInput || (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode));
}

std::optional<FileFacts> ReadFileFacts(const std::string& path, Encoding encoding)
{
    std::optional<std::string> bytes = ReadAll(path);
    if (!bytes) return std::nullopt;
    if (encoding == Encoding::Cp932) return FactsOf(*bytes);
    TextConversion converted = ConvertUtf8ToCp932(*bytes);
    bytes.reset();
    if (!converted.ok()) return std::nullopt;
    return FactsOf(converted.text);
}
