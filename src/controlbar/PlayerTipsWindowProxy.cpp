/*
 * Turns numbered tips requests into calls on three windows and keeps their offsets, positions and
 * hidden state in step. ShowTips picks the window and the display time from the type; steady tips
 * go through _ShowSteadyTips, and requests that run to the end of the switch then get the mode,
 * offset and position steps in that order. Show(0) notes in three restore flags what was visible,
 * and Show(1) uses them up. Create takes the media control once and advises one of the two sinks
 * on it; a status of 0 from that sink leads to Close.
 */
#include "controlbar/PlayerTipsWindowProxy.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "hostapi/ElementReporter.h"
#include "log/LogWriter.h"
#include "module/SharedInstance.h"
#include "module/Trace.h"
#include "win/WindowManager.h"

namespace {

constexpr TraceFile Trace{u"Src/KPNuvaro/CtrlBar/PlayerTipsWindowProxy"};
constexpr const char16_t* kCtrlEventTag = u"CPlayerTipsWindowProxy::CCtrlEvent";
constexpr const char16_t* kKinohallCtrlEventTag = u"CPlayerTipsWindowProxy::CKinohallCtrlEvent";
constexpr const char16_t* kIdentityLimitTips = u"您正在使用家庭卡附属账号，此功能将后续逐步支持";
constexpr int kDefaultToastMs = 3000;

// The display time of a toast: a positive VT_I4 first value, else 3,000 ms.
int ToastMilliseconds(const VARIANT* pvFirst)
{
    // VT_I4 5000 gives 5000 ms; a null pointer, VT_I4 0, a negative number or another variant type
    // gives the default.
    if (pvFirst && pvFirst->vt == VT_I4 && pvFirst->lVal > 0)
        return pvFirst->lVal;
    return kDefaultToastMs;
}

// The 16-bit value word of a flag value; 0 without a value.
SHORT FlagWord(const VARIANT* pv)
{
    // The type tag is not consulted, so a VT_BOOL true (-1) and a VT_I4 1 both read as set.
    return pv ? pv->iVal : 0;
}

// A "[" followed later by a "]" with at least one character between them, read
// as the tips window splits its markup (the first "]" after the first "["), so
// the steady path is taken exactly when the window will show a link.
bool HasLinkPart(std::u16string_view text)
{
    size_t nOpen = text.find(u'[');
    if (nOpen == std::u16string_view::npos)
        return false;
    // "a[b]" has its brackets at 1 and 3, and 3 > 2 makes a link. "[]" has them at 0 and 1 and
    // fails, and so does "[][x]", because only the first pair is looked at.
    size_t nClose = text.find(u']', nOpen + 1);
    return nClose != std::u16string_view::npos && nClose > nOpen + 1;
}

} // namespace

CPlayerTipsWindowProxy::CPlayerTipsWindowProxy(IPlayerTipsInfoProvider* pTipsInfoProvider)
    : m_wndGeneral(pTipsInfoProvider), m_wndSecond(pTipsInfoProvider), m_wndNextInfo(pTipsInfoProvider)
{
}

CPlayerTipsWindowProxy::~CPlayerTipsWindowProxy()
{
    // The host keeps advised sinks: it must not call into a proxy that is gone.
    if (m_spMediaCtrl) {
        // Decided by m_nCtrlType, not m_nPlayerType: Create(1) followed by Create(2) leaves the
        // player type at 2 while the control and its sink still belong to type 1.
        if (m_nCtrlType == 1) {
            CCtrlEvent::DispEventUnadvise(m_spMediaCtrl);
            CheckUnadvise(kCtrlEventTag);
        } else if (m_nCtrlType == 2) {
            CKinohallCtrlEvent::DispEventUnadvise(m_spMediaCtrl);
            CheckUnadvise(kKinohallCtrlEventTag);
        }
    }
    m_strLastTips.clear();
}

