// INI files by their path: "[Section]" lines, "key=value" lines, comments and
// blank lines, with names compared without regard to case.
//
// A write changes only the one line it is about (or adds one) and keeps every
// other byte of the file, line endings included. It builds the new file beside
// the old one and renames it into place, so a crash halfway leaves either the
// old file or the new one, never a torn one.
#include "settings/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/sjis.h"

namespace {

// One line of the file: where its text starts and ends, and where its line
// ending ("\r\n", "\n", "\r" or none on the last line) ends.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

std::vector<Line> SplitLines(const std::string& text)
{
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        std::size_t next = end;
        if (next < text.size() && text[next] == '\r') ++next;
        if (next < text.size() && text[next] == '\n' && (next == end || text[next - 1] == '\r')) ++next;
        lines.push_back({at, end, next});
        at = next;
    }
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void Trim(const std::string& text, std::size_t* begin, std::size_t* end)
{
    while (*begin < *end && IsBlank(text[*begin])) ++*begin;
    while (*end > *begin && IsBlank(text[*end - 1])) --*end;
}

unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Compares a name in the file with a name asked for, ASCII letters without
// regard to case. The second byte of a double-byte character is compared as
// it is, since folding it would make two different characters equal.
bool SameName(const std::string& text, std::size_t begin, std::size_t end, const char* name)
{
    std::size_t length = std::strlen(name);
    if (end - begin != length) return false;
    bool trail = false;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char a = static_cast<unsigned char>(text[begin + i]);
        unsigned char b = static_cast<unsigned char>(name[i]);
        if (trail ? a != b : Fold(a) != Fold(b)) return false;
        trail = !trail && sjis::IsLeadByte(b);
    }
    return true;
}

// The name of a section line ("[name]" with blanks around it allowed), or
// false when the line is no section line. A missing "]" lets the name run to
// the end of the line.
bool SectionName(const std::string& text, const Line& line, std::size_t* begin, std::size_t* end)
{
    std::size_t b = line.begin, e = line.end;
    Trim(text, &b, &e);
    if (b == e || text[b] != '[') return false;
    std::size_t close = b + 1;
    while (close < e && text[close] != ']') ++close;
    *begin = b + 1;
    *end = close;
    Trim(text, begin, end);
    return true;
}

// The key and the value of a key line: the text before the first "=" and the
// text after it, each without blanks around it. Comment lines (";" first) and
// lines without "=" are no key lines.
bool KeyLine(const std::string& text, const Line& line, std::size_t* keyEnd, std::size_t* keyBegin, std::size_t* equals)
{
    std::size_t b = line.begin, e = line.end;
    Trim(text, &b, &e);
    if (b == e || text[b] == ';' || text[b] == '[') return false;
    std::size_t eq = b;
    while (eq < e && text[eq] != '=') ++eq;
    if (eq == e) return false;
    *keyBegin = b;
    *keyEnd = eq;
    Trim(text, keyBegin, keyEnd);
    *equals = eq;
    return true;
}

// Where a key stands in the file. section is the index of the first section
// line with the name (or lines.size()), key the index of its first line with
// the key (or lines.size()), last the index of the section's last key line
// (or its section line when it has none).
struct Place {
    std::size_t section;
    std::size_t key;
    std::size_t last;
};

Place Find(const std::string& text, const std::vector<Line>& lines, const char* section, const char* key)
{
    Place place = {lines.size(), lines.size(), lines.size()};
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        std::size_t b, e;
        if (SectionName(text, lines[i], &b, &e) && SameName(text, b, e, section)) break;
    }
    if (i == lines.size()) return place;
    place.section = place.last = i;
    for (++i; i < lines.size(); ++i) {
        std::size_t b, e, eq;
        if (SectionName(text, lines[i], &b, &e)) break;
        if (!KeyLine(text, lines[i], &e, &b, &eq)) continue;
        place.last = i;
        if (place.key == lines.size() && SameName(text, b, e, key)) place.key = i;
    }
    return place;
}

