/*
 * Keeps the host's window bookkeeping in a few variables shared by the functions below. They take
 * no lock, so calls must stay on one thread.
 */
#include "BusinessServices/BusinessWindows.h"

#include "com/ComPtr.h"
#include "kp/KPWindow.h"

#include <algorithm>

namespace business {

namespace {
std::vector<HWND> g_popups;
CComPtr<IKPWnd> g_spDlgWnd;
HWND g_hTop = nullptr;
int g_nRefreshOnline = 0;
} // namespace

void AddNuvaroDlgPopupWindow(HWND hWnd)
{
    // Null and already listed handles are ignored, so one removal is enough however often a window
    // was added.
    if (hWnd && std::find(g_popups.begin(), g_popups.end(), hWnd) == g_popups.end())
        g_popups.push_back(hWnd);
}

void RemoveNuvaroDlgPopupWindow(HWND hWnd)
{
    g_popups.erase(std::remove(g_popups.begin(), g_popups.end(), hWnd), g_popups.end());
}

std::vector<HWND> GetNuvaroDlgPopupWindows()
{
    return g_popups;
}

HRESULT GetNuvaroDlgIKPWnd(IKPWnd** ppWnd)
{
    if (!ppWnd)
        return E_POINTER;
    *ppWnd = nullptr;
    // S_FALSE passes SUCCEEDED, so callers must test the pointer as well; on S_OK they own a
    // reference to release.
    if (!g_spDlgWnd)
        return S_FALSE;
    *ppWnd = g_spDlgWnd;
    (*ppWnd)->AddRef();
    return S_OK;
}

void SetNuvaroDlgIKPWnd(IKPWnd* pWnd)
{
    g_spDlgWnd = pWnd;
}

void SetNuvaroTopWindow(HWND hWnd)
{
    g_hTop = hWnd;
}

HWND GetNuvaroTopWindow()
{
    return g_hTop;
}

void RefreshOnlineStatus()
{
    ++g_nRefreshOnline;
}

int GetRefreshOnlineStatusCount()
{
    return g_nRefreshOnline;
}

} // namespace business
