// The business services' window bookkeeping: the pop-up windows the host's
// main window keeps track of, the host main window's framework window, the
// host's notion of its top window and the online-state refresh. UI thread.
#pragma once

#include "com/Types.h"

#include <vector>

struct IKPWnd;

namespace business {

void AddNuvaroDlgPopupWindow(HWND hWnd);
void RemoveNuvaroDlgPopupWindow(HWND hWnd);
std::vector<HWND> GetNuvaroDlgPopupWindows();

// The host main window's framework window with a reference, or null (S_FALSE).
HRESULT GetNuvaroDlgIKPWnd(IKPWnd** ppWnd);
// Set by the host (or a test); a reference is kept, null releases it.
void SetNuvaroDlgIKPWnd(IKPWnd* pWnd);

void SetNuvaroTopWindow(HWND hWnd);
HWND GetNuvaroTopWindow();

// Asks the host to check its network state again; counted for tests.
void RefreshOnlineStatus();
int GetRefreshOnlineStatusCount();

} // namespace business
