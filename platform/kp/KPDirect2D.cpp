/*
 * Keeps one map from window handle to level cap, shared by the set, remove and query functions.
 */
#include "kp/KPDirect2D.h"

#include <map>

namespace {
std::map<HWND, int>& Caps()
{
    static std::map<HWND, int> caps;
    return caps;
}
} // namespace

HRESULT SetHwndMaxDirect2DLevel(HWND hWnd, int nLevel)
{
    if (!hWnd)
        return E_INVALIDARG;
    Caps()[hWnd] = nLevel;
    return S_OK;
}

HRESULT RemoveHwndMaxDirect2DLevelFlag(HWND hWnd)
{
    return Caps().erase(hWnd) ? S_OK : S_FALSE;
}

namespace kp {
int HwndMaxDirect2DLevel(HWND hWnd)
{
    // Uses find, so asking about an uncapped window adds no entry.
    auto it = Caps().find(hWnd);
    return it == Caps().end() ? -1 : it->second;
}
} // namespace kp
