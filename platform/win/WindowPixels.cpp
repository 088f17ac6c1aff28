/*
 * Keeps a map from window handles to the functions that supply their pixels. An entry can outlast
 * its window, so GetWindowPixelSource checks IsWindow on lookup and drops a stale one.
 */
#include "win/WindowPixels.h"

#include "win/WindowManager.h"

#include <map>

namespace win {
namespace {

std::map<HWND, WindowPixelSource>& Sources()
{
    static std::map<HWND, WindowPixelSource> s_sources;
    return s_sources;
}

} // namespace

void SetWindowPixelSource(HWND hWnd, WindowPixelSource source)
{
    if (!source)
        Sources().erase(hWnd);
    else if (IsWindow(hWnd))
        Sources()[hWnd] = std::move(source);
}

WindowPixelSource GetWindowPixelSource(HWND hWnd)
{
    auto it = Sources().find(hWnd);
    if (it == Sources().end())
        return nullptr;
    if (!IsWindow(hWnd)) {
        Sources().erase(it);
        return nullptr;
    }
    return it->second;
}

} // namespace win
