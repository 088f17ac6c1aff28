// Ids of the video in the current player (the cinema's or the main player),
// read from the host's current video information. UI thread.
#pragma once

#include <string>

// Empty when no video information exists.
std::u16string GetCurrentPlayingVid();
