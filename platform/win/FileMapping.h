// Named file mappings backed by the page file, as a process-wide name
// registry: the same name opens the same memory in every module of the
// process while a handle or a view of it is alive. File-backed mappings are
// not modelled. Thread-safe.
#pragma once

#include "win/KernelObject.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;

// hFile must be INVALID_HANDLE_VALUE. An existing name gives a new handle to
// that mapping with the last error ERROR_ALREADY_EXISTS.
HANDLE CreateFileMappingW(HANDLE hFile, void* lpAttributes, DWORD flProtect, DWORD dwMaximumSizeHigh,
                          DWORD dwMaximumSizeLow, LPCWSTR lpName);
// Null with ERROR_FILE_NOT_FOUND when no mapping has that name.
HANDLE OpenFileMappingW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// dwNumberOfBytesToMap 0: up to the end of the mapping. Views of one mapping share memory.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, size_t dwNumberOfBytesToMap);
BOOL UnmapViewOfFile(const void* lpBaseAddress);
