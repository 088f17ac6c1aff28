// The registry stand-in: one process-wide tree per root key (HKCR, HKCU,
// HKLM, HKU) of keys with a default value and named values, reached through
// the Win32 Reg* calls with Windows' error codes. Key and value names compare
// without regard to case and keep the case they were created with.
// Persistence: when a registry folder is set (SetRegistryFolder, else the
// environment variable KH_REGISTRY_DIR at first use) the tree is loaded from
// "registry.reg" in it and written back after every change, or once at the end
// of a batch of changes (a .reg text file, UTF-16LE with BOM, as the registry
// editor exports; keys that only lead to deeper keys are implied by their
// paths and not written themselves). Without a folder the tree
// lives in memory only. A registry file that cannot be read is reported (log
// line, RegistryLoadError) and never written over: every call then fails with
// ERROR_BADDB until another folder is set. Windows' limits hold: a key name of
// 255 characters, 512 levels, a value name of 16,383 characters and a value of
// 1 MB; beyond them a call fails with ERROR_INVALID_PARAMETER and a file that
// holds more is treated as corrupt. Thread-safe.
#pragma once

#include "com/Types.h"

#include <string>
#include <string_view>

using REGSAM = DWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD ERROR_KEY_DELETED = 1018;

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, void* lpSecurityAttributes, HKEY* phkResult, DWORD* lpdwDisposition);
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, HKEY* phkResult);
LONG RegCloseKey(HKEY hKey);
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData);
// Data sizes in bytes; strings carry their terminating 0. A too small buffer:
// ERROR_MORE_DATA with the needed size; a null buffer: the size alone.
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                      DWORD* lpcbData);
LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
// Deletes the subkey and everything below it (lpSubKey null: the key's contents).
LONG RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey);
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD* lpcchName, DWORD* lpReserved,
                   LPWSTR lpClass, DWORD* lpcchClass, void* lpftLastWriteTime);
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, DWORD* lpcchValueName, DWORD* lpReserved,
                   DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
LONG RegFlushKey(HKEY hKey);

namespace com {

// Folder of the registry file (a Linux path); empty: memory only. Loads the
// file of the new folder at once; returns S_OK or the load failure.
HRESULT SetRegistryFolder(const std::string& folder);
std::string RegistryFolder();
// The file in use, empty without folder.
std::string RegistryFile();
// S_OK, or HRESULT_FROM_WIN32(ERROR_BADDB) after a failed load.
HRESULT RegistryStatus();
// What was wrong with the file (line number and reason); empty when nothing.
std::string RegistryLoadError();
// Changes between Begin and End (nested: the outermost End) write the file
// once; End returns that write's result.
void BeginRegistryBatch();
LONG EndRegistryBatch();
class CRegistryBatch
{
public:
    CRegistryBatch() { BeginRegistryBatch(); }
    ~CRegistryBatch() { EndRegistryBatch(); }
    CRegistryBatch(const CRegistryBatch&) = delete;
    CRegistryBatch& operator=(const CRegistryBatch&) = delete;
};
// How often the registry file has been written in this process (tests).
size_t RegistryFileWrites();
// Empties the tree of a root key in memory and in the file (tests, demo).
void ClearRegistryRoot(HKEY root);
// The subtree at root\subKey in .reg text ("[HKEY_CLASSES_ROOT\A]", "@=\"...\"",
// "\"Name\"=dword:00000001"), keys in name order; empty when the key is absent.
std::u16string DumpRegistry(HKEY root, std::u16string_view subKey = {});

} // namespace com
