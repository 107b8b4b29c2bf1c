// The profile functions on Win32, routed through wrappers that take a settings
// file named without a directory to the user's own folder (profile_win32.cpp):
// the Windows directory is not the user's to write. Included by platform.h
// after <windows.h>; the program's source stays the same.
#pragma once

UINT DurevoGetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
DWORD DurevoGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                                    LPCSTR file);
BOOL DurevoWritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file);
#undef GetPrivateProfileInt
#define GetPrivateProfileInt DurevoGetPrivateProfileInt
#undef GetPrivateProfileString
#define GetPrivateProfileString DurevoGetPrivateProfileString
#undef WritePrivateProfileString
#define WritePrivateProfileString DurevoWritePrivateProfileString
