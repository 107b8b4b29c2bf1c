// Reading the words of a scenario line, and showing bytes to people.
#include "tools/desktop/script_text.h"

#include <cctype>
#include <cstdio>

#include "core/sjis.h"
#include "unicode/byte_display.h"
#include "unicode/cp932.h"

// Turns the words of a scenario line into bytes, and bytes back into text for people. SplitWords
// cuts the line and hands the raw inside of each quoted string to ScriptBytes, which converts runs
// of plain text and puts escape bytes between them; unquoted words keep their bytes as written.
// Both go on after calling the error callback as if the input were good, so it has to throw or
// exit.
std::string ScriptBytes(const std::string& text, bool escapes, const TextError& error)
{
    std::string out, run;
    // Escape bytes go straight to `out`, past the conversion, so \x82 stays the single byte 0x82.
    // The run before them has to be flushed first to keep the order.
    auto flush = [&] {
        if (run.empty()) return;
        TextConversion c = ConvertUtf8ToCp932(run);
        if (!c.ok()) error("text has no CP932 form: " + run);
        out += c.text;
        run.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash that is the last character has nothing to escape and stays as text.
        if (!escapes || c != '\\' || i + 1 >= text.size()) {
            run += c;
            continue;
        }
        const char e = text[++i];
        flush();
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '0':
                out += '\0';
                break;
            case '\\':
            case '"':
                out += e;
                break;
            case 'x': {
                const std::string hex = text.substr(i + 1, 2);
                // Checked before std::stoi, which would accept a sign or a blank and throw on
                // other text.
                if (hex.size() != 2 || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                    !std::isxdigit(static_cast<unsigned char>(hex[1])))
                    error("\\x needs two hex digits");
                out += static_cast<char>(std::stoi(hex, nullptr, 16));
                i += 2;
                break;
            }
            default:
                error(std::string("unknown escape \\") + e);
        }
    }
    flush();
    return out;
}

Words SplitWords(const std::string& line, const TextError& error)
{
    Words words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // Only seen where a word begins: a#b stays one word.
        if (line[i] == '#') break;  // a comment to the end of the line
        Word w;
        if (line[i] == '"') {
            std::string raw;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Both characters are copied undecoded, so \" does not close the string and
                // ScriptBytes still sees the escape.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    raw += line.substr(i, 2);
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                raw += line[i++];
            }
            if (!closed) error("a string without its closing quote");
            w.text = ScriptBytes(raw, true, error);
            w.quoted = true;
        } else {
            std::size_t end = line.find_first_of(" \t", i);
            if (end == std::string::npos) end = line.size();
            w.text = line.substr(i, end - i);
            i = end;
        }
        words.push_back(w);
    }
    return words;
}

std::string Show(const std::string& bytes)
{
    std::string out = "\"", run;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c != 0x7F) {
            run += static_cast<char>(c);
            continue;
        }
        // Splitting here cuts no character, as a CP932 trail byte is never a control byte.
        out += Cp932ForDisplay(run);
        run.clear();
        out += EscapedByte(c);
    }
    return out + Cp932ForDisplay(run) + "\"";
}

std::string HexBytes(const std::string& bytes) { return support::HexPairs(bytes); }

std::string HexNumber(unsigned long value)
{
    char b[24];
    std::snprintf(b, sizeof b, "0x%lX", value);
    return b;
}

std::string Shorten(const std::string& text)
{
    if (text.size() <= 160) return text;
    std::size_t cut = 0;
    // Walks from the start because a trail byte can look like a lead byte. A character starting at
    // 149 moves the cut to 151, still inside a text of over 160 bytes.
    while (cut < 150) {
        const unsigned char b = static_cast<unsigned char>(text[cut]);
        cut += sjis::IsLeadByte(b) ? 2 : 1;
    }
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}
