// The warning of durevo translate and durevo trace for a dictionary line that
// the loader read as several pieces: each piece is then taken as a line of
// its own, so the line's tail makes a rule of its own.
#pragma once

#include <string>

#include "tools/load_report.h"

struct LongLines {
    std::string name;  // the dictionary, as the messages name it
    unsigned long line = 0;
    unsigned long pieces = 0;  // of that line
};

// Notes each piece of the load; the warning for a line comes once it has ended.
void NoteLongLine(LongLines* lines, const PieceRecord& piece);

// The warning for the last line, if it was long; at the end of the load.
void EndLongLines(LongLines* lines);
