/*
 * Builds the pop-up on first use and drives it with two timers. Show only raises the window and
 * starts the open timer; that timer's tick checks the pointer, places the panel, goes back to page
 * 0, refreshes the sections and starts the hover check, which ends in Hide. The title bar and the
 * main page call back into the window, and each page change sets the title and then the visible
 * page. SetPlayerType has to come before Create to count there, because Create passes the type to
 * the main page and picks the media control by it.
 */
#include "settings/PlayerSettingFloatWindow.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "controlbar/MediaCtrlCalls.h"
#include "kp/KPDirect2D.h"
#include "log/LogWriter.h"
#include "module/LoadTimeGlobals.h"
#include "module/Trace.h"
#include "settings/CurrentPlayerState.h"
#include "settings/LanguageInfoHelper.h"
#include "settings/UIPlayerSetting.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace {

constexpr TraceFile Trace{u"PlayerSettingFloatWindow.cpp"};
constexpr char16_t kLanguageInfo[] = u"SetInfo_player_language";
constexpr char16_t kLanguageEnable[] = u"SetEnable_player_setting_language";
constexpr char16_t kProgressReady[] = u"PlayerProgressReady";
constexpr DWORD kAnyServer = 0x17;

CComPtr<IKPFrame> FrameUnder(IKPElement* pParent, LPCWSTR pszName)
{
    return pParent ? Util::KP::FindFrame(pParent, pszName) : CComPtr<IKPFrame>();
}

} // namespace

CPlayerSettingFloatWindow::CPlayerSettingFloatWindow()
    : m_noticeLink([this](const std::u16string& strName, const std::u16string& strValue) {
          Observe(strName, strValue);
      })
{
    // Without a notice center nothing is subscribed; the panel still opens and closes, but Observe
    // gets no calls through the link.
    if (m_noticeLink.EnsureCenter()) {
        m_noticeLink.AddObserver(kLanguageInfo);
        m_noticeLink.AddObserver(kLanguageEnable);
        m_noticeLink.AddObserver(kProgressReady);
    }
}

CPlayerSettingFloatWindow::~CPlayerSettingFloatWindow()
{
    // The host must never call a window that is going.
    m_noticeLink.RemoveAllObservers();
    EraseTimer(0);
    if (m_hWnd)
        RemoveHwndMaxDirect2DLevelFlag(m_hWnd);
    // Our holds on the player and the rows go before the window is destroyed.
    m_spMainPlayer.Release();
    m_spLanguageRow.Release();
    m_spOwnerButton.Release();
    m_spCtrl.Release();
    Destroy();
}

void CPlayerSettingFloatWindow::SetPlayerType(LONG lType)
{
    m_lPlayerType = lType;
    m_mainPage.SetPlayerType(lType);
}

void CPlayerSettingFloatWindow::Create(HWND hWndParent)
{
    const bool bHighQuality = business::UseHighQualityPlayer();
    if (!m_pWnd) {
        std::shared_ptr<nu_meta::kp::UIElement> layout;
        if (bHighQuality)
            layout = ui::UIPlayerSettingHighQuality::Make();
        else
            layout = ui::UIPlayerSetting::Make();
        CreateFromLayout(hWndParent, layout);
    }
    if (!m_pWnd)
        return;
    m_pWnd->SetOption301(1);
    // Turns the window from a child into a top-level pop-up; the tool-window style keeps it off
    // the taskbar and out of Alt+Tab.
    m_pWnd->ModifyStyle(WS_CHILD, WS_POPUP, 0);
    m_pWnd->ModifyStyleEx(0, WS_EX_TOOLWINDOW, 0);
    // For a top-level window this slot holds the owner, not the parent, so it is set only after
    // WS_CHILD has been removed.
    if (m_hWnd)
        SetWindowLongPtrW(m_hWnd, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(hWndParent));
    m_pWnd->SetOption291(1);

    IKPElement* pWnd = static_cast<IKPElement*>(m_pWnd.p);
    m_titleFrame.Create(pWnd, u"frmTitle");
    m_titleFrame.SetCallback(this);

    // Pages and sections are built only if the layout has this container. The main page comes
    // before the lookups that follow, because its layout brings the placeholders they search for.
    if (CComPtr<IKPFrame> spContainer = FrameUnder(pWnd, u"frmSettingContainer")) {
        IKPElement* pContainer = static_cast<IKPElement*>(spContainer.p);
        // Set before Create, which takes the media control and connects to its events by this
        // type.
        m_mainPage.SetPlayerType(m_lPlayerType);
        m_mainPage.Create(pContainer);
        m_mainPage.SetCallback(this);
        m_danmuPage.Init(pContainer);
        if (m_scalePage.Create(FrameUnder(pContainer, u"VideoScaleRadioGroup")))
            m_scalePage.Show(TRUE);
        if (bHighQuality && business::IsPlayerUseNewSize() &&
            m_windowSizePage.Create(FrameUnder(pContainer, u"WindowSizeModeRadioGroup")))
            m_windowSizePage.Show(TRUE);
        if (bHighQuality &&
            m_longPressPage.Create(FrameUnder(pContainer, u"LongPressPlaySpeedRateRadioGroup")))
            m_longPressPage.Show(TRUE);
        m_languagePage.Create(FrameUnder(pContainer, u"languageTypes"));
        m_spLanguageRow = FrameUnder(pContainer, u"language");
        // The helper gets the stored language before the section is shown, because showing it
        // refreshes the radio group.
        CLanguageInfoHelper::UpdateLanguageInfo(business::GetCommonInfo(u"player_language", u""));
        m_languagePage.Show(TRUE);
        if (m_spLanguageRow)
            m_spLanguageRow->SetHidden(TRUE);
        if (m_brightPage.Init(FrameUnder(pContainer, u"VideoBrightSlider"),
                              FrameUnder(pContainer, u"videoBright")))
            m_brightPage.Show(TRUE);
    }

    // Type 2 asks for control 2, every other type for control 1. A control already held is kept,
    // so a later change of type does not replace it.
    if (!m_spCtrl)
        m_spCtrl = MediaCtrlCalls::CreateMediaCtrl(m_lPlayerType == 2 ? 2 : 1, MediaCtrlCalls::kInprocServer);
    // In state 10 the bullet-comment and skip buttons are disabled, and the call also empties the
    // stored player language.
    m_mainPage.SetVideoRowsEnabled(GetCurrentPlayerState() != 10 ? TRUE : FALSE);
}