BOOL CPlayerTipsWindowProxy::Create(IKPFrame* pParent, int nPlayerType)
{
    BOOL bResult = m_wndGeneral.Create(pParent) ? TRUE : FALSE;
    // |= evaluates its right side whatever came before, so a failed window does not keep the next
    // ones from being created.
    bResult |= m_wndSecond.Create(pParent) ? TRUE : FALSE;
    bResult |= m_wndNextInfo.Create(pParent);
    m_nPlayerType = nPlayerType;
    // A control already held is kept and never advised twice. If an earlier call got none, the
    // next Create tries again.
    if (!m_spMediaCtrl) {
        if (nPlayerType == 1) {
            m_spMediaCtrl = NU_GetMainMediaCtrl();
            if (m_spMediaCtrl) {
                CCtrlEvent::DispEventAdvise(m_spMediaCtrl, &IidOf<_ICtrlEvents>());
                CheckAdvise(kCtrlEventTag);
            }
        } else if (nPlayerType == 2) {
            m_spMediaCtrl = static_cast<ICtrl*>(NU_GetKinohallMediaCtrl());
            if (m_spMediaCtrl) {
                CKinohallCtrlEvent::DispEventAdvise(m_spMediaCtrl, &IidOf<_IKinohallCtrlEvents>());
                CheckAdvise(kKinohallCtrlEventTag);
            }
        }
        // The sink is in place before Prepare, so a status event raised from then on has a
        // receiver.
        if (m_spMediaCtrl) {
            m_nCtrlType = nPlayerType;
            m_spMediaCtrl->Prepare();
        }
    }
    m_bCreated = TRUE;
    return bResult;
}

void CPlayerTipsWindowProxy::ShowTips(int nType, LPCWSTR pszTips, VARIANT* pvFirst, VARIANT* pvSecond,
                                      int nShow)
{
    static constexpr const char16_t* kFunction = u"CPlayerTipsWindowProxy::ShowTips";
    // A std::u16string must not be built from a null pointer. The steady path still gets the
    // original pszTips, null included.
    const std::u16string strTips = pszTips ? pszTips : u"";
    Trace(1, kFunction,
          logwriter::FormatPrintf(u"[%s] Enter, eType=%d, tips=%s", kFunction, nType, strTips.c_str()));
    // Stored before _ReportIdentityLimit, which compares this member and not a parameter.
    m_strLastTips = strTips;
    _ReportIdentityLimit();
    // Runs ahead of the switch, so even requests that return early below take the speed hint down;
    // type 21 alone leaves it.
    if (nType != 21)
        m_wndGeneral.HideSpeedHint();

    switch (nType) {
    case 2:
        m_wndGeneral.ShowAutoHideTips(strTips, 2, ToastMilliseconds(pvFirst));
        break;
    // Types 3 and 20 differ in the mode given to the second window, set before the text is shown.
    // The SetTipsMode(0) at the end reaches the general window only, so this mode stays.
    case 3:
        m_wndSecond.SetTipsMode(1);
        m_wndSecond.ShowAutoHideTips(strTips, 3, ToastMilliseconds(pvFirst));
        break;
    case 20:
        m_wndSecond.SetTipsMode(2);
        m_wndSecond.ShowAutoHideTips(strTips, 20, ToastMilliseconds(pvFirst));
        break;
    // A zero or absent flag closes the general window, whatever type of tips it holds at that
    // moment.
    case 4:
        if (FlagWord(pvFirst))
            _ShowSteadyTips(4, pszTips, pvFirst, pvSecond, nShow);
        else
            m_wndGeneral.Close();
        break;
    case 5:
        // Shown once: a visible tips wins and nothing moves.
        if (m_wndGeneral.IsWindowVisible())
            return;
        m_wndGeneral.ShowAutoHideTips(strTips, 5, kDefaultToastMs);
        break;
    // "Read [more]" goes up as steady tips of type 12, while plain "Saved" becomes a five-second
    // toast under type 13. Empty text changes nothing further.
    case 12:
        if (strTips.empty())
            return;
        if (HasLinkPart(strTips))
            _ShowSteadyTips(12, pszTips, pvFirst, pvSecond, nShow);
        else
            m_wndGeneral.ShowAutoHideTips(strTips, 13, 5000);
        break;
    case 15:
        m_wndGeneral.CloseTypeTips(14);
        return;
    case 16:
        // Without this, a request to hide that arrives between Show(0) and Show(1) would be undone
        // by the restore.
        m_bRestoreNextInfo = false; // the newest request decides
        m_wndNextInfo.Show(FlagWord(pvFirst) ? TRUE : FALSE);
        break;
    case 21:
        m_wndGeneral.ShowAutoHideTips(strTips, 21, 1000);
        break;
    // Any type without a case of its own is steady tips in the general window, with nShow deciding
    // whether it appears.
    default:
        _ShowSteadyTips(nType, pszTips, pvFirst, pvSecond, nShow);
        break;
    }

    // The offset of the next-episode window depends on which tips are visible, so it is worked out
    // after the switch and before the windows are placed.
    SetTipsMode(0);
    _ApplyBottomOffset();
    UpdatePosition();
}

