// wsprintf for the builds that have no Windows underneath: the two conversions
// the program uses, "%s" and "%d", plus "%%". Like the system's, it writes at
// most 1,024 bytes with the NUL, so a line buffer of that size always holds
// the result.
#include <cstdarg>

#include "platform/platform.h"

namespace {
constexpr int kWsprintfMax = 1024;

// Appends one byte while there is room.
inline void Put(char*& at, char* end, char b)
{
    if (at < end) *at++ = b;
}
}  // namespace

int wsprintf(LPSTR out, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    char* at = out;
    char* const end = out + kWsprintfMax - 1;
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            Put(at, end, *f);
            continue;
        }
        ++f;
        if (*f == 's') {
            for (const char* s = va_arg(args, const char*); *s; ++s) Put(at, end, *s);
        } else if (*f == 'd') {
            // The program's integers are 16-bit; they arrive promoted to int,
            // sign and all, exactly as Win32's wsprintf takes them.
            int value = va_arg(args, int);
            char digits[12];  // the ten digits of any 32-bit int
            int n = 0;
            unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
            do {
                digits[n++] = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude);
            if (value < 0) Put(at, end, '-');
            while (n) Put(at, end, digits[--n]);
        } else if (*f == '%') {
            Put(at, end, '%');
        } else {
            // Unknown conversions are copied as they stand.
            Put(at, end, '%');
            if (!*f) break;
            Put(at, end, *f);
        }
    }
    *at = '\0';
    va_end(args);
    return static_cast<int>(at - out);
}
