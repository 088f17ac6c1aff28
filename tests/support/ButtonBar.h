// A shown bar window, 600 x 80 at (100, 500) on the screen, holding one button
// of 40 x 40 at (400, 520) under the given name: where a control bar's button
// opens its pop-up in the pop-up suites.
#pragma once

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace khtest {

// lStates: the button's state count; 0 keeps the default.
inline bool MakeButtonBar(LPCWSTR pszButton, LONG lStates, CComPtr<IKPNormalWindow>& spBar,
                          CComPtr<IKPButton>& spButton, HWND& hBar)
{
    if (!Util::KP::CreateWnd(&spBar))
        return false;
    spBar->SetSize(600, 80);
    if (!Util::KP::CreateButton(&spButton))
        return false;
    spButton->SetParent(spBar, nullptr);
    if (lStates)
        spButton->SetStateCount(lStates);
    spButton->SetSize(40, 40);
    spButton->SetMargin(300, 20, 0, 0);
    spButton->SetName(CComBSTR(pszButton));
    spBar->ShowWindow(SW_SHOW);
    spBar->GetHostHwnd(&hBar);
    SetWindowPos(hBar, nullptr, 100, 500, 600, 80, SWP_NOZORDER | SWP_NOACTIVATE);
    spBar->EnsureLayout();
    return true;
}

} // namespace khtest
