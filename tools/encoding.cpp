// UTF-8 and CP932 through the C library's iconv.
#include "tools/encoding.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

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
}  // namespace

Conversion Utf8ToCp932(const std::string& utf8) { return Convert("CP932", "UTF-8", utf8); }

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
