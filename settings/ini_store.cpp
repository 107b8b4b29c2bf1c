// The settings' store over the INI engine.
#include "settings/ini_store.h"

#include "settings/ini_file.h"

namespace {
const char* PathOf(void* context) { return static_cast<const char*>(context); }

std::uint32_t ReadInt(void* context, const char* section, const char* key, int defaultValue)
{
    return IniGetInt(PathOf(context), section, key, defaultValue);
}

void ReadText(void* context, const char* section, const char* key, char* buffer, std::size_t size)
{
    // The empty default means a missing file, section or key leaves an empty text in buffer, not
    // its earlier content.
    IniGetString(PathOf(context), section, key, "", buffer, size);
}

void WriteText(void* context, const char* section, const char* key, const char* text)
{
    // The store's writer returns nothing, so a refused or failed write goes unreported here.
    IniWriteString(PathOf(context), section, key, text);
}
}  // namespace

SettingsStore IniSettingsStore(const char* path)
{
    // The context field takes a plain void pointer, hence the cast; PathOf restores the const
    // before use.
    return SettingsStore{const_cast<char*>(path), ReadInt, ReadText, WriteText};
}
