/*
 * Keeps one Tooltip record per window handle in a map shared by the whole process, and runs the
 * control from a window procedure. InitCommonControlsEx has to succeed first, since it registers
 * that procedure for the class. WM_CREATE makes the record, the tool and tracking messages change
 * it, and WM_DESTROY removes it. Activation and update both go through RequestText to refresh the
 * stored text, and TooltipStateOf returns a copy of the state.
 */
#include "gfx/CommCtrl.h"

#include <map>
#include <vector>

namespace {

struct Tooltip
{
    commctrl::TooltipState state;
    std::vector<TOOLINFOW> tools;
};

std::map<HWND, Tooltip>& Tips()
{
    static std::map<HWND, Tooltip> tips;
    return tips;
}

bool g_available = true;
bool g_registered = false;

// The first tool added supplies the text; later ones only raise the tool count. Fixed text is read
// directly, while LPSTR_TEXTCALLBACKW makes the tool's window answer through WM_NOTIFY. With no
// tools the previous text stays.
void RequestText(HWND hTip, Tooltip& tip)
{
    if (tip.tools.empty())
        return;
    const TOOLINFOW& tool = tip.tools.front();
    if (tool.lpszText != LPSTR_TEXTCALLBACKW) {
        tip.state.text = tool.lpszText ? std::u16string(tool.lpszText) : std::u16string();
        return;
    }
    NMTTDISPINFOW info;
    info.hdr.hwndFrom = hTip;
    info.hdr.idFrom = tool.uId;
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = tool.uFlags;
    info.lParam = tool.lParam;
    ++tip.state.textRequests;
    SendMessageW(tool.hwnd, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&info));
    // The answer may point elsewhere or fill the buffer in place.
    const WCHAR* text = info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW ? info.lpszText : info.szText;
    tip.state.text = text;
}

LRESULT TooltipProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& tips = Tips();
    switch (msg) {
    case WM_CREATE:
        tips[hWnd] = Tooltip{};
        return 0;
    case WM_DESTROY:
        tips.erase(hWnd);
        return 0;
    case TTM_ADDTOOLW: {
        auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
        if (!ti)
            return FALSE;
        auto& tip = tips[hWnd];
        tip.tools.push_back(*ti);
        tip.state.tools = tip.tools.size();
        return TRUE;
    }
    case TTM_TRACKACTIVATE: {
        auto& tip = tips[hWnd];
        tip.state.tracking = wParam != 0;
        if (tip.state.tracking) {
            RequestText(hWnd, tip);
            ShowWindow(hWnd, SW_SHOWNOACTIVATE);
        } else {
            ShowWindow(hWnd, SW_HIDE);
        }
        return TRUE;
    }
    case TTM_TRACKPOSITION: {
        auto& tip = tips[hWnd];
        // Each half is a signed 16-bit number, so 0xFFF6 becomes -10 and positions left of or
        // above the origin survive.
        int x = short(lParam & 0xFFFF), y = short((lParam >> 16) & 0xFFFF);
        tip.state.trackPosition = {x, y};
        SetWindowPos(hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case TTM_UPDATE:
        RequestText(hWnd, tips[hWnd]);
        return 0;
    default:
        return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
}

} // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    if (!init || !g_available)
        return FALSE;
    // A failed registration leaves g_registered false, so the next call tries again.
    if ((init->dwICC & ICC_BAR_CLASSES) && !g_registered) {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &TooltipProc;
        wc.lpszClassName = TOOLTIPS_CLASSW;
        g_registered = RegisterClassExW(&wc) != 0;
    }
    return g_registered ? TRUE : FALSE;
}

namespace commctrl {

TooltipState TooltipStateOf(HWND hTip)
{
    // Uses find because operator[] would add a record for a window that has none.
    auto it = Tips().find(hTip);
    return it == Tips().end() ? TooltipState{} : it->second.state;
}

void SetCommonControlsAvailable(bool available)
{
    g_available = available;
}

} // namespace commctrl
