// The user and screen facts the component reads from Windows: the name of the
// user the process runs as (GetUserNameW), the screen's device context with its
// horizontal DPI (GetDC(null), GetDeviceCaps(LOGPIXELSX), ReleaseDC) and the
// file move with MOVEFILE_REPLACE_EXISTING. The first two are settable values
// (tests and the demo host set them in win::); the move is real, on the Linux
// path of a Windows-style path, and recorded. UI thread.
#pragma once

#include "com/Types.h"

#include <string>
#include <vector>

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

// *pcbBuffer is the buffer's size in characters on entry, the name's length plus one
// on return; FALSE (ERROR_INSUFFICIENT_BUFFER) when it does not fit.
BOOL GetUserNameW(LPWSTR lpBuffer, DWORD* pcbBuffer);
// Only the screen's context (hWnd null) exists; null when a test took it away.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
// LOGPIXELSX / LOGPIXELSY of the screen context; 0 for anything else.
int GetDeviceCaps(HDC hDC, int nIndex);
BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);

namespace win {
// Default "user".
void SetUserName(const std::u16string& name);
// Default 96; false makes GetDC(null) answer null.
void SetScreenDpi(int nDpi);
void SetScreenDcAvailable(bool bAvailable);
struct MoveFileRecord
{
    std::u16string from, to;
    DWORD flags = 0;
    BOOL result = FALSE;
};
std::vector<MoveFileRecord> MovedFiles();
// Restores the defaults and forgets the moves.
void ResetUserSystem();
} // namespace win