// Reads the whole file. Missing counts as empty (true, exists false); a file
// that is there but cannot be read, or is no regular file, gives false.
bool ReadWhole(const std::string& path, std::string* text, bool* exists)
{
    text->clear();
    *exists = false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISREG(info.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text->append(chunk, got);
    bool ok = !std::ferror(f);
    std::fclose(f);
    *exists = ok;
    return ok;
}

bool WriteWhole(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

// The line ending that new lines get: the file's first, else CR LF.
std::string Ending(const std::string& text, const std::vector<Line>& lines)
{
    for (const Line& line : lines)
        if (line.next > line.end) return text.substr(line.end, line.next - line.end);
    return "\r\n";
}

// Finds the value of a key; false when the file, section or key is absent.
bool Lookup(const char* path, const char* section, const char* key, std::string* value)
{
    if (!path || !section || !key) return false;
    std::string text;
    bool exists;
    if (!ReadWhole(path, &text, &exists) || !exists) return false;
    std::vector<Line> lines = SplitLines(text);
    Place place = Find(text, lines, section, key);
    if (place.key == lines.size()) return false;
    std::size_t keyBegin, keyEnd, equals;
    KeyLine(text, lines[place.key], &keyEnd, &keyBegin, &equals);
    std::size_t b = equals + 1, e = lines[place.key].end;
    Trim(text, &b, &e);
    *value = text.substr(b, e - b);
    // The caller gets a NUL-terminated text, so a NUL byte ends the value.
    std::size_t nul = value->find('\0');
    if (nul != std::string::npos) value->resize(nul);
    return true;
}

}  // namespace

bool IniSameName(const char* inFile, const char* asked)
{
    const std::string text = inFile;
    return SameName(text, 0, text.size(), asked);
}

// Value text reads as a number the way the system's reader does it: blanks
// around it are gone already, an optional sign, then decimal digits up to the
// first byte that is not one, wrapping modulo 2^32. No digits at all reads 0;
// an empty value reads as the default.
std::uint32_t IniGetInt(const char* path, const char* section, const char* key, int defaultValue)
{
    std::string value;
    if (!Lookup(path, section, key, &value) || value.empty()) return static_cast<std::uint32_t>(defaultValue);
    std::size_t i = 0;
    bool negative = false;
    if (value[i] == '-' || value[i] == '+') negative = value[i++] == '-';
    std::uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        number = number * 10u + static_cast<std::uint32_t>(value[i] - '0');
    return negative ? 0u - number : number;
}

std::size_t IniGetString(const char* path, const char* section, const char* key, const char* defaultText, char* buffer,
                         std::size_t size)
{
    if (!buffer || size == 0) return 0;
    std::string value;
    if (!Lookup(path, section, key, &value)) value = defaultText ? defaultText : "";
    std::size_t length = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return length;
}

bool IniWriteString(const char* path, const char* section, const char* key, const char* text)
{
    // Names and values that would change the shape of the file are refused
    // rather than written: a line break in any of them, a "]" in a section
    // name, a "=" in a key, a name that is empty or only blanks.
    if (!path || !section || !key || !text) return false;
    if (std::strpbrk(section, "\r\n]") || std::strpbrk(key, "\r\n=") || std::strpbrk(text, "\r\n")) return false;
    std::string sectionName = section, keyName = key;
    std::size_t b = 0, e = sectionName.size();
    Trim(sectionName, &b, &e);
    if (b != 0 || e != sectionName.size() || sectionName.empty()) return false;
    b = 0, e = keyName.size();
    Trim(keyName, &b, &e);
    if (b != 0 || e != keyName.size() || keyName.empty() || keyName[0] == ';' || keyName[0] == '[') return false;

    std::string old;
    bool exists;
    if (!ReadWhole(path, &old, &exists)) return false;

    std::vector<Line> lines = SplitLines(old);
    Place place = Find(old, lines, section, key);
    std::string ending = Ending(old, lines);
    std::string result;
    if (place.key != lines.size()) {
        // Keep the key as the file spells it, and the line's own ending.
        std::size_t keyBegin, keyEnd, equals;
        KeyLine(old, lines[place.key], &keyEnd, &keyBegin, &equals);
        result = old.substr(0, equals + 1) + text + old.substr(lines[place.key].end);
    } else {
        std::string keyText = keyName + "=" + text + ending;
        if (place.section != lines.size()) {
            const Line& after = lines[place.last];
            std::string close = after.next == after.end ? ending : std::string();
            result = old.substr(0, after.next) + close + keyText + old.substr(after.next);
        } else {
            result = old;
            if (!lines.empty() && lines.back().next == lines.back().end) result += ending;
            if (!old.empty()) result += ending;
            result += "[" + sectionName + "]" + ending + keyText;
        }
    }
    return WriteWhole(path, result);
}
