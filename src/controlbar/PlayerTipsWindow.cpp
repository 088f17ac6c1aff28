/*
 * Shows hint texts over the player in one pop-up that serves two kinds of content. Steady tips are
 * stored by SetSteadyTips and shown by ShowPersistentTips; a toast from ShowAutoHideTips covers
 * them for a while, and OnAutoHideTick then rebuilds the stored tips or hides the window. The
 * toast's time is kept by a window timer or by an asio timer on a scheduler thread, and a
 * generation number discards ticks that come too late. Clicks are routed by the current type, the
 * steady type and the link's label, so those must be set before the window is shown.
 */
#include "controlbar/PlayerTipsWindow.h"

#include "BusinessServices/BusinessFeedback.h"
#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostCommand.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/FeedbackManager.h"
#include "NuvaroBase/UserGuid.h"
#include "com/TComObject.h"
#include "controlbar/UIPlayerTipsWnd.h"
#include "core/Utf.h"
#include "hostapi/ElementReporter.h"
#include "hostapi/ReportEntrySource.h"
#include "hostapi/VideoInfo.h"
#include "log/LogWriter.h"
#include "module/AdoptRef.h"
#include "module/HostCommandUrl.h"
#include "module/ReportStatistic.h"
#include "module/SharedInstance.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <mutex>
#include <vector>

namespace {

constexpr const char16_t* kSource = u"PlayerTipsWindow.cpp";

constexpr TraceFile Trace{kSource};
constexpr DWORD kTextColor = 0xFFEEEEEE;

struct LinkMarkup
{
    std::u16string strPrefix, strLink, strSuffix;
};

// "prefix[link]suffix"; without a complete, non-empty bracket pair the whole text is the prefix.
LinkMarkup SplitLinkMarkup(const std::u16string& strText)
{
    // In "Try [VIP] now" the brackets are at 4 and 8, giving "Try ", "VIP" and " now". In "a[]b"
    // the closing bracket directly follows the opening one, so the text stays whole, brackets
    // included.
    size_t nOpen = strText.find(u'[');
    size_t nClose = nOpen == std::u16string::npos ? std::u16string::npos : strText.find(u']', nOpen + 1);
    if (nClose == std::u16string::npos || nClose == nOpen + 1)
        return {strText, {}, {}};
    return {strText.substr(0, nOpen), strText.substr(nOpen + 1, nClose - nOpen - 1),
            strText.substr(nClose + 1)};
}

std::u16string UserGuidText()
{
    // Zeroed, so the text is empty when no id gets written.
    char szGuid[128] = {};
    base::GetUserGuid(szGuid, sizeof(szGuid));
    return core::FromUtf8(szGuid);
}

std::u16string FirstUseKey()
{
    // OnTimer builds the same key when it stores the marker; the two have to stay alike or the
    // marker is never found again.
    return u"user" + UserGuidText();
}

IElementReporter* ElementReporter()
{
    // The record never moves once found.
    static ProcessSharedContext* s_pContext = GetProcessSharedContext();
    // Just the context pointer is cached. The reporter is read from it on each call and may be
    // null, so callers test it every time.
    return s_pContext ? s_pContext->pElementReporter : nullptr;
}

bool IsOneOf(int n, std::initializer_list<int> values)
{
    for (int v : values)
        if (v == n)
            return true;
    return false;
}

LONG ScaleY(LONG v)
{
    // The framework scales both axes alike.
    return Util::KP::DPI::ScaleLONG(v);
}

} // namespace

// The keys array handed to a report entry source: counted, guarded, holding copies.
namespace UtilYR::Base::_Detail {

// Each access takes the lock, and texts go in and out as copies, so no caller holds a pointer into
// the vector.
class GeneralU8StringArrayImpl final : public com::TComObject<IMutableU8StringArray>
{
public:
    static CComPtr<IMutableU8StringArray> Create()
    {
        CComPtr<IMutableU8StringArray> sp;
        sp = new GeneralU8StringArrayImpl;
        return sp;
    }
    ULONG GetCount() override
    {
        std::lock_guard guard(m_lock);
        return static_cast<ULONG>(m_items.size());
    }
    BOOL GetAt(ULONG nIndex, char** ppszCopy) override
    {
        // The copy belongs to the caller, who frees it with FreeU8StringCopy. An index past the
        // end stores null and answers FALSE.
        if (!ppszCopy)
            return FALSE;
        std::lock_guard guard(m_lock);
        *ppszCopy = nIndex < m_items.size() ? MakeU8StringCopy(m_items[nIndex].c_str()) : nullptr;
        return *ppszCopy != nullptr;
    }
    BOOL Append(const char* pszText) override
    {
        if (!pszText)
            return FALSE;
        std::lock_guard guard(m_lock);
        m_items.emplace_back(pszText);
        return TRUE;
    }

private:
    // Guards m_items.
    std::mutex m_lock;
    std::vector<std::string> m_items;
};

} // namespace UtilYR::Base::_Detail

CPlayerTipsWindow::CPlayerTipsWindow(IPlayerTipsInfoProvider* pInfoProvider)
    : m_tipsEvents(this), m_pInfoProvider(pInfoProvider)
{
    // The timer is bound to the scheduler's io_context. mService shares ownership of that context,
    // which keeps it alive while the timer exists, even once the scheduler is gone.
    m_spScheduler = std::make_shared<UtilYR::Base::AsioScheduler>();
    mService = m_spScheduler->m_spIoContext;
    mTimer = std::make_unique<boost::asio::steady_timer>(*mService);
}

