// What the control windows share: the player object behind the cinema player
// window's property, its size as the control windows measure it, the cursor
// test against a window's rectangle, and how their own windows are made into
// pop-ups and torn down. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "com/Types.h"

class CKinohallCtrlEvent;
class CKinohallPlayer;
struct IKinohallCtrl;
struct IKPWnd;

namespace ctrlwnd {

// The player object of the cinema player window ("KINOHALLPLAYER_DLG_OBJECT"),
// or null while the host names no such window.
CKinohallPlayer* FindPlayer();
// The player window's width and height; less the right panel's width while the
// player reports the panel shown (when asked). Scaled: device pixels with the
// panel's width scaled, else design units. (0, 0) without a player or window.
SIZE PlayerSize(CKinohallPlayer* pPlayer, BOOL bLessRightPanel, BOOL bScaled);
// The right panel's width as the player reports it; 0 when it is not shown.
LONG RightPanelWidth(CKinohallPlayer* pPlayer);
// The cursor lies inside the window's screen rectangle.
BOOL IsCursorInWindow(HWND hWnd);
// A control window floats over the player: an owned pop-up tool window drawn with Direct2D.
void MakeFloatingPopup(IKPWnd* pWnd);
// Destroys the native window and the KP window and clears both; the member
// is cleared before the window goes, so nothing reached from its teardown
// finds it half destroyed.
void DestroyWindowOf(CComPtr<IKPWnd>& spWnd, HWND& hWnd);
// Lets the cinema media control go: the sink is unadvised first when it is
// advised (the host records the tag), then the reference is released.
void ReleaseMediaCtrl(CKinohallCtrlEvent& sink, CComPtr<IKinohallCtrl>& spMediaCtrl, LPCWSTR pszSinkTag);

} // namespace ctrlwnd
