/*
 * Runs a tracking tooltip control through a hidden message window. Create makes both windows and
 * registers one tool whose text is left to a callback, so it must succeed before anything is
 * shown. ShowText stores the text, and the control then asks the message window for it, where
 * MessageWindowProc hands the request to OnNotify. The hide timer takes a similar path: CHideTimer
 * sends WM_TIMER to that window, and OnTimer hides the tip.
 */
#include "toolkit/ToolTip.h"

#include "NuvaroBase/NuvaroBaseWindows.h"
#include "gfx/CommCtrl.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char16_t* kMessageWindowClass = u"KinohallToolTipMessageWindow";
constexpr UINT kHideTimerId = 1;

// The system version read once for every tooltip; a failed read is tried again.
struct VersionCache
{
    bool bCached = false;
    DWORD dwMajor = 0;
};
VersionCache& Version()
{
    static VersionCache cache;
    return cache;
}

bool GetSystemVersionInfo(DWORD* pdwMajor)
{
    DWORD dwMajor = base::GetOsVersion();
    if (dwMajor == 0)
        return false; // the system would not say
    *pdwMajor = dwMajor;
    return true;
}

LRESULT MessageWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null while CreateWindowExW is still running and again once the destructor has cleared it;
    // such messages go to the default procedure.
    auto* pTip = reinterpret_cast<CToolTip*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (pTip) {
        if (msg == WM_TIMER)
            return pTip->OnTimer(wParam);
        if (msg == WM_NOTIFY)
            return pTip->OnNotify(lParam);
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

} // namespace