CPlayerTipsWindow::~CPlayerTipsWindow()
{
    // Pending scheduler and UI jobs see the token gone and do nothing.
    m_lifeToken.Revoke();
    // The scheduler thread is joined before the timer goes: a wait handler that
    // passed its token check just before the revoke must not meet a dead timer.
    m_spScheduler.reset();
    // The timer goes before the context it is registered with.
    mTimer.reset();
    mService.reset();
    EraseTimer(0);
    // Listeners are removed before the elements they listen to are detached.
    Destroy();
    m_btn1.Detach();
    m_btn2.Detach();
    m_btnClose.Detach();
    m_linkTips.Detach();
    m_frmSpeed.Detach();
    m_frmSpeedHint.Detach();
    m_spUIPlayerTipsWnd.reset();
}

int CPlayerTipsWindow::Create(IKPFrame* pParentFrame)
{
    // An existing window is kept, and the parent passed this time is not looked at.
    if (m_pWnd)
        return 1;
    m_spUIPlayerTipsWnd = ui::UIPlayerTipsWnd::Make();
    if (!m_spUIPlayerTipsWnd) {
        Trace(3, u"CPlayerTipsWindow::Create", u"[CPlayerTipsWindow::Create]m_spUIPlayerTipsWnd is nullptr");
        return 0;
    }
    HWND hOwner = pParentFrame ? Util::KP::TryGetHostHwnd(pParentFrame, nullptr).value : nullptr;
    if (!m_spUIPlayerTipsWnd->GetRoot())
        m_spUIPlayerTipsWnd->Create(pParentFrame);
    CreateFromLayout(hOwner, m_spUIPlayerTipsWnd);
    if (!m_pWnd)
        return 0;
    ListenWindowEvents();

    // From child to top-level pop-up without a taskbar button; the GWL_HWNDPARENT call below then
    // sets its owner, which it stays above.
    m_pWnd->ModifyStyle(WS_CHILD, WS_POPUP, 0);
    m_pWnd->ModifyStyleEx(0, WS_EX_TOOLWINDOW, 0);
    m_pWnd->SetOption291(1);
    m_pWnd->SetAlpha(230);
    if (pParentFrame) {
        // Set only with a parent. While it is null IsOwnerShown answers false, so neither steady
        // tips nor toasts are accepted.
        m_hOwner = hOwner;
        if (m_hWnd)
            SetWindowLongW(m_hWnd, GWL_HWNDPARENT, static_cast<LONG>(reinterpret_cast<uintptr_t>(m_hOwner)));
    }

    m_linkTips.BindByName(m_pWnd, u"linkTips");
    m_frmSpeed.BindByName(m_pWnd, u"frm_multispeed_playing");
    m_frmSpeedHint.BindByName(m_pWnd, u"frm_firstusehotkey_playspeed");
    // Emptied so that a failed lookup doesn't leave an icon from an earlier window.
    m_spSpeedIcon.Release();
    if (Util::KP::FindChildElement(m_pWnd, u"playspeed", &m_spSpeedIcon) && m_spSpeedIcon)
        m_spSpeedIcon->SetOption296(0);
    m_btn1.BindByName(m_pWnd, u"btn1", 0, 0);
    m_btn2.BindByName(m_pWnd, u"btn2", 0, 0);
    m_btnClose.BindByName(m_pWnd, u"btnClose", 0, 0);
    m_spPanel = Util::KP::FindFrame(m_pWnd, u"stackpanelElems");

    // Elements that the layout lacks are skipped, so a missing button costs its click and not the
    // whole window.
    if (IKPRichStatic* pLink = m_linkTips.GetElement())
        m_tipsEvents.Listen(pLink, 705, &CPlayerTipsWindow::OnLinkClick);
    if (IKPButton* p = m_btnClose.GetButton())
        m_tipsEvents.Listen(p, KPEvent_Click, &CPlayerTipsWindow::OnCloseClick);
    if (IKPButton* p = m_btn1.GetButton())
        m_tipsEvents.Listen(p, KPEvent_Click, &CPlayerTipsWindow::OnBtn1Click);
    if (IKPButton* p = m_btn2.GetButton())
        m_tipsEvents.Listen(p, KPEvent_Click, &CPlayerTipsWindow::OnBtn2Click);

    // Fetched once and kept. It can stay null, which is why the click handlers test it.
    if (!m_spMediaCtrl) {
        m_spMediaCtrl = NU_GetMainMediaCtrl();
        if (m_spMediaCtrl)
            m_spMediaCtrl->Prepare();
    }
    // An empty marker means that this user has not yet had the speed hint to its end;
    // ShowAutoHideTips decides by it.
    m_strFirstUseMarker = GetConfigString(u"HotKeyPlaySpeed", FirstUseKey().c_str(), u"", 0);
    return 1;
}

void CPlayerTipsWindow::Destroy()
{
    // Stops the click handlers only; the bound elements stay until the destructor detaches them.
    m_tipsEvents.UnlistenAll();
}

bool CPlayerTipsWindow::IsOwnerShown() const
{
    // A minimized window still counts as visible for IsWindowVisible, so the minimized case needs
    // IsOwnerIconic.
    return m_hOwner && ::IsWindow(m_hOwner) && ::IsWindowVisible(m_hOwner);
}

BOOL CPlayerTipsWindow::IsOwnerIconic() const
{
    return m_hOwner && ::IsIconic(m_hOwner);
}

CComPtr<IKPFont> CPlayerTipsWindow::CreateTipsFont() const
{
    // Null when the font object can't be made; the text is then added with a null font. The size
    // is fixed here, so a change of small mode has to rebuild the text.
    CComPtr<IKPFont> spFont;
    if (Util::KP::CreateFontObject(&spFont)) {
        spFont->SetOption67(0);
        spFont->SetSize(m_bSmallMode ? 9.0 : 12.0);
    }
    return spFont;
}

