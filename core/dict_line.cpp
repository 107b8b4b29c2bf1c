// Cutting a dictionary piece into its search string and replacement.
#include "core/dict_line.h"

#include <cstring>

#include "core/sjis.h"

namespace {
// The set has at most four bytes; a plain loop costs less than a library call
// for every byte of every line. The NUL that ends the set never matches.
bool IsDelimiter(const char* delimiters, char b)
{
    for (const char* d = delimiters; *d; ++d)
        if (*d == b) return true;
    return false;
}

// Passes over delimiters, then NUL-terminates the token found and returns it,
// or nullptr when the piece ends first. *at moves past the token and the
// delimiter that ended it.
char* NextToken(char** at, const char* delimiters)
{
    char* p = *at;
    while (IsDelimiter(delimiters, *p)) ++p;
    if (*p == '\0') {
        *at = p;
        return nullptr;
    }
    char* token = p;
    while (*p != '\0' && !IsDelimiter(delimiters, *p)) ++p;
    if (*p != '\0') *p++ = '\0';
    *at = p;
    return token;
}
}  // namespace

bool IsSkippedPiece(const char* piece)
{
    const char first = piece[0];
    return first == '\0' || std::strchr("#';\r\n", first) != nullptr;
}

void ChooseDelimiters(const char* piece, char* delimiters)
{
    const unsigned char first = static_cast<unsigned char>(piece[0]);
    if (sjis::IsPunct(first)) {
        delimiters[0] = static_cast<char>(first);
        delimiters[1] = '\n';
        delimiters[2] = '\0';
    } else {
        std::strcpy(delimiters, " \t\r\n");
    }
}

int CutPiece(char* piece, char** search, char** replacement)
{
    char delimiters[5];
    ChooseDelimiters(piece, delimiters);
    char* at = piece;
    *search = NextToken(&at, delimiters);
    if (!*search) return 0;
    *replacement = NextToken(&at, delimiters);
    if (!*replacement) {
        *replacement = at;  // at stands on the piece's NUL: the empty string
        return 1;
    }
    return 2;
}
