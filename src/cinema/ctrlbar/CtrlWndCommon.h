// What the control windows share: the player object behind the cinema player
// window's property, its size as the control windows measure it, and the
// cursor test against a window's rectangle. UI thread only.
#pragma once

#include "com/Types.h"

class CKinohallPlayer;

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

} // namespace ctrlwnd