// ---- content ----

void CPlayerTipsWindow::SetSteadyTips(int nType, LPCWSTR pszTips, const VARIANT* pvFirst,
                                      const VARIANT* pvSecond)
{
    // Stores and builds the content without showing it; ShowPersistentTips does that. An empty
    // text or a hidden owner leaves the earlier steady tips untouched.
    if (!pszTips || !*pszTips)
        return;
    const char16_t* kFn = u"CPlayerTipsWindow::SetSteadyTips";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s]ShowTips type=%d,tips=%s", kFn, nType, pszTips));
    if (!IsOwnerShown()) {
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s] m_hParent or player is not visible", kFn));
        return;
    }
    // Only types 17 to 19 close themselves; a leftover close timer must not end another type.
    if (!IsOneOf(nType, {17, 18, 19}))
        EraseTimer(kTimerSelfClose);
    // The current type describes what is on display, the steady type what to come back to. A toast
    // changes only the first.
    m_nCurrentType = m_nSteadyType = nType;
    // The stored values may be the arguments themselves (a tick restoring the steady tips).
    CComVariant vFirst = pvFirst ? CComVariant(*pvFirst) : CComVariant();
    CComVariant vSecond = pvSecond ? CComVariant(*pvSecond) : CComVariant();
    // Stored before the content is built, because BuildLinkText reads the second value for the
    // link colour.
    m_vSteadyFirst = vFirst;
    m_vSteadySecond = vSecond;
    BuildSteadyContent(pszTips);
}

void CPlayerTipsWindow::BuildSteadyContent(const std::u16string& strTips)
{
    // Also used by SetSmallMode to rebuild the same tips. With an empty text BuildLinkText returns
    // early and the shown text stays.
    m_strSteadyTips = strTips;
    BuildLinkText(strTips);
    m_btn1.SetText(u"");
    m_btn2.SetText(u"");
    // 5 shows a button and 0 hides it. A type without a case keeps the visibility the buttons had;
    // only their captions were cleared above.
    switch (m_nSteadyType) {
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
        m_btn1.Show(0);
        m_btn2.Show(0);
        m_btnClose.Show(5);
        break;
    case 7:
        m_btn1.Show(0);
        m_btn2.Show(0);
        m_btnClose.Show(0);
        break;
    // The captions go with the steady-type-10 branches of OnBtn1Click and OnBtn2Click, so a change
    // here needs one there.
    case 10:
        m_btn1.SetText(u"刷新重试");
        m_btn1.Show(5);
        m_btn2.SetText(u"修复与反馈");
        m_btn2.Show(5);
        m_btnClose.Show(5);
        break;
    case 11:
        m_btn1.SetText(u"点击修复声卡驱动");
        m_btn1.Show(5);
        m_btn2.Show(0);
        m_btnClose.Show(5);
        break;
    case 12:
    case 17:
        m_btnClose.Show(5);
        break;
    case 14:
        m_btn1.SetText(u"网络诊断");
        m_btn1.Show(5);
        m_btn2.SetText(u"修复与反馈");
        m_btn2.Show(5);
        m_btnClose.Show(5);
        break;
    default:
        break;
    }
    if (m_spPanel)
        m_spPanel->SetOption245(0, 0);
}

void CPlayerTipsWindow::BuildLinkText(const std::u16string& strTips)
{
    // Returns before clearing, so an empty text doesn't blank the element.
    IKPRichStatic* pRich = m_linkTips.GetElement();
    if (!pRich || strTips.empty())
        return;
    LinkMarkup markup = SplitLinkMarkup(strTips);
    pRich->Clear();
    pRich->SetText(nullptr);
    pRich->SetHidden(0);
    CComPtr<IKPFont> spTextFont = CreateTipsFont();
    CComBSTR bstrStyle(u"normaltext"), bstrArrow(u"arrow");
    if (!markup.strPrefix.empty())
        pRich->AddText(CComBSTR(markup.strPrefix), kTextColor, spTextFont, bstrStyle, bstrArrow);
    if (!markup.strLink.empty()) {
        // Decides the label as well as the colour: types 6, 7 and 8 give "definition", others
        // "pay". OnLinkClick compares the same words.
        const bool bDefinition = IsOneOf(m_nSteadyType, {6, 7, 8});
        CComPtr<IKPFont> spLinkFont;
        if (Util::KP::CreateFontObject(&spLinkFont)) {
            spLinkFont->SetOption67(1);
            spLinkFont->SetFaceName(CComBSTR(u"Microsoft YaHei"));
            // In small mode the link font keeps the size it was created with.
            if (!m_bSmallMode)
                spLinkFont->SetSize(12.0);
        }
        // Used unless the high-quality player is on. With it, types 6 to 8 may bring a colour as a
        // non-zero VT_UI4 in the second value; zero keeps 0xFF00C0C0. The alpha byte is then
        // forced on, so 0x00FF8800 becomes 0xFFFF8800, which would otherwise be fully transparent.
        DWORD argb = 0xFFD6AB56;
        if (business::UseHighQualityPlayer()) {
            argb = 0xFF00C0C0;
            if (bDefinition && m_vSteadySecond.vt == VT_UI4 && m_vSteadySecond.ulVal != 0)
                argb = m_vSteadySecond.ulVal;
            argb |= 0xFF000000;
        }
        pRich->AddLink(CComBSTR(markup.strLink), spLinkFont, argb, argb, argb,
                       CComBSTR(bDefinition ? u"definition" : u"pay"), CComBSTR(u"hand"));
    }
    if (!markup.strSuffix.empty())
        pRich->AddText(CComBSTR(markup.strSuffix), kTextColor, spTextFont, bstrStyle, bstrArrow);
    pRich->Invalidate(0);
    // A toast may have left mode 1 or 2; steady tips go back to the margins and the edge placement
    // of mode 0.
    SetTipsMode(0);
    if (m_spPanel)
        m_spPanel->SetOption245(0, 0);
}

