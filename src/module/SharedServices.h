// Small shared helpers of the module: its own file and folder, objects from a
// sibling library file, path and version helpers, a strict decimal parser and
// the single-window-mode setting. They keep no state of their own except the
// user-data object. UI thread.
#pragma once

#include "com/Unknown.h"

#include <string>

struct IUserData;

HMODULE GetCurrentModuleHandle();
// The folder of the module's file with a trailing backslash; null means this
// component. Empty when the path holds no backslash.
std::u16string GetModuleDirectory(HMODULE hModule);

// Creates a COM object from a library file without the registry. A name without
// a backslash is taken from GetModuleDirectory(hModule). The class context is
// accepted and not used. The library stays loaded for the life of the process.
// Never reports success with a null object.
HRESULT CreateInstanceFromFile(LPCWSTR pszFile, REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext,
                               REFIID riid, void** ppv, HMODULE hModule);

// "/" becomes "\" and doubled backslashes collapse to one.
void NormalizePathSeparators(std::u16string& strPath);
// NormalizePathSeparators, then one trailing backslash.
void NormalizeFolderPath(std::u16string& strPath);
std::u16string GetSystemDirectoryPath();
BOOL GetFileVersion(LPCWSTR pszPath, DWORD* pdwMS, DWORD* pdwLS);

// Base-10 value of the whole text (leading blanks allowed), clamped to 32 bits;
// 0 for an empty text or any trailing character.
LONG ParseIntStrict(std::u16string_view text);

LONG IsSingleWindowModeEnabled();

// The process-wide user-data object or null, without an added reference.
IUserData* GetUserDataObject();
std::u16string GetMainLoginType();
