// File version information (GetFileVersionInfoSizeW / GetFileVersionInfoW /
// VerQueryValueW). A file's version comes from a process-wide table set by the
// host or a test (by full path or by file name), else from a sidecar text file
// "<file>.version" holding "a.b.c.d"; a file without either has no version block.
#pragma once

#include "com/Types.h"

#include <string>
#include <string_view>

struct VS_FIXEDFILEINFO
{
    DWORD dwSignature = 0xFEEF04BD;
    DWORD dwStrucVersion = 0x00010000;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0x3F;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0x40004; // VOS_NT_WINDOWS32
    DWORD dwFileType = 2;     // VFT_DLL
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};

// 0 with ERROR_RESOURCE_TYPE_NOT_FOUND (1813) when the file has no version block.
DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, DWORD* lpdwHandle);
BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\\" gives the VS_FIXEDFILEINFO; "\\StringFileInfo\\<lang>\\FileVersion" and
// "...\\ProductVersion" give the texts (any language code).
BOOL VerQueryValueW(const void* pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);

namespace win {

// Sets the version of a file (a Windows path, or a bare file name for every folder).
void SetFileVersion(std::u16string_view file, WORD major, WORD minor, WORD build, WORD revision);
void ClearFileVersions();

} // namespace win
