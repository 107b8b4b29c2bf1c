// Reading and writing the settings file through the profile functions; the
// program never opens or parses the file itself.
#include "settings/settings.h"

#include "core/options.h"
#include "shell/resource.h"

TASK_LOCAL char DictPath[144] = "";
TASK_LOCAL char DictTitle[16] = "";

namespace {
// The program's integers are 16 bits wide: a value read from the file keeps
// its low 16 bits, the way it is written back.
SHORT ReadInt(LPCSTR section, LPCSTR key, int defaultValue)
{
    return static_cast<SHORT>(GetPrivateProfileInt(section, key, defaultValue, SETTINGS_FILE));
}

// Half a screen measure, halved as a signed 16-bit number (toward zero).
int HalfScreen(int metric) { return static_cast<SHORT>(GetSystemMetrics(metric)) / 2; }

void ShowCheck(HWND window, UINT command, WORD flag)
{
    CheckMenuItem(GetMenu(window), command, MF_BYCOMMAND | (flag ? MF_CHECKED : MF_UNCHECKED));
}
}  // namespace

void WriteProfileInt(LPCSTR section, LPCSTR key, int value, LPCSTR file)
{
    char text[8];  // a minus sign, five digits and the NUL
    wsprintf(text, "%d", static_cast<int>(static_cast<SHORT>(value)));
    WritePrivateProfileString(section, key, text, file);
}

void ReadPlacementSettings(int* x, int* y, int* width, int* height)
{
    // Each screen measure is taken just before the key whose default it is.
    *x = ReadInt("Position", "Left", 0);
    *y = ReadInt("Position", "Top", 0);
    *width = ReadInt("Position", "Width", HalfScreen(SM_CXSCREEN));
    *height = ReadInt("Position", "Height", HalfScreen(SM_CYSCREEN));
}

void ReadOptionSettings(HWND window)
{
    // Values stay as the file has them: a 5 is on and is written back as 5.
    AutoActive = static_cast<WORD>(ReadInt("Option", "AutoActive", 1));
    ShowCheck(window, IDM_AUTOACTIVE, AutoActive);
    ReplaceClip = static_cast<WORD>(ReadInt("Option", "ReplaceClip", 0));
    ShowCheck(window, IDM_REPLACECLIP, ReplaceClip);
    // Pasting the result back only makes sense once it is in the clipboard,
    // so AutoReply starts off whenever ReplaceClip does, whatever its key says.
    AutoReply = ReplaceClip ? static_cast<WORD>(ReadInt("Option", "AutoReply", 0)) : 0;
    ShowCheck(window, IDM_AUTOREPLY, AutoReply);
}

void ReadDictionarySettings(void)
{
    GetPrivateProfileString("Dictionary", "FileName", "", DictPath, sizeof DictPath, SETTINGS_FILE);
    GetPrivateProfileString("Dictionary", "Title", "", DictTitle, sizeof DictTitle, SETTINGS_FILE);
}

void WritePlacementSettings(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    // A minimized window's rectangle is its icon's: the file keeps the last
    // real placement instead. A maximized window writes its maximized one.
    if (IsIconic(window)) return;
    WriteProfileInt("Position", "Left", rect.left, SETTINGS_FILE);
    WriteProfileInt("Position", "Top", rect.top, SETTINGS_FILE);
    WriteProfileInt("Position", "Width", rect.right - rect.left, SETTINGS_FILE);
    WriteProfileInt("Position", "Height", rect.bottom - rect.top, SETTINGS_FILE);
}

void WriteDictionarySettings(void)
{
    // An empty path (the chooser was cancelled) leaves the file naming the
    // dictionary it named before, so the next start loads that one.
    if (DictPath[0] == '\0') return;
    WritePrivateProfileString("Dictionary", "FileName", DictPath, SETTINGS_FILE);
    WritePrivateProfileString("Dictionary", "Title", DictTitle, SETTINGS_FILE);
}

void WriteOptionSettings(void)
{
    WriteProfileInt("Option", "AutoActive", AutoActive, SETTINGS_FILE);
    WriteProfileInt("Option", "ReplaceClip", ReplaceClip, SETTINGS_FILE);
    WriteProfileInt("Option", "AutoReply", AutoReply, SETTINGS_FILE);
}
