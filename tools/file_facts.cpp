// The facts `durevo check` reads from a dictionary file's bytes.
#include "tools/file_facts.h"

#include <sys/stat.h>

#include <algorithm>

#include "tools/io.h"

// Reads a dictionary file again and gathers facts about its bytes: encoding, byte-order mark, what
// follows the end mark, and a digest of its text. ReadFileFacts turns away paths that are not
// regular files or standard input, has the rest read and converted, and passes the text to
// FactsOf, which feeds it piece by piece to AddToDigest.
void AddToDigest(StreamDigest* digest, std::string_view bytes)
{
    // Four lanes are four times quicker than one, where each byte waits for
    // the multiplication before it.
    constexpr unsigned long long kPrime = 1099511628211ull;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    unsigned long long* lanes = digest->lanes;
    std::size_t i = 0;
    // Lanes go by position in the whole stream, so the digest does not depend on how the bytes
    // were split into calls. With 5 bytes already digested, the next three go singly to lanes 1, 2
    // and 3, and the loop of four then starts at lane 0.
    for (; i < n && (digest->bytes + i) % 4 != 0; ++i) {
        unsigned long long& lane = lanes[(digest->bytes + i) % 4];
        lane = (lane ^ p[i]) * kPrime;
    }
    unsigned long long a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
    for (; i + 4 <= n; i += 4) {
        a = (a ^ p[i]) * kPrime;
        b = (b ^ p[i + 1]) * kPrime;
        c = (c ^ p[i + 2]) * kPrime;
        d = (d ^ p[i + 3]) * kPrime;
    }
    lanes[0] = a;
    lanes[1] = b;
    lanes[2] = c;
    lanes[3] = d;
    for (; i < n; ++i) {
        unsigned long long& lane = lanes[(digest->bytes + i) % 4];
        lane = (lane ^ p[i]) * kPrime;
    }
    digest->bytes += n;
}

bool operator==(const StreamDigest& a, const StreamDigest& b)
{
    return a.bytes == b.bytes && std::equal(a.lanes, a.lanes + 4, b.lanes);
}

namespace {
unsigned long LineFeeds(std::string_view bytes)
{
    return static_cast<unsigned long>(std::count(bytes.begin(), bytes.end(), '\n'));
}
}  // namespace

FileFacts FactsOf(const DictText& read)
{
    FileFacts facts;
    const std::string_view data = read.text;  // the data, up to the 0x1A that ends it
    for (std::size_t at = 0; at < data.size();) {
        // Carriage returns are left out of the digest: "a\r\nb" is digested as "a\nb". When none
        // is left, find gives npos and min ends the piece at the end of the data.
        const std::size_t end = std::min(data.find('\r', at), data.size());
        AddToDigest(&facts.stream, data.substr(at, end - at));
        at = end + 1;
    }
    facts.form = read.reading.form;
    facts.byteOrderMark = data.compare(0, 3, "\xEF\xBB\xBF") == 0;
    facts.guess = GuessDictEncoding(data);
    facts.guessLine = 1 + LineFeeds(data.substr(0, facts.guess.firstHighByte));
    const DictDataEnd& end = read.reading.end;
    if (end.marked && end.bytesAfter != 0) {
        facts.bytesAfterEnd = true;
        facts.endLine = end.line;
        facts.afterBytes = end.bytesAfter;
        facts.afterLines = end.lineFeeds;
        facts.afterBlank = end.blankAfter;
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
    // A FIFO was read by the load, and opening it again would wait for a writer.
    if (!ReadableBeforeLoad(path)) return std::nullopt;
    std::optional<std::string> bytes = ReadAll(path);
    if (!bytes) return std::nullopt;
    // The Unicode target carries characters without a Shift-JIS form, so they do not make the
    // reader refuse the file here.
    const DictText read = ReadDictText(std::move(*bytes), DictEncodingOf(encoding), DictTarget::kUnicodeText);
    if (!read.reading.ok()) return std::nullopt;
    return FactsOf(read);
}
