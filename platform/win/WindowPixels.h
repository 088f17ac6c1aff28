// What a native window of the host shows, for pictures of the screen (the demo
// host's snapshots): a host stand-in that draws into a window (the play
// control's video window) registers a pixel source; the painter asks it. Not a
// Windows interface: Windows keeps pixels itself. UI thread.
#pragma once

#include "com/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace win {

// Fills width x height premultiplied 0xAARRGGBB pixels; false when there is nothing to show.
using WindowPixelSource = std::function<bool(int width, int height, std::vector<uint32_t>& pixels)>;

// Null clears. A source goes with its window: a window that no longer exists has none.
void SetWindowPixelSource(HWND hWnd, WindowPixelSource source);
WindowPixelSource GetWindowPixelSource(HWND hWnd);

} // namespace win
