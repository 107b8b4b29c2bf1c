// Backslash escapes in dictionary tokens.
#pragma once

// Decodes the escapes of a NUL-terminated token in place and returns it. The
// result is never longer than the token; an escape of value 0 ends it.
char* DecodeEscapes(char* token);
