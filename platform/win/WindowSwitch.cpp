/*
 * Restores a minimised window when asked, requests the foreground for it and appends its handle to
 * one process-wide list, whatever the request returned; handles that are not windows leave no
 * entry.
 */
#include "win/WindowSwitch.h"

#include "log/Recording.h"
#include "win/WindowManager.h"

namespace {
std::vector<HWND>& Switched()
{
    static std::vector<HWND> windows;
    return windows;
}
} // namespace

void SwitchToThisWindow(HWND hWnd, BOOL fAltTab)
{
    if (!IsWindow(hWnd))
        return;
    if (fAltTab && IsIconic(hWnd))
        ShowWindow(hWnd, SW_RESTORE);
    SetForegroundWindow(hWnd);
    Switched().push_back(hWnd);
    records::Keep(Switched());
}

namespace win {
const std::vector<HWND>& SwitchedToWindows()
{
    return Switched();
}
void ClearSwitchedToWindows()
{
    Switched().clear();
}
} // namespace win
