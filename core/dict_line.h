// How one piece of a dictionary file becomes a pair.
#pragma once

// A piece is skipped without a message when its first byte is 0x00 or one of
// "#';\r\n": comment lines and empty lines.
bool IsSkippedPiece(const char* piece);

// The delimiters a piece cuts at, chosen by its first byte: that byte and the
// line feed when it is punctuation, else space, tab, carriage return and line
// feed. Writes a NUL-terminated set into delimiters (at least 5 bytes).
void ChooseDelimiters(const char* piece, char* delimiters);

// Cuts the piece in place at its delimiters, byte by byte, and finds the first
// two tokens. Returns how many it found (0, 1 or 2); a missing replacement is
// the empty string. The tokens are NUL-terminated inside the piece.
int CutPiece(char* piece, char** search, char** replacement);