void CPlayerTipsWindow::BuildToastText(const std::u16string& strTips)
{
    // Reads the current type and the tips mode, so both must be set before the call. Toast text
    // isn't split at brackets; they appear as written.
    m_btnClose.Show(m_nCurrentType == 13 ? 5 : 0);
    m_btn1.Show(0);
    m_btn2.Show(0);
    if (IKPRichStatic* pRich = m_linkTips.GetElement()) {
        pRich->Clear();
        pRich->SetText(nullptr);
        pRich->SetHidden(0);
        if (!strTips.empty()) {
            pRich->AddText(CComBSTR(strTips), kTextColor, CreateTipsFont(), CComBSTR(u"normaltext"),
                           CComBSTR(u"arrow"));
            pRich->Invalidate(0);
        }
    }
    if (m_spPanel) {
        static const LONG kCorner[] = {0, 12, 23};
        // Modes 0, 1 and 2 give 0, 12 and 23. The range test keeps any other mode from reading
        // outside the array.
        LONG n = (m_nTipsMode >= 0 && m_nTipsMode <= 2) ? kCorner[m_nTipsMode] : 0;
        m_spPanel->SetOption245(n, n);
    }
}

// ---- showing ----

void CPlayerTipsWindow::ShowPersistentTips(BOOL bShow)
{
    const char16_t* kFn = u"CPlayerTipsWindow::ShowPersistentTips";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s]bShow=%d,tips=%s", kFn, bShow, m_strSteadyTips.c_str()));
    // Nothing to show before SetSteadyTips or after Close.
    if (m_strSteadyTips.empty())
        return;
    // These types close themselves after five seconds, in OnTimer. SetSteadyTips erases the timer
    // when another type takes over.
    if (IsOneOf(m_nSteadyType, {17, 18, 19}))
        SetInterval(kTimerSelfClose, 5000);
    InternalShow(bShow);
    ReportDefinitionTips();
}

void CPlayerTipsWindow::ShowAutoHideTips(LPCWSTR pszTips, int nType, int nMilliseconds)
{
    const char16_t* kFn = u"CPlayerTipsWindow::ShowAutoHideTips";
    // Copied at once, and a null text becomes an empty one, which further down means hide.
    std::u16string strTips = pszTips ? pszTips : u"";
    Trace(1, kFn,
          logwriter::FormatPrintf(u"[%s]ShowTips tips=%s, autoHideTime=%d", kFn, strTips.c_str(),
                                  nMilliseconds));
    if (!IsOwnerShown()) {
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s] m_hParent or player is not visible", kFn));
        return;
    }
    if (nType == 21) {
        m_frmSpeed.Show(5);
        // The hint appears only while no marker is stored, and m_bHintStarted lets its five
        // seconds start once per window. When they are over, OnTimer stores the marker.
        if (!m_strFirstUseMarker.empty()) {
            m_frmSpeedHint.Show(0);
        } else if (!m_bHintStarted) {
            m_frmSpeedHint.Show(5);
            SetTimeout(kTimerSpeedHint, 5000);
            m_bHintStarted = TRUE;
        }
    }
    // The steady text, type and values are left alone so that they can return after the toast. The
    // type is set first because BuildToastText picks the close button by it.
    m_nCurrentType = nType;
    m_strAutoHideTips = strTips;
    BuildToastText(strTips);

    if (m_spPanel) {
        CComPtr<IKPColor> spColor;
        if (Util::KP::CreateColorObject(&spColor)) {
            if (nType == 3 || nType == 20) {
                m_spPanel->SetAlpha(230);
                spColor->SetColor(0xFF000000);
            } else {
                m_spPanel->SetAlpha(250);
                spColor->SetColor(0xFF111111);
                spColor->SetOption68(0);
            }
            m_spPanel->SetBackground(spColor);
        }
    }

    if (!m_strAutoHideTips.empty()) {
        if (business::IsAsioSchedulerTimerEnable()) {
            SetShowAutoHideTimer(nMilliseconds);
        } else {
            // An interval left from the previous toast would cut this one short. The scheduler
            // path gets the same effect from the cancel in ArmDeadline.
            EraseTimer(kTimerAutoHide);
            // A zero period would tick without end; like the scheduler path, no timer then.
            if (nMilliseconds > 0)
                SetInterval(kTimerAutoHide, static_cast<UINT>(nMilliseconds));
        }
        InternalShow(1);
    } else {
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s] m_strAutoHideTips.IsEmpty() PlayerTips hide", kFn));
        HidePlayerTipsWindow();
    }
}

void CPlayerTipsWindow::InternalShow(BOOL bShow)
{
    const char16_t* kFn = u"CPlayerTipsWindow::InternalShow";
    Trace(1, kFn, logwriter::FormatPrintf(u"[info][%s]bShow=%d", kFn, bShow));
    std::u16string strKey =
        business::GetRemoteConfig(u"pc_web_check_pay_tips_is_coupon_tips_key_word", u"您有本内容的影视券");
    // An empty key word would be found in every text.
    m_bCoupon = !strKey.empty() && m_strSteadyTips.find(strKey) != std::u16string::npos;
    // m_bCoupon was just worked out from the steady text and is read by ReportExposure and later
    // by OnLinkClick, so it has to come before both. Type 8 reports through its own source
    // instead.
    if (m_nSteadyType == 8)
        ReportDefinitionTips();
    else
        ReportExposure();
    // 4 shows the window without activating it, so the player keeps the focus.
    ShowWindow(bShow ? 4 : 0);
}

