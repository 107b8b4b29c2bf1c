// UTF-8 and CP932 through the C library's iconv.
#include "tools/encoding.h"

#include <iconv.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {
Conversion Convert(const char* to, const char* from, const std::string& input)
{
    Conversion result;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return result;
    std::string out(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &outAt, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) {
        result.errorOffset = static_cast<std::size_t>(in - input.data());
        return result;
    }
    out.resize(out.size() - outLeft);
    result.text = std::move(out);
    result.ok = true;
    return result;
}

// The iconv table maps a few characters that CP932 lacks onto ASCII, the yen
// sign and the overline onto the backslash and the tilde: bytes that a
// dictionary reads as an escape or a delimiter. Such a character has no CP932
// form of its own; the offset of the first one, or npos.
std::size_t FirstAsciiStandIn(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string::npos;
    std::size_t found = std::string::npos;
    for (std::size_t at = 0; at < utf8.size() && found == std::string::npos;) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length > 1) {
            char* in = const_cast<char*>(utf8.data() + at);
            std::size_t inLeft = std::min(length, utf8.size() - at);
            char out[8];
            char* outAt = out;
            std::size_t outLeft = sizeof out;
            iconv(cd, &in, &inLeft, &outAt, &outLeft);
            if (outAt - out == 1 && static_cast<unsigned char>(out[0]) < 0x80) found = at;
        }
        at += length;
    }
    iconv_close(cd);
    return found;
}
}  // namespace

Conversion Utf8ToCp932(const std::string& utf8)
{
    Conversion result = Convert("CP932", "UTF-8", utf8);
    if (!result.ok) return result;
    const std::size_t standIn = FirstAsciiStandIn(utf8);
    if (standIn != std::string::npos) return Conversion{{}, false, standIn};
    return result;
}

Conversion Cp932ToUtf8(const std::string& cp932) { return Convert("UTF-8", "CP932", cp932); }

std::string Cp932ForDisplay(const std::string& cp932)
{
    std::string shown;
    std::size_t at = 0;
    while (at < cp932.size()) {
        Conversion c = Cp932ToUtf8(cp932.substr(at));
        if (c.ok) {
            shown += c.text;
            break;
        }
        // Convert what comes before the bad byte, then show the byte itself.
        shown += Cp932ToUtf8(cp932.substr(at, c.errorOffset)).text;
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(cp932[at + c.errorOffset]));
        shown += escaped;
        at += c.errorOffset + 1;
    }
    return shown;
}
