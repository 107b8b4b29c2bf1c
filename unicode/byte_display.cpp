// CP932 shown as UTF-8 through the exact code page 932 table every front end
// uses (unicode/cp932.h): no best fit, so a character such as the yen sign or
// the overline, which a converter would turn into the backslash or the tilde
// of a dictionary's escapes, has no CP932 form and shows as its bytes.
#include "unicode/byte_display.h"

#include "unicode/cp932.h"

std::string Cp932ForDisplay(const std::string& cp932)
{
    std::string shown;
    std::size_t at = 0;
    while (at < cp932.size()) {
        TextConversion c = ConvertCp932ToUtf8(std::string_view(cp932).substr(at));
        if (c.ok()) {
            shown += c.text;
            break;
        }
        // Convert what comes before the bad byte, then show the byte itself.
        shown += ConvertCp932ToUtf8(std::string_view(cp932).substr(at, c.errorOffset)).text;
        shown += EscapedByte(static_cast<unsigned char>(cp932[at + c.errorOffset]));
        at += c.errorOffset + 1;
    }
    return shown;
}
