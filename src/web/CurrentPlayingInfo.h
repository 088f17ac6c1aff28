// Values of the video in the current player (the cinema's or the main
// player), read from the host's current video information. UI thread.
#pragma once

#include "com/Types.h"

#include <string>

// Each is empty (or 0) when no video information exists.
std::u16string GetCurrentPlayingCid();
std::u16string GetCurrentPlayingVid();
std::u16string GetCurrentPlayingTitle();
std::u16string GetCurrentPlayingDefinition();
// Seconds; the separate player process keeps milliseconds.
LONGLONG GetCurrentPlayingDuration();