void CPlayerTipsWindow::Close()
{
    const char16_t* kFn = u"CPlayerTipsWindow::Close";
    Trace(
        1, kFn,
        logwriter::FormatPrintf(u"[info][%s]type=%d,tips=%s", kFn, m_nCurrentType, m_strSteadyTips.c_str()));
    // Ends the steady tips for good: with text, type and values gone, neither a tick nor
    // ShowSteadyTipsAgain can bring them back. HidePlayerTipsWindow, by contrast, keeps them.
    ShowWindow(0);
    StopAutoHide();
    m_strSteadyTips.clear();
    m_nCurrentType = 0;
    m_nSteadyType = 0;
    m_vSteadyFirst.Clear();
    m_vSteadySecond.Clear();
}

int CPlayerTipsWindow::CloseTypeTips(int nType)
{
    const char16_t* kFn = u"CPlayerTipsWindow::CloseTypeTips";
    Trace(1, kFn,
          logwriter::FormatPrintf(u"[info][%s]type=%d,tips=%s", kFn, m_nSteadyType, m_strSteadyTips.c_str()));
    // Answers 0 when the tips were closed, otherwise the type passed in. A toast's type isn't
    // considered; only the steady type counts.
    if (nType != m_nSteadyType)
        return nType;
    Close();
    return 0;
}

void CPlayerTipsWindow::HidePlayerTipsWindow()
{
    const char16_t* kFn = u"CPlayerTipsWindow::HidePlayerTipsWindow";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s] PlayerTips hide", kFn));
    // Clears the toast's state but not the steady tips, which ShowSteadyTipsAgain can restore.
    ShowWindow(0);
    m_nTipsMode = 0;
    m_strAutoHideTips.clear();
    m_nCurrentType = 0;
}

void CPlayerTipsWindow::HideForAWhile()
{
    // A running toast would bring the steady tips back at its end.
    StopAutoHide();
    HidePlayerTipsWindow();
}

void CPlayerTipsWindow::ShowSteadyTipsAgain()
{
    // The content is rebuilt and not just shown, because a toast writes into the same text element
    // and changes the buttons.
    if (m_strSteadyTips.empty() || !IsOwnerShown())
        return;
    // Copies: SetSteadyTips replaces the stored values.
    std::u16string strTips = m_strSteadyTips;
    CComVariant vFirst = m_vSteadyFirst, vSecond = m_vSteadySecond;
    SetSteadyTips(m_nSteadyType, strTips.c_str(), &vFirst, &vSecond);
    ShowPersistentTips(1);
}

void CPlayerTipsWindow::HideSpeedHint()
{
    // Hides m_frmSpeed; m_frmSpeedHint and its timer are left as they are.
    m_frmSpeed.Show(0);
}

// ---- setters of the proxy ----

void CPlayerTipsWindow::SetTipsMode(int nMode)
{
    // Stored even when no text element is bound, since UpdatePosition and BuildToastText read it.
    // An unknown mode keeps the margins as they were.
    m_nTipsMode = nMode;
    IKPRichStatic* pRich = m_linkTips.GetElement();
    if (!pRich)
        return;
    switch (nMode) {
    case 0:
        pRich->SetMargin(14, 3, 14, 5);
        break;
    case 1:
        pRich->SetMargin(16, 16, 16, 16);
        break;
    case 2:
        pRich->SetMargin(16, 12, 16, 12);
        break;
    default:
        break;
    }
}

void CPlayerTipsWindow::SetSmallMode(BOOL bSmall)
{
    // Compares truth values, so 2 and TRUE count as the same and cause no rebuild.
    if (!bSmall == !m_bSmallMode)
        return;
    m_bSmallMode = bSmall ? TRUE : FALSE;
    if (m_nCurrentType == 2)
        BuildToastText(m_strAutoHideTips);
    else
        BuildSteadyContent(m_strSteadyTips);
    UpdatePosition();
}

void CPlayerTipsWindow::SetBottomOffset(int nOffset)
{
    m_nBottomOffset = nOffset;
}

void CPlayerTipsWindow::SetRightPanelIsShow(BOOL bShow)
{
    // The placement asks the info provider about the panel, not this field, so the provider must
    // already know the new state.
    m_bRightPanelShow = bShow;
    UpdatePosition();
}

void CPlayerTipsWindow::SetOwnerElement(IKPFrame* pOwner)
{
    m_spOwnerElement = pOwner;
}