HRESULT CToolTip::CHideTimer::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // No reference is counted: the timer is a member of the tooltip and lives exactly as long as
    // it does.
    if (riid == IidOf<IUnknown>() || riid == IidOf<INRTimerCallback>()) {
        *ppv = static_cast<INRTimerCallback*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CToolTip::CHideTimer::OnTimer(UINT nTimerId)
{
    // Delivered as the message window's WM_TIMER, as a window timer would be.
    if (m_pOwner->m_hWnd)
        SendMessageW(m_pOwner->m_hWnd, WM_TIMER, nTimerId, 0);
    return S_OK;
}

CToolTip::CToolTip()
{
    VersionCache& cache = Version();
    if (!cache.bCached) {
        DWORD dwMajor = 0;
        if (GetSystemVersionInfo(&dwMajor)) {
            cache.bCached = true;
            cache.dwMajor = dwMajor;
        }
    }
    // Major version 6 gives 25 and 5 gives 18; an unknown version also falls back to 18.
    m_nTipHeight = cache.bCached && cache.dwMajor > 5 ? 25 : 18;
}

CToolTip::~CToolTip()
{
    // The timer service is given a pointer to m_timer, so the callback is erased before that
    // member goes away.
    _KillHideTimer();
    if (m_hWnd && IsWindow(m_hWnd)) {
        // Cleared first, so messages sent during DestroyWindow no longer reach this object.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
    if (m_hToolTip)
        DestroyWindow(m_hToolTip);
}

void CToolTip::ResetVersionCacheForTests()
{
    // Affects tooltips constructed afterwards; existing ones keep the height they chose.
    Version() = VersionCache{};
}

void CToolTip::_FillToolInfo(TOOLINFOW* pInfo) const
{
    *pInfo = TOOLINFOW{};
    pInfo->uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    pInfo->hwnd = m_hWnd;
    pInfo->uId = 0;
    // Makes the control request the text through TTN_GETDISPINFOW, so m_strText can change without
    // registering the tool again.
    pInfo->lpszText = LPSTR_TEXTCALLBACKW;
}

bool CToolTip::Create()
{
    if (!m_hWnd) {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &MessageWindowProc;
        wc.lpszClassName = kMessageWindowClass;
        RegisterClassExW(&wc); // once per process; later calls find it registered
        // A top-level window under the desktop: no owner.
        m_hWnd = CreateWindowExW(0, kMessageWindowClass, u"TipWindow", 0x80, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        if (m_hWnd)
            SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // A repeated Create keeps the message window but replaces the control.
    if (m_hToolTip) {
        DestroyWindow(m_hToolTip);
        m_hToolTip = nullptr;
    }
    INITCOMMONCONTROLSEX init;
    init.dwICC = ICC_BAR_CLASSES;
    if (!InitCommonControlsEx(&init))
        return false;
    m_hToolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, u"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (!m_hToolTip)
        return false;
    TOOLINFOW ti;
    _FillToolInfo(&ti);
    return SendMessageW(m_hToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
}

LRESULT CToolTip::Show(bool bShow)
{
    if (bShow) {
        // A tip already on screen returns before the timer is touched, so repeated calls do not
        // prolong its second.
        if (m_bShown)
            return 1;
        TOOLINFOW ti;
        _FillToolInfo(&ti);
        LRESULT lr = SendMessageW(m_hToolTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
        if (m_bAutoHide) {
            // Show(false) leaves the timer pending; without this, a tip shown again soon
            // afterwards would be hidden early by the old one.
            _KillHideTimer();
            _SetHideTimer();
        }
        m_bShown = 1;
        return lr;
    }
    if (!m_bShown)
        return 1;
    m_bShown = 0;
    return SendMessageW(m_hToolTip, TTM_TRACKACTIVATE, FALSE, 0);
}

LRESULT CToolTip::SetTrackPosition(int x, int y)
{
    // Packs x into the low and y into the high 16 bits: (100, 50) becomes 0x00320064. The 16-bit
    // casts keep the sign bits of a negative x out of y's half.
    LPARAM pos = LPARAM((uint32_t(uint16_t(x))) | (uint32_t(uint16_t(y)) << 16));
    return SendMessageW(m_hToolTip, TTM_TRACKPOSITION, 0, pos);
}

BOOL CToolTip::ShowText(std::u16string strText, int x, int y)
{
    RECT rcMonitor = base::GetFullScreenRect(m_hToolTip);
    // With a monitor bottom of 1080 and a height of 25, y = 1070 becomes 1055. Clamping precedes
    // the comparison because m_nLastY holds the clamped value.
    y = std::min<LONG>(y, rcMonitor.bottom - m_nTipHeight);
    if (strText == m_strText && x == m_nLastX && y == m_nLastY) {
        Show(true);
    } else {
        // Stored before Show and TTM_UPDATE, since either can make the control ask for the text.
        m_strText = std::move(strText);
        m_nLastX = x;
        m_nLastY = y;
        Show(true);
        SetTrackPosition(x, y);
        SendMessageW(m_hToolTip, TTM_UPDATE, 0, 0);
    }
    return SetWindowPos(m_hToolTip, HWND_TOPMOST, 0, 0, 0, 0, 0x213);
}

LRESULT CToolTip::OnTimer(WPARAM nTimerId)
{
    if (nTimerId != kHideTimerId)
        return 1;
    _KillHideTimer();
    Show(false);
    return 0;
}

LRESULT CToolTip::OnNotify(LPARAM lParam)
{
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (!pHeader || pHeader->code != TTN_GETDISPINFOW)
        return 0;
    auto* pInfo = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    if (!(pInfo->uFlags & TTF_IDISHWND))
        return 0;
    // The control's buffer holds 80 characters: longer texts are cut at 79.
    size_t n = std::min<size_t>(m_strText.size(), 79);
    // The count is in characters, hence the factor; n is at most 79, which leaves the last slot
    // for the terminator.
    std::memcpy(pInfo->szText, m_strText.data(), n * sizeof(WCHAR));
    pInfo->szText[n] = 0;
    pInfo->hinst = nullptr;
    return 1;
}

void CToolTip::_SetHideTimer()
{
    NRTimer::SetTimeout(1000, &m_timer, kHideTimerId);
}

void CToolTip::_KillHideTimer()
{
    NRTimer::EraseTimerCallback(&m_timer, kHideTimerId);
}
