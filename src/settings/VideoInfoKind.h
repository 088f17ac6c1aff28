// The kind of the current video information's current entry, as the host
// reports it; the player opens the brief page for kind 1 and shows itself
// again after a temporary hide while stopped for kind 2. UI thread.
#pragma once

// 0 when there is no current video information.
int GetCurrentVideoInfoKind();
