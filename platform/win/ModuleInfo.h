// Module identity: a module handle is the load address of a loaded file (as
// on Windows), found with dladdr / dl_iterate_phdr; file names come back as
// Windows-style paths (see win/Path.h). Thread-safe.
#pragma once

#include "com/Types.h"

#include <string>

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

// Windows' contract: the length copied without the terminator; a buffer that is
// too small gets the truncated, terminated text, nSize is returned and the last
// error is ERROR_INSUFFICIENT_BUFFER. hModule null: the executable.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
// Null: the executable; otherwise a loaded file by name ("Kinohall.dll" finds libKinohall.so).
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS lpModuleName is an address inside the module.
BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);

namespace win {

// The module that holds address (code or data), null when none.
HMODULE ModuleOfAddress(const void* address);
// The Linux path of a loaded module's file, empty when unknown.
std::string ModuleFilePath(HMODULE hModule);

} // namespace win