void CPlayerTipsWindowProxy::_ShowSteadyTips(int nType, LPCWSTR pszTips, VARIANT* pvFirst, VARIANT* pvSecond,
                                             int nShow)
{
    // The old tips are taken down before their content is replaced; the last call then shows the
    // new ones or, with nShow 0, leaves them down.
    m_wndGeneral.ShowPersistentTips(FALSE);
    m_wndGeneral.SetSteadyTips(nType, pszTips, pvFirst, pvSecond);
    m_wndGeneral.ShowPersistentTips(nShow);
}

void CPlayerTipsWindowProxy::_ReportIdentityLimit()
{
    ProcessSharedContext* pContext = GetProcessSharedContext();
    IElementReporter* pReporter = pContext ? pContext->pElementReporter : nullptr;
    IKPWnd* pElement = m_wndSecond.GetKPWnd();
    if (!pReporter || !pElement)
        return;
    // The id is written on every call that gets here, so a different text replaces the id left by
    // the limit text.
    pReporter->SetElementId(pElement, m_strLastTips == kIdentityLimitTips ? u"toast_identity_limit" : u"");
    pReporter->SetElementParam(pElement, u"pgid", u"page_detail_left");
    pReporter->SetElementParam(pElement, u"dt_pgid", u"page_detail_left");
    pReporter->SetSecondReportPolicy(pElement, 3);
}

void CPlayerTipsWindowProxy::Close()
{
    static constexpr const char16_t* kFunction = u"CPlayerTipsWindowProxy::Close";
    Trace(1, kFunction, logwriter::FormatPrintf(u"[%s]Enter", kFunction));
    // A tips about the language change must outlive the playback stop that the change causes.
    if (business::GetCommonInfo(u"change_language_tip", u"") != u"changing") {
        m_wndGeneral.Close();
        m_wndSecond.Close();
    }
    // Outside the language check, so this window goes even when the tips stay. Clearing the flag
    // keeps a later Show(1) from bringing it back.
    m_wndNextInfo.Show(FALSE);
    m_bRestoreNextInfo = false;
}

void CPlayerTipsWindowProxy::Show(BOOL bShow)
{
    static constexpr const char16_t* kFunction = u"CPlayerTipsWindowProxy::Show";
    Trace(1, kFunction, logwriter::FormatPrintf(u"[%s] Enter, bShow=%d", kFunction, bShow));
    if (!bShow) {
        // A second hide must not forget what the first one hid.
        auto steadyShown = [](CPlayerTipsWindow& wnd) {
            // Both conditions are needed: a window showing a toast without steady text has nothing
            // to bring back.
            return wnd.IsWindowVisible() && !wnd.GetSteadyText().empty();
        };
        // The flags are read before the windows are hidden. On a second hide the window is no
        // longer visible, but true || false keeps the first answer.
        m_bRestoreGeneral = m_bRestoreGeneral || steadyShown(m_wndGeneral);
        m_bRestoreSecond = m_bRestoreSecond || steadyShown(m_wndSecond);
        m_bRestoreNextInfo = m_bRestoreNextInfo || m_wndNextInfo.IsWindowVisible();
        m_wndGeneral.HideForAWhile();
        m_wndSecond.HideForAWhile();
        if (m_wndNextInfo.IsWindowVisible())
            m_wndNextInfo.Show(FALSE);
    } else {
        if (m_bRestoreGeneral)
            m_wndGeneral.ShowSteadyTipsAgain();
        if (m_bRestoreSecond)
            m_wndSecond.ShowSteadyTipsAgain();
        if (m_bRestoreNextInfo)
            m_wndNextInfo.Show(TRUE);
        // The flags serve one restore; another Show(1) straight after it only repositions.
        m_bRestoreGeneral = m_bRestoreSecond = m_bRestoreNextInfo = false;
    }
    UpdatePosition();
}

