// The window kinds' state of a KP node (normal and pop-up windows, and menus,
// which pop up as windows): the native window once realised, its styles, caption
// and owner, the elements holding focus and capture, and the modal loop. Its
// operations are in KPNodeWindow.cpp. Held by value in the node; UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"

#include <string>

namespace kp {

class CKPNode;

struct KPNodeWindow
{
    // The window of the element this window was put under. Weak, as a native owner
    // holds nothing: a menu's sub-menu placed under one of its items would otherwise
    // keep the menu, and its native window, alive. Cleared when that window ends.
    CKPNode* ownerWindow = nullptr;
    CKPNode* placedUnder = nullptr; // the element this window was put under (weak: cleared when it ends)
    HWND hwnd = nullptr;
    std::u16string caption;
    DWORD styleBits = 0, exStyleBits = 0;
    BOOL enableD2D = TRUE;
    RECT frameMargins{};
    bool syncingNative = false;
    CKPNode* focusElement = nullptr;   // weak: cleared when the element leaves the window
    CKPNode* captureElement = nullptr; // weak
    bool modal = false, modalEnded = false;
    LONG modalResult = 0;
};

} // namespace kp
