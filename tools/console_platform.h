// The command-line tool's stand-ins for the three window calls the loader
// makes: message boxes become lines on standard error.
#pragma once

#include <string>

#include "platform/platform.h"

struct ConsoleReport {
    bool utf8 = false;        // convert messages from CP932 to UTF-8
    std::string shownPath;    // the path as the user gave it
    std::string loadedPath;   // the path the loader was handed, when it differs
    bool captionSet = false;  // the load reached the end of its data
    bool errorShown = false;
    int warnings = 0;
};

// The report the console calls write into; reset before each load.
ConsoleReport& Console();