// Covers the general window alone; the second window's mode is chosen in ShowTips.
void CPlayerTipsWindowProxy::SetTipsMode(int nMode)
{
    static constexpr const char16_t* kFunction = u"CPlayerTipsWindowProxy::SetTipsMode";
    Trace(1, kFunction, logwriter::FormatPrintf(u"[%s]emPlayerTipsMode=%d", kFunction, nMode));
    m_wndGeneral.SetTipsMode(nMode);
}

void CPlayerTipsWindowProxy::SetSmallMode(BOOL bSmall)
{
    static constexpr const char16_t* kFunction = u"CPlayerTipsWindowProxy::SetSmallMode";
    Trace(1, kFunction, logwriter::FormatPrintf(u"[%s]bSmall=%d", kFunction, bSmall));
    m_bSmallMode = bSmall;
    m_wndGeneral.SetSmallMode(bSmall);
    m_wndSecond.SetSmallMode(bSmall);
}

void CPlayerTipsWindowProxy::SetRightPanelIsShow(BOOL bShow)
{
    static constexpr const char16_t* kFunction = u"CPlayerTipsWindowProxy::SetRightPanelIsShow";
    Trace(1, kFunction, logwriter::FormatPrintf(u"[%s]Enter bRightPanelShow=%d", kFunction, bShow));
    m_wndGeneral.SetRightPanelIsShow(bShow);
    m_wndSecond.SetRightPanelIsShow(bShow);
}

void CPlayerTipsWindowProxy::SetBottomOffset(int nOffset)
{
    // Kept as a member because ShowTips applies it again after each change of visible tips.
    m_nBottomOffset = nOffset;
    _ApplyBottomOffset();
}

void CPlayerTipsWindowProxy::_ApplyBottomOffset()
{
    // The next-episode window sits above a visible tips.
    const bool bTipsShown = m_wndGeneral.IsWindowVisible() || m_wndSecond.IsWindowVisible();
    // With an offset of 60, the next-episode window gets 100 while either tips window is visible
    // and 60 otherwise; the tips windows get 60 in both cases.
    m_wndNextInfo.SetBottomOffset(bTipsShown ? m_nBottomOffset + 40 : m_nBottomOffset);
    m_wndGeneral.SetBottomOffset(m_nBottomOffset);
    m_wndSecond.SetBottomOffset(m_nBottomOffset);
}

void CPlayerTipsWindowProxy::SetOwnerElement(IKPFrame* pOwner)
{
    m_wndGeneral.SetOwnerElement(pOwner);
    m_wndSecond.SetOwnerElement(pOwner);
    m_wndNextInfo.SetAnchorElement(pOwner);
}

void CPlayerTipsWindowProxy::UpdatePosition()
{
    m_wndGeneral.UpdatePosition();
    m_wndSecond.UpdatePosition();
    m_wndNextInfo.UpdatePosition();
}

std::vector<HWND> CPlayerTipsWindowProxy::GetTipsWindows() const
{
    return {m_wndGeneral.GetHWND(), m_wndSecond.GetHWND(), m_wndNextInfo.GetHWND()};
}

bool CPlayerTipsWindowProxy::IsFocusInTips() const
{
    HWND hFocus = ::GetFocus();
    // A null focus handle would otherwise match any window in the list whose own handle is null.
    if (!hFocus)
        return false;
    for (HWND hWnd : GetTipsWindows())
        if (hWnd == hFocus)
            return true;
    return false;
}

// The next-episode window does not count here, unlike in IsFocusInTips and IsAnyTipsVisible.
bool CPlayerTipsWindowProxy::IsForegroundTips() const
{
    HWND hForeground = ::GetForegroundWindow();
    return hForeground && (hForeground == m_wndGeneral.GetHWND() || hForeground == m_wndSecond.GetHWND());
}

bool CPlayerTipsWindowProxy::IsAnyTipsVisible() const
{
    return m_wndGeneral.IsWindowVisible() || m_wndSecond.IsWindowVisible() || m_wndNextInfo.IsWindowVisible();
}

// One override serves both sink base classes, so main player and cinema end in the same Close. A
// status other than 0 is only traced.
void CPlayerTipsWindowProxy::OnNuvaroPlayerStatus(LONG lStatus)
{
    static constexpr const char16_t* kFunction = u"CPlayerTipsWindowProxy::OnNuvaroPlayerStatus";
    Trace(1, kFunction, logwriter::FormatPrintf(u"[%s]status=%d", kFunction, static_cast<int>(lStatus)));
    if (lStatus == 0)
        Close();
}