void CPlayerTipsWindow::UpdatePosition()
{
    // Does nothing while the window is hidden, so a call before showing has no effect.
    if (!m_hWnd || !IsWindowVisible() || !m_pInfoProvider)
        return;
    using namespace Util::KP::DPI;
    // The panel's size, scaled to screen pixels, becomes the window's size.
    SIZE size = m_spPanel ? Util::KP::GetSize(m_spPanel) : SIZE{0, 0};
    ScaleSIZE(&size);
    const LONG d = ScaleX(10), e = ScaleX(20), b = ScaleX(m_nBottomOffset);
    RECT rcOwner{0, 0, 0, 0};
    ::GetWindowRect(m_hOwner, &rcOwner);
    // The owner's rectangle is passed along as the fallback for an element without one.
    RECT rcElement = Util::KP::TryGetScreenRect(m_spOwnerElement, rcOwner).value;
    const BOOL bFull = m_pInfoProvider->IsFullScreen();
    const BOOL bRight = m_pInfoProvider->IsRightPanelShow();
    // Stays 0 x 0 when no panel is shown; the sums below also test bRight.
    SIZE szRight{0, 0};
    if (bRight)
        m_pInfoProvider->GetRightPanelSize(&szRight);

    LONG x = 0, y = 0, cy = size.cy;
    if (m_nTipsMode == 1 || m_nTipsMode == 2) {
        // Centred over the part the right panel leaves free. With an owner from 0 to 1920, a width
        // of 300 and a panel of 400 at 100 percent, x is 960 - 150 = 810, then 810 - 200 = 610.
        x = (rcOwner.left + rcOwner.right) / 2 - size.cx / 2;
        if (bRight)
            x -= ScaleX(szRight.cx / 2);
        if (m_nTipsMode == 1)
            y = (rcOwner.top + rcOwner.bottom) / 2 - size.cy / 2;
        else
            y = rcOwner.bottom - size.cy - ScaleY(119);
    } else if (m_nSteadyType == 18 || m_nSteadyType == 19) {
        // Lower right corner, left of the panel: 1920 - 300 - 400 - 10 = 1210 with the same
        // numbers. A bottom of 1080, height 40 and no offset give y = 1080 - 40 - 20 + 5 = 1025.
        x = rcOwner.right - size.cx - (bRight ? ScaleX(szRight.cx) : 0) - d;
        LONG bottom = bFull ? rcOwner.bottom : rcElement.bottom;
        y = bottom - size.cy - e - b + ScaleX(5);
        cy -= ScaleX(1);
    } else {
        // Lower left corner. Full screen measures from the owner window, otherwise from the
        // element: bottom 1080, height 40 and offset 0 put the top at 1020.
        RECT rc = bFull ? rcOwner : rcElement;
        x = rc.left + d;
        y = rc.bottom - size.cy - e - b;
        cy -= ScaleX(1);
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, size.cx, cy, SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// ---- reports ----

void CPlayerTipsWindow::ReportDefinitionTips()
{
    // Works only for type 8 whose first value holds an object; that object must offer
    // IReportEntrySource and agree to report.
    if (m_nSteadyType != 8 || m_vSteadyFirst.vt != VT_UNKNOWN || !m_vSteadyFirst.punkVal)
        return;
    IElementReporter* pReporter = ElementReporter();
    IKPRichStatic* pLink = m_linkTips.GetElement();
    if (!pReporter || !pLink)
        return;
    CComQIPtr<IReportEntrySource> spSource(m_vSteadyFirst.punkVal);
    if (!spSource || !spSource->CanReport())
        return;
    pReporter->SetFirstReportPolicy(pLink, 2);
    pReporter->SetSecondReportPolicy(pLink, 3);
    pReporter->SetThirdReportPolicy(pLink, 2);
    CComPtr<UtilYR::Base::IMutableU8StringArray> spKeys =
        UtilYR::Base::_Detail::GeneralU8StringArrayImpl::Create();
    // The source fills the array, and the loop then asks it for the value of each key.
    spSource->GetKeys(spKeys);
    for (ULONG i = 0, n = spKeys->GetCount(); i < n; ++i) {
        char* pszKey = nullptr;
        // A failed GetAt leaves no key copy behind, so nothing needs freeing before the skip.
        if (!spKeys->GetAt(i, &pszKey))
            continue;
        char* pszValue = nullptr;
        spSource->GetValue(pszKey, &pszValue);
        std::u16string strKey = core::FromUtf8(pszKey);
        std::u16string strValue = pszValue ? core::FromUtf8(pszValue) : std::u16string();
        // "reportId" names the element itself; other keys become parameters of it, with an empty
        // text where the source gives no value.
        if (strKey == u"reportId")
            pReporter->SetElementId(pLink, strValue.c_str());
        else
            pReporter->SetElementParam(pLink, strKey.c_str(), strValue.c_str());
        // Both copies belong to this loop and are freed in each round, after they were converted.
        UtilYR::Base::FreeU8StringCopy(pszValue);
        UtilYR::Base::FreeU8StringCopy(pszKey);
    }
    pReporter->SetElementParam(pLink, u"mod_id", u"bottom");
}

void CPlayerTipsWindow::ReportExposure()
{
    IElementReporter* pReporter = ElementReporter();
    if (!pReporter)
        return;
    IKPRichStatic* pLink = m_linkTips.GetElement();
    IKPButton* pClose = m_btnClose.GetButton();
    if (pLink) {
        // Set on each exposure, coupon or not, because the same elements serve one tip after
        // another and would keep the policies of the last one.
        pReporter->SetSecondReportPolicy(pLink, m_bCoupon ? 3 : 1);
        pReporter->SetThirdReportPolicy(pLink, m_bCoupon ? 2 : 1);
    }
    if (pClose) {
        pReporter->SetFirstReportPolicy(pClose, m_bCoupon ? 2 : 1);
        pReporter->SetThirdReportPolicy(pClose, m_bCoupon ? 2 : 1);
        pReporter->SetSecondReportPolicy(pClose, m_bCoupon ? 3 : 1);
    }
    // Other tips get their policies but no element id or parameters from here.
    if (!m_bCoupon)
        return;
    if (pLink) {
        pReporter->SetElementId(pLink, u"web_download");
        pReporter->SetElementParam(pLink, u"pgid", u"page_detail_left");
        pReporter->SetElementParam(pLink, u"title", u"shikan_use");
    }
    if (pClose) {
        pReporter->SetElementId(pClose, u"web_download");
        pReporter->SetElementParam(pClose, u"pgid", u"page_detail_left");
        pReporter->SetElementParam(pClose, u"title", u"shikan_use_close");
    }
}

// ---- auto-hide ----

void CPlayerTipsWindow::OnAutoHideTick(unsigned nGeneration)
{
    // A tick may already be queued for the UI thread when its toast is replaced or stopped. If it
    // carries 5 and the counter is now 6, it must not end the newer toast.
    if (nGeneration != m_nAutoHideGeneration)
        return;
    const char16_t* kFn = u"CPlayerTipsWindow::OnAutoHideTick";
    const BOOL bIconic = IsOwnerIconic();
    // While the owner is minimized the timer keeps running, so the next tick tries again and the
    // tips appear once the owner is back.
    if (!bIconic)
        StopAutoHide();
    if (!m_strSteadyTips.empty()) {
        // Copies: SetSteadyTips replaces the stored values.
        std::u16string strTips = m_strSteadyTips;
        CComVariant vFirst = m_vSteadyFirst, vSecond = m_vSteadySecond;
        SetSteadyTips(m_nSteadyType, strTips.c_str(), &vFirst, &vSecond);
        if (!bIconic) {
            // Before InternalShow on purpose: the toast's window is normally still visible, and
            // UpdatePosition needs a visible window.
            UpdatePosition();
            InternalShow(1);
        }
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s] PlayerTips show", kFn));
    } else {
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s] PlayerTips hide", kFn));
        HidePlayerTipsWindow();
    }
}

