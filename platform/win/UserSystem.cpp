/*
 * Answers for the user name, the screen context and its DPI from one static State, and moves real
 * files while keeping a list of the attempts. State is read and written under its mutex, and the
 * win:: functions set, copy out or reset the same fields. A caller gets the context from GetDC,
 * passes it to GetDeviceCaps and gives it back to ReleaseDC, which both compare it with the one
 * ScreenDc handle.
 */
#include "win/UserSystem.h"

#include "win/LastError.h"
#include "win/Path.h"

#include <filesystem>
#include <mutex>

struct HDC__;

namespace {

struct State
{
    std::mutex lock;
    std::u16string userName = u"user";
    int nDpi = 96;
    bool bDcAvailable = true;
    std::vector<win::MoveFileRecord> moves;
};

State& S()
{
    static State state;
    return state;
}

// The screen context is one opaque handle that owns nothing.
HDC ScreenDc()
{
    static char marker;
    // The address of a static is unique and never null, which is all a handle that is only
    // compared needs.
    return reinterpret_cast<HDC>(&marker);
}

using Lock = std::lock_guard<std::mutex>;

} // namespace

BOOL GetUserNameW(LPWSTR lpBuffer, DWORD* pcbBuffer)
{
    if (!pcbBuffer)
        return FALSE;
    std::u16string name;
    {
        Lock l(S().lock);
        name = S().userName;
    }
    DWORD nNeeded = static_cast<DWORD>(name.size() + 1);
    // For "user" the need is 5 characters: a buffer of 4 fails and reports 5, so the caller can
    // allocate and call again.
    if (!lpBuffer || *pcbBuffer < nNeeded) {
        *pcbBuffer = nNeeded;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    name.copy(lpBuffer, name.size());
    lpBuffer[name.size()] = u'\0';
    *pcbBuffer = nNeeded;
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    Lock l(S().lock);
    return (!hWnd && S().bDcAvailable) ? ScreenDc() : nullptr;
}

int ReleaseDC(HWND, HDC hDC)
{
    return hDC == ScreenDc() ? 1 : 0;
}

int GetDeviceCaps(HDC hDC, int nIndex)
{
    if (hDC != ScreenDc() || (nIndex != LOGPIXELSX && nIndex != LOGPIXELSY))
        return 0;
    Lock l(S().lock);
    return S().nDpi;
}

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags)
{
    if (!lpExistingFileName || !lpNewFileName)
        return FALSE;
    namespace fs = std::filesystem;
    std::string from = win::ToLinuxPath(lpExistingFileName), to = win::ToLinuxPath(lpNewFileName);
    std::error_code ec;
    BOOL ok = FALSE;
    // rename replaces an existing target on Linux, so without the flag the target has to be looked
    // for first.
    if (fs::exists(from, ec) && ((dwFlags & MOVEFILE_REPLACE_EXISTING) || !fs::exists(to, ec))) {
        fs::rename(from, to, ec);
        ok = ec ? FALSE : TRUE;
    }
    if (!ok)
        SetLastError(ERROR_FILE_NOT_FOUND);
    // Locked only now, so that no other caller waits for the file work. Failed moves are recorded
    // as well, with their result.
    Lock l(S().lock);
    S().moves.push_back({lpExistingFileName, lpNewFileName, dwFlags, ok});
    return ok;
}

namespace win {

void SetUserName(const std::u16string& name)
{
    Lock l(S().lock);
    S().userName = name;
}

void SetScreenDpi(int nDpi)
{
    Lock l(S().lock);
    S().nDpi = nDpi;
}

void SetScreenDcAvailable(bool bAvailable)
{
    Lock l(S().lock);
    S().bDcAvailable = bAvailable;
}

std::vector<MoveFileRecord> MovedFiles()
{
    Lock l(S().lock);
    return S().moves;
}

void ResetUserSystem()
{
    Lock l(S().lock);
    S().userName = u"user";
    S().nDpi = 96;
    S().bDcAvailable = true;
    S().moves.clear();
}

} // namespace win