void CPlayerSettingFloatWindow::SetOwnerButton(IKPElement* pButton)
{
    if (m_spOwnerButton.p != pButton)
        m_spOwnerButton = pButton;
}

// Does not make the panel visible yet: OnTimer does that when the delay ends, and only if the
// pointer is still on the button.
void CPlayerSettingFloatWindow::Show()
{
    const char16_t* kFn = u"CPlayerSettingFloatWindow::Show";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s]Enter", kFn));
    if (!m_pWnd)
        Create(m_hWndParent);
    base::BringWndToTop(m_hWnd);
    SetTimeout(kTimerOpen, kOpenDelayMs);
}

void CPlayerSettingFloatWindow::Hide()
{
    const char16_t* kFn = u"CPlayerSettingFloatWindow::Hide";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s]Enter", kFn));
    // The open timer must go too, or a pending tick could bring the panel back after this call.
    EraseTimer(kTimerOpen);
    EraseTimer(kTimerHoverCheck);
    ShowWindow(0);
    // Counterpart of the TRUE sent when the panel opens. It is also sent when the delay ends with
    // the pointer gone, though the panel was never shown then.
    if (m_spCtrl)
        MediaCtrlCalls::NotifyMouseInside(m_spCtrl, u"PopWnd", FALSE);
}

RECT CPlayerSettingFloatWindow::OwnerRect() const
{
    CComQIPtr<IKPFrame> spButton(m_spOwnerButton.p);
    return Util::KP::TryGetScreenRect(spButton, RECT{}).value;
}