void CPlayerTipsWindow::StopAutoHide()
{
    // Chooses by the same switch as ShowAutoHideTips, so it stops the kind of timer that was
    // started.
    if (business::IsAsioSchedulerTimerEnable())
        KillShowAutoHideTimer();
    else
        EraseTimer(kTimerAutoHide);
}

void CPlayerTipsWindow::SetShowAutoHideTimer(int nMilliseconds)
{
    const char16_t* kFn = u"CPlayerTipsWindow::SetShowAutoHideTimer";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s]time=%d", kFn, nMilliseconds));
    if (nMilliseconds <= 0) {
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s]time == 0, return", kFn));
        return;
    }
    // Counted up on the UI thread, then carried along by value. The timer itself is only touched
    // in posted work on the scheduler's context, because a steady_timer isn't meant for use from
    // two threads at once.
    const unsigned nGeneration = ++m_nAutoHideGeneration;
    nu_async::WeakLifeToken wpToken = m_lifeToken.GetWeakToken();
    CPlayerTipsWindow* pThis = this;
    boost::asio::post(*mService, [wpToken, nMilliseconds, nGeneration, pThis] {
        ArmDeadline(wpToken, nMilliseconds, nGeneration, pThis);
    });
}

void CPlayerTipsWindow::ArmDeadline(nu_async::WeakLifeToken wpToken, int nMilliseconds, unsigned nGeneration,
                                    CPlayerTipsWindow* pThis)
{
    // Checked before pThis is used: the window may have gone between the post and this run.
    auto spAlive = wpToken.lock();
    if (!spAlive)
        return;
    // Ends a wait still pending; its handler runs with an error and leaves without a tick or a new
    // wait.
    pThis->mTimer->cancel();
    pThis->mTimer->expires_after(std::chrono::milliseconds(nMilliseconds));
    pThis->mTimer->async_wait(
        [wpToken, nMilliseconds, nGeneration, pThis](const boost::system::error_code& ec) {
            OnAsyncWaitShowAutoHideTimer(ec, wpToken, nMilliseconds, nGeneration, pThis);
        });
}

void CPlayerTipsWindow::OnAsyncWaitShowAutoHideTimer(const boost::system::error_code& ec,
                                                     nu_async::WeakLifeToken wpToken, int nMilliseconds,
                                                     unsigned nGeneration, CPlayerTipsWindow* pThis)
{
    if (wpToken.expired())
        return;
    const char16_t* kFn = u"CPlayerTipsWindow::OnAsyncWaitShowAutoHideTimer";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s] error=[%d]", kFn, ec.value()));
    // A cancelled wait arrives here with an error, and returning is what breaks the chain of
    // repeats.
    if (ec) {
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s] OnAsyncWaitShowAutoHideTimer stop", kFn));
        return;
    }
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s] mTimer.async_wait ok", kFn));
    if (!nu_async::SwitchToUIThread(wpToken, [pThis, nGeneration] { pThis->OnAutoHideTick(nGeneration); }))
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s] mTimer.async_wait SwitchToUIThread failed", kFn));
    // Repeats like the window timer. For a 3000 ms toast the tick comes at 3000 and a new wait is
    // set for 6000; OnAutoHideTick normally cancels that one, and with a minimized owner it
    // becomes the next try.
    ArmDeadline(wpToken, nMilliseconds, nGeneration, pThis);
}

void CPlayerTipsWindow::KillShowAutoHideTimer()
{
    const char16_t* kFn = u"CPlayerTipsWindow::KillShowAutoHideTimer";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s]Enter", kFn));
    // Raised at once, which voids ticks already queued for the UI thread; the posted cancel then
    // ends the wait itself. Neither step would do alone.
    ++m_nAutoHideGeneration;
    nu_async::WeakLifeToken wpToken = m_lifeToken.GetWeakToken();
    CPlayerTipsWindow* pThis = this;
    boost::asio::post(*mService, [wpToken, pThis, kFn] {
        auto spAlive = wpToken.lock();
        if (!spAlive)
            return;
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s] mService.post KillTimer Start", kFn));
        pThis->mTimer->cancel();
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s] mService.post KillTimer End", kFn));
    });
}

