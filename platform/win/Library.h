// Library loading by file: LoadLibraryW / GetProcAddress / FreeLibrary over
// dlopen / dlsym / dlclose. A name "X" or "X.dll" is the file libX.so (see
// win/Path.h); a bare name is looked for in the executable's folder, then in
// the folder of the stand-in libraries, then on the system's search path.
// Tests may plant an in-process library under a file name: loading that name
// (with any folder) then yields the planted exports instead of a file.
// Thread-safe.
#pragma once

#include "com/Types.h"
#include "com/Unknown.h"

#include <map>
#include <string>
#include <string_view>

// void (*)() so that casts to the real signature stay free of -Wcast-function-type.
using FARPROC = void (*)();

constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;

HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);

namespace win {

// Plants exports (name -> function) under a library file name; replaces an
// earlier planting of that name. Returns the planted module's handle.
HMODULE PlantLibrary(std::u16string_view fileName, std::map<std::string, void*> exports);
// The common case: a library whose only export is DllGetClassObject.
HMODULE PlantClassFactory(std::u16string_view fileName, PFN_DllGetClassObject getClassObject);
void UnplantLibrary(std::u16string_view fileName);
// True when a planted library answers to this path's file name.
bool IsPlantedLibrary(std::u16string_view path);
// The loads of a planted library that no FreeLibrary has given back yet.
int PlantedLoads(std::u16string_view fileName);
// The loader's message for the last failed LoadLibrary on this thread.
std::string LastLoadError();

} // namespace win
