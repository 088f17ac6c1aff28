// The kind of video the host is playing now, for the settings panel (which
// video rows it enables) and the page bridges (which identifiers a page gets).
// No state; UI thread.
#pragma once

// 0 no current video (or another kind), 1 on demand (cid and vid), 2 live
// (pid and sid), 10 the separate-process player's third kind. The host's own
// information object's play type is passed on as it comes.
int GetCurrentPlayerState();