HRESULT CPlayerTipsWindow::OnTimer(UINT nTimerId)
{
    switch (nTimerId) {
    case kTimerAutoHide:
        // Passes the current generation, so the check lets it through; on this path erasing the
        // timer is what stops ticks.
        OnAutoHideTick(m_nAutoHideGeneration);
        return S_OK;
    case kTimerSelfClose:
        // The timer was started as an interval, so it is erased to fire just once.
        EraseTimer(kTimerSelfClose);
        Close();
        m_nTipsMode = 0;
        m_nCurrentType = 0;
        return S_OK;
    case kTimerSpeedHint: {
        EraseTimer(kTimerSpeedHint);
        std::u16string strGuid = UserGuidText();
        // Stored under the key that Create reads, so the hint stays away in later sessions as
        // well. The copy in m_strFirstUseMarker does the same for this window without reading the
        // configuration again.
        WriteConfigString(u"HotKeyPlaySpeed", (u"user" + strGuid).c_str(), strGuid.c_str(), 0);
        m_strFirstUseMarker = strGuid;
        m_frmSpeedHint.Show(0);
        return S_OK;
    }
    default:
        return CRVKPWindow::OnTimer(nTimerId);
    }
}

// ---- clicks ----

HRESULT CPlayerTipsWindow::OnCloseClick(INRData*)
{
    Close();
    return S_OK;
}

HRESULT CPlayerTipsWindow::OnBtn1Click(INRData*)
{
    // The driver repair goes by the type on display, the retry by the steady type. Types that
    // match neither end at the feedback page.
    if (m_nCurrentType == 11) {
        AsynOpenSSO(HostCommandUrl(u"nuvaro://repairDirver/type=2").c_str());
    } else if (m_nSteadyType == 10) {
        if (m_spMediaCtrl) {
            CComBSTR bstrUrl;
            // The address is fetched before the command is sent, so it describes the playback as
            // it was at the click. A null answer is opened as an empty text.
            m_spMediaCtrl->GetPlayCommandUrl(&bstrUrl);
            m_spMediaCtrl->ExecCommand(11252);
            OpenNuvaro(bstrUrl.m_str ? bstrUrl.m_str : u"");
        }
    } else {
        if (base::nuvaro_base_feedback::FeedbackManager::IsUploadLogEnable())
            business::RunUploadLogProcess(nullptr, 1, u"Kinohall.dll", 1, kSource, __LINE__,
                                          u"CPlayerTipsWindow::OnBtn1Click", 0, u"", u"");
        OpenFeedbackPage();
    }
    return S_OK;
}

void CPlayerTipsWindow::OpenFeedbackPage()
{
    const char16_t* kFn = u"CPlayerTipsWindow::OpenFeedbackPage";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s] enter", kFn));
    // Stays empty when there is no current video, which makes the source text "columnplayer_".
    // With the id "abc" it reads "columnplayer_abc".
    std::u16string strVid;
    if (CComPtr<IAllVideoInfo> spInfo = Adopt(NU_GetCurrentIAllVideoInfo()))
        strVid = business::NU_GetIDFromIAllVideoInfo(spInfo, u"vid");
    business::OpenFeedbackWindowParams params;
    params.lKind = 0;
    params.strSource = logwriter::FormatPrintf(u"columnplayer_%s", strVid.c_str());
    params.strText = m_strSteadyTips;
    params.strMode = u"default old mode";
    params.lFlag = 0;
    business::OpenFeedbackWindow(params);
}

HRESULT CPlayerTipsWindow::OnBtn2Click(INRData*)
{
    if (m_nCurrentType == 14 || m_nSteadyType == 10) {
        // The extra parameters are a key=value list of their own (none here).
        const std::u16string strExtra;
        std::u16string strUrl =
            HostCommandUrl(u"nuvaro://repaircomplain/parent=player&{}", HostCommandVerbatim{strExtra});
        OpenNuvaro(strUrl.c_str());
    }
    return S_OK;
}

HRESULT CPlayerTipsWindow::OnLinkClick(INRData* pData)
{
    CComBSTR bstrLabel;
    if (pData)
        pData->GetStringW(u"strLabel", &bstrLabel);
    // Missing data or a null label gives an empty text, which matches no branch; the click is
    // still counted at the end.
    std::u16string strLabel(BstrView(bstrLabel));
    if (strLabel == u"pay") {
        if (m_bCoupon)
            business::VideoReportEventSafety(100, u"dt_clck",
                                             {{u"dt_pgid", u"page_detail_left"},
                                              {u"dt_eid", u"web_download"},
                                              {u"pgid", u"page_detail_left"},
                                              {u"eid", u"web_download"},
                                              {u"title", u"shikan_use"}});
        if (m_spMediaCtrl)
            m_spMediaCtrl->ExecCommand(10001);
    } else if (strLabel == u"definition" && m_spMediaCtrl) {
        // The first value decides: a text is the name of the definition to switch to, a non-zero
        // VT_UINT is a command id to run. For type 8 with any other value, such as the report
        // object, command 10062 is sent.
        if (m_vSteadyFirst.vt == VT_BSTR) {
            m_spMediaCtrl->SwitchFormat(m_vSteadyFirst.bstrVal, 0, 1, 0);
        } else if (m_vSteadyFirst.vt == VT_UINT && m_vSteadyFirst.uintVal != 0) {
            m_spMediaCtrl->ExecCommand(m_vSteadyFirst.uintVal);
        } else if (m_nSteadyType == 8) {
            m_spMediaCtrl->ExecCommand(10062);
        }
    }
    ReportActionId(326);
    return S_OK;
}
