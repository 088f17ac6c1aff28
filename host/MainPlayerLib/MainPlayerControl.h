// Test and demo-host side of the host's main player object: where its control
// bar begins, and how often the component asked. UI thread.
#pragma once

#include "com/Types.h"

namespace mainplayer {

// Plants the object's class factory under the file name "MainPlayerLib";
// Unplant takes it away again.
void Plant();
void Unplant();
// The screen y that IMainPlayer::GetCtrlBarTop answers (0: no bar).
void SetCtrlBarTop(LONG lTop);
// GetCtrlBarTop calls since the last Reset.
LONG CtrlBarTopQueries();
// Bar top 0, no calls counted.
void Reset();

} // namespace mainplayer
