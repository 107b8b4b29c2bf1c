// The settings' rules over the profile functions; the program never opens or
// parses the file itself.
#include "shell/settings.h"

#include "shell/options.h"

TASK_LOCAL char DictPath[kDictPathSize] = "";
TASK_LOCAL char DictTitle[kDictTitleSize] = "";

namespace {
std::uint32_t ProfileReadInt(void*, const char* section, const char* key, int defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue, SETTINGS_FILE);
}

void ProfileReadText(void*, const char* section, const char* key, char* buffer, std::size_t size)
{
    GetPrivateProfileString(section, key, "", buffer, static_cast<DWORD>(size), SETTINGS_FILE);
}

void ProfileWriteText(void*, const char* section, const char* key, const char* text)
{
    WritePrivateProfileString(section, key, text, SETTINGS_FILE);
}

const SettingsStore kProfiles = {nullptr, ProfileReadInt, ProfileReadText, ProfileWriteText};
}  // namespace

void ReadPlacementSettings(int* x, int* y, int* width, int* height)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const PlacementSettings placement = ReadPlacement(&kProfiles, screenWidth, screenHeight);
    *x = placement.x;
    *y = placement.y;
    *width = placement.width;
    *height = placement.height;
}

const SettingsStore* ProfileSettings(void) { return &kProfiles; }

void ReadOptionSettings(void) { ProgramOptions = ReadOptions(&kProfiles); }

void ReadDictionarySettings(void) { ReadDictionary(&kProfiles, DictPath, DictTitle); }

void WritePlacementSettings(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    // A minimized window's rectangle is its icon's: the file keeps the last
    // real placement instead. A maximized window writes its maximized one.
    if (IsIconic(window)) return;
    WritePlacement(&kProfiles, {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
}

void WriteDictionarySettings(void) { WriteDictionary(&kProfiles, DictPath, DictTitle); }

void WriteOptionSettings(void) { WriteOptions(&kProfiles, ProgramOptions); }
