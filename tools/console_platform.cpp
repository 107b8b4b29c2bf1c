// MessageBox, SetWindowText and PostMessage for the command-line tool.
#include "tools/console_platform.h"

#include <cstdio>

#include "tools/encoding.h"

// Holds one report for the whole process, which the window calls update as the loader runs.
// Message boxes are counted or flagged by their icon style and printed, and setting the caption is
// taken as the sign that the load finished. Posted messages are accepted and dropped.
ConsoleReport& Console()
{
    static ConsoleReport report;
    return report;
}

int MessageBox(HWND, LPCSTR text, LPCSTR, UINT style)
{
    ConsoleReport& c = Console();
    std::string message = text;
    // An empty path would match every message, hence the first test.
    if (!c.loadedPath.empty() && message.compare(0, c.loadedPath.size(), c.loadedPath) == 0) {
        message = message.substr(c.loadedPath.size());
        // Converted only after the loaded path is cut off, so shownPath goes out exactly as the
        // user gave it.
        if (c.utf8) message = Cp932ForDisplay(message);
        message = c.shownPath + message;
    } else if (c.utf8) {
        message = Cp932ForDisplay(message);
    }
    const bool warning = style == MB_ICONEXCLAMATION;
    if (warning) {
        ++c.warnings;
    } else {
        c.errorShown = true;
    }
    std::fprintf(stderr, "%s: %s\n", warning ? "warning" : "error", message.c_str());
    return IDOK;
}

BOOL SetWindowText(HWND, LPCSTR)
{
    Console().captionSet = true;
    return TRUE;
}

BOOL PostMessage(HWND, UINT, WPARAM, LPARAM) { return TRUE; }