void CPlayerSettingFloatWindow::UpdatePosition()
{
    if (!m_hWnd)
        return;
    const RECT rcAnchor = OwnerRect();
    RECT rcWnd{};
    GetWindowRect(&rcWnd);
    LONG nBottom = 0;
    if (business::UseHighQualityPlayer()) {
        // The flag is set before the attempt, so the player is created at most once per window and
        // a failure is not retried at the next positioning.
        if (!m_spMainPlayer && !m_bMainPlayerTried) {
            m_bMainPlayerTried = true;
            FileCoCreateInstance(hostapi::kMainPlayerLib, hostapi::CLSID_MainPlayer(), nullptr, kAnyServer,
                                 IidOf<IMainPlayer>(), reinterpret_cast<void**>(&m_spMainPlayer.p));
        }
        // Without the player, or with a top of 0, there is nothing to align to and the window
        // stays where it is.
        if (!m_spMainPlayer || FAILED(m_spMainPlayer->GetCtrlBarTop(&nBottom)) || nBottom == 0)
            return;
    } else {
        // Leaves a gap of 30 scaled units above the button, the same gap that IsCursorInside adds
        // back to the panel.
        nBottom = rcAnchor.top - Util::KP::DPI::ScaleX(30);
    }
    const LONG nHeight = rcWnd.bottom - rcWnd.top;
    const LONG nWidth = rcWnd.right - rcWnd.left;
    // Centred on the button, then moved left by 88 scaled units. With no scaling, a button from
    // 500 to 540 and a panel 300 wide give 520 - 150 - 88 = 282; with nBottom 900 and a height of
    // 400, y is 500.
    const LONG x = (rcAnchor.left + rcAnchor.right) / 2 - nWidth / 2 - Util::KP::DPI::ScaleX(88);
    const LONG y = nBottom - nHeight;
    SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, nWidth, nHeight, SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// While the panel is hidden only the button counts, which is what the open timer asks; once it is
// visible, button and panel both count.
BOOL CPlayerSettingFloatWindow::IsCursorInside()
{
    POINT pt{};
    GetCursorPos(&pt);
    const RECT rcAnchor = OwnerRect();
    if (!IsWindowVisible())
        return PtInRect(&rcAnchor, pt);
    RECT rcWnd{};
    GetWindowRect(&rcWnd);
    // The gap between the panel and the button counts as inside.
    if (!business::UseHighQualityPlayer())
        rcWnd.bottom += Util::KP::DPI::ScaleX(30);
    return PtInRect(&rcAnchor, pt) || PtInRect(&rcWnd, pt);
}

bool CPlayerSettingFloatWindow::HoldsMouse() const
{
    // The handle is tested first because GetCapture returns null when no window of the thread has
    // the mouse, and that would equal a null m_hWnd.
    return m_hWnd && GetCapture() == m_hWnd;
}

void CPlayerSettingFloatWindow::SetTitleOfPage(int nPageType)
{
    m_titleFrame.SetTitle(LookupSettingPageTitle(nPageType).c_str());
}

// Changes the pages and title buttons but not the title text, so callers set the title themselves.
// A number other than 0 or 1 hides both pages; page 1 gets both the return and the reset button.
void CPlayerSettingFloatWindow::SwitchPage(int nPageType)
{
    m_nPageType = nPageType;
    m_mainPage.Show(nPageType == 0);
    m_danmuPage.Show(nPageType == 1);
    const bool bNoReturn = nPageType == 0 || nPageType == 2 || nPageType == 3 || nPageType == 4;
    m_titleFrame.ShowReturnButton(!bNoReturn);
    m_titleFrame.ShowResetButton(nPageType == 1);
}

HRESULT CPlayerSettingFloatWindow::OnTimer(UINT nTimerId)
{
    switch (nTimerId) {
    case kTimerOpen:
        // Erased at once so that one Show leads to one opening attempt.
        EraseTimer(kTimerOpen);
        if (!IsCursorInside()) {
            Hide();
            break;
        }
        // Position and page are set while the window is still hidden, so it does not appear in its
        // old place or on the page left open last time.
        UpdatePosition();
        SetTitleOfPage(0);
        SwitchPage(0);
        // 4 is SW_SHOWNOACTIVATE: the panel appears without taking activation from the window in
        // use.
        ShowWindow(4);
        m_languagePage.RefreshIfVisible();
        m_scalePage.Refresh();
        m_brightPage.Refresh();
        m_windowSizePage.Refresh();
        m_longPressPage.Refresh();
        SetInterval(kTimerHoverCheck, kHoverCheckMs);
        if (m_spCtrl)
            MediaCtrlCalls::NotifyMouseInside(m_spCtrl, u"PopWnd", TRUE);
        break;
    case kTimerHoverCheck:
        // A slider drag holds the mouse: the pointer may leave the panel meanwhile.
        if (!HoldsMouse() && !IsCursorInside())
            Hide();
        break;
    default:
        break;
    }
    return S_OK;
}

void CPlayerSettingFloatWindow::OnReturn()
{
    SetTitleOfPage(0);
    SwitchPage(0);
}

void CPlayerSettingFloatWindow::OnReset()
{
    // The reset button belongs to page 1 alone; on another page the call changes nothing.
    if (m_nPageType == 1)
        m_danmuPage.ResetToDefault();
}

void CPlayerSettingFloatWindow::OnSwitchPage(int nPageType)
{
    SetTitleOfPage(nPageType);
    SwitchPage(nPageType);
}

HRESULT CPlayerSettingFloatWindow::Observe(const std::u16string& strName, const std::u16string& strValue)
{
    // The notice only signals a change: strValue is ignored and the language is read again from
    // the common info.
    if (strName == kLanguageInfo) {
        const char16_t* kFn = u"CPlayerSettingFloatWindow::Observe";
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s]SetInfo_player_language", kFn));
        CLanguageInfoHelper::UpdateLanguageInfo(business::GetCommonInfo(u"player_language", u""));
        m_languagePage.RefreshIfVisible();
    } else if (strName == kLanguageEnable) {
        // Only the exact text "1" enables the section; any other value, an empty one included,
        // disables it.
        if (IKPFrame* pFrame = m_languagePage.GetFrame())
            pFrame->SetEnabled(strValue == u"1" ? TRUE : FALSE);
    } else if (strName == kProgressReady) {
        // Runs for a hidden panel too; before the window exists UpdatePosition returns at once.
        UpdatePosition();
    }
    return S_OK;
}
