/*
 * Runs the right-hand panel: builds it from its layout, creates its browser and loads a brief page
 * for a set of ids. Create subscribes to command events and starts the browser, repeating on a
 * timer until the browser exists or the tries run out. OpenBriefPage remembers the ids and the
 * address, and a second timer checks whether the page became ready and reloads it a limited number
 * of times. Both timers arrive in OnTimer; Destroy and the destructor end the subscription.
 */
#include "cinema/KinohallRightPanel.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "cinema/CinemaReadHelpers.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "log/LogWriter.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"

namespace {

constexpr TraceFile Trace{u"KinohallRightPanel.cpp"};
constexpr const char16_t* kSinkTag = u"CRightPanel::CNuvaroCommandEvent";

std::u16string Text(BSTR b)
{
    return std::u16string(BstrView(b));
}

std::u16string FormEncoded(BSTR b)
{
    std::u16string text = Text(b);
    base::FormUrlEncode(text, base::CP_UTF8);
    return text;
}

} // namespace

CKinohallRightPanel::CKinohallRightPanel() : m_listenerHelper(this) {}

CKinohallRightPanel::~CKinohallRightPanel()
{
    UnadviseCommandEvent();
    m_pBrowser = nullptr;
}

int CKinohallRightPanel::Create(IKPElement* pParent)
{
    // Emptied first because QueryInterface writes straight into the raw pointer; a frame held from
    // an earlier call would otherwise never be released.
    m_spParentFrame.Release();
    if (pParent)
        pParent->QueryInterface(IidOf<IKPFrame>(), reinterpret_cast<void**>(&m_spParentFrame.p));
    auto layout = MakeLayout<ui::UIRightPanel>();
    if (!layout || !CreateFromLayout(pParent, layout))
        return 0;
    m_frameBrowserWrapper.BindByName(pParent, u"RightPanelBrowserFrameWrapper");
    m_frameCBWrapper.BindByName(pParent, u"RightPanelCBFrameWrapper");
    m_frameMoreList.BindByName(pParent, u"MoreList");
    m_frameCBWrapper.SetHidden(1);
    AdviseCommandEvent();
    m_nCreateTries = 0;
    _CreateBrowser();
    return 1;
}

void CKinohallRightPanel::_CreateBrowser()
{
    if (!m_pBrowser || m_pBrowser->IsBrowserCreated()) {
        NRTimer::EraseTimerCallback(this, kTimerCreateBrowser);
        return;
    }
    m_pBrowser->Create(m_spParentFrame, 2);
    // Only a failed attempt is counted. The timer stops once the count passes the limit, so a
    // limit of 5 would allow six attempts. Until then one interval keeps running and is not set
    // anew.
    if (m_pBrowser->IsBrowserCreated() || ++m_nCreateTries > kCreateBrowserTries)
        NRTimer::EraseTimerCallback(this, kTimerCreateBrowser);
    else if (!NRTimer::IsTimerSet(this, kTimerCreateBrowser))
        NRTimer::SetInterval(kCreateBrowserMs, this, kTimerCreateBrowser);
}

BOOL CKinohallRightPanel::CBrowserLink::Create(IKPFrame* pParent, LONG nKind)
{
    m_browser.Create(pParent, nKind);
    // Reports whether the browser exists now, which is what _CreateBrowser goes by as well.
    return m_browser.IsBrowserCreated();
}

void CKinohallRightPanel::CBrowserLink::OpenUrl(const std::u16string& strUrl)
{
    m_browser.OpenUrl(CComBSTR(strUrl));
}

void CKinohallRightPanel::AdviseCommandEvent()
{
    // The test keeps a second call from subscribing twice. BeginUse and the advise are undone in
    // reverse order by UnadviseCommandEvent.
    if (!m_spCommand) {
        GetCommuInst(&m_spCommand.p);
        if (m_spCommand) {
            m_spCommand->BeginUse(0);
            AdviseCommand(m_spCommand);
            CheckAdvise(kSinkTag);
        }
    }
    if (!m_spMediaCtrl)
        m_spMediaCtrl = MediaCtrlCalls::TakeKinohallMediaCtrl();
}

void CKinohallRightPanel::UnadviseCommandEvent()
{
    if (m_spCommand) {
        UnadviseCommand(m_spCommand);
        CheckUnadvise(kSinkTag);
        m_spCommand->EndUse();
        // Unadvised and ended before it goes; left empty so a second call skips this.
        m_spCommand.Release();
    }
    // Stands outside the test, so it also runs when no command object was held.
    NRTimer::EraseTimerCallback(this, 0);
}

void CKinohallRightPanel::OpenBriefPage(BSTR bstrRoomId, BSTR bstrVid, BSTR bstrTargetId)
{
    static constexpr const char16_t* fn = u"CKinohallRightPanel::OpenBriefPage";
    Trace(1, fn, logwriter::Format(u"[{}]roomId={}", fn, Text(bstrRoomId)));
    // All three ids must match for the page to be left alone. They are compared as text, because
    // comparing BSTRs directly would compare addresses.
    if (Text(bstrTargetId) == Text(m_bstrTargetId) && Text(bstrVid) == Text(m_bstrVid) &&
        Text(bstrRoomId) == Text(m_bstrRoomId)) {
        Trace(1, fn, logwriter::Format(u"[{}]All id Same, do not reopen", fn));
        return;
    }
    std::u16string strServer = business::GetLiveServerUrl(u"URL_KINOHALL_RIGHTPAGE");
    if (strServer.empty()) {
        // Nothing to open; the ids stay unknown so that a later call tries again.
        Trace(3, fn, logwriter::Format(u"[{}]URL_KINOHALL_RIGHTPAGE is empty", fn));
        return;
    }
    m_bstrVid = bstrVid;
    m_bstrRoomId = bstrRoomId;
    m_bstrTargetId = bstrTargetId;
    m_bBriefPageOpened = TRUE;
    // A new page starts with its full number of reloads.
    m_nReopenCount = 0;
    // The ids are form-encoded so that none of them can add or change a query parameter.
    std::u16string strUrl =
        strServer + logwriter::Format(u"?vid={}&targetid={}&roomId={}", FormEncoded(bstrVid),
                                      FormEncoded(bstrTargetId), FormEncoded(bstrRoomId));
    if (m_pBrowser)
        m_pBrowser->OpenUrl(strUrl);
    Trace(1, fn, logwriter::Format(u"[{}]LogKeyPoint,  OpenUrl,  m_oRightPanelBrowser, Url={}", fn, strUrl));
    m_strBriefPageUrl = strUrl;
    NRTimer::SetTimeout(kLoadCheckMs, this, kTimerLoadCheck);
}

// Leaves m_nReopenCount alone, so that the reloads add up to the limit in OnTimer; only
// OpenBriefPage starts the count again.
void CKinohallRightPanel::ReopenBriefPage()
{
    static constexpr const char16_t* fn = u"CKinohallRightPanel::ReopenBriefPage";
    if (m_pBrowser)
        m_pBrowser->OpenUrl(m_strBriefPageUrl);
    Trace(1, fn,
          logwriter::Format(u"[{}]LogKeyPoint,  OpenUrl,  m_oRightPanelBrowser, Url={}", fn,
                            m_strBriefPageUrl));
    NRTimer::SetTimeout(kLoadCheckMs, this, kTimerLoadCheck);
}

void CKinohallRightPanel::Clear()
{
    if (m_pBrowser)
        m_pBrowser->Clear();
    // With these emptied, a repeated request with a room or target id that is not empty counts as
    // new, and OpenBriefPage loads the page again.
    m_bstrTargetId.Empty();
    m_bstrRoomId.Empty();
    m_bBriefPageOpened = FALSE;
    NRTimer::EraseTimerCallback(this, kTimerLoadCheck);
}

void CKinohallRightPanel::Destroy()
{
    // Unsubscribed before the browser goes, so that no command event meets a half-destroyed panel.
    UnadviseCommandEvent();
    if (m_pBrowser)
        m_pBrowser->Destroy();
    m_listenerHelper.UnlistenAll();
}

HRESULT CKinohallRightPanel::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IidOf<IUnknown>() || riid == IidOf<INRTimerCallback>()) {
        *ppv = static_cast<INRTimerCallback*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CKinohallRightPanel::OnTimer(UINT nTimerId)
{
    if (nTimerId == kTimerCreateBrowser) {
        _CreateBrowser();
        return S_OK;
    }
    if (nTimerId != kTimerLoadCheck)
        return S_OK;
    // A page that is ready, or that Clear has closed in the meantime, needs no reload, and the
    // check is not set again.
    if ((m_pBrowser && m_pBrowser->IsPageReady()) || !m_bBriefPageOpened)
        return S_OK;
    if (m_pBrowser)
        m_pBrowser->Clear();
    m_nReopenCount += 1;
    // The first failed check makes the count 1 and the second makes it 2, each with a reload; the
    // third makes it 3 and leaves the browser cleared. One OpenBriefPage thus loads its page three
    // times at most.
    if (m_nReopenCount < 3) {
        Trace(1, u"CKinohallRightPanel::OnTimer",
              logwriter::FormatPrintf(u"[CKinohallRightPanel::OnTimer]retry time %d",
                                      static_cast<int>(m_nReopenCount)));
        ReopenBriefPage();
    }
    return S_OK;
}

void CKinohallRightPanel::OnNetConnectionChanged(VARIANT_BOOL bConnected)
{
    // A lost connection is ignored. VARIANT_TRUE is -1, so a value of 1 would not count as
    // connected.
    if (bConnected == VARIANT_TRUE && m_pBrowser)
        m_pBrowser->DelayOpenUrl(3000);
}

void CKinohallRightPanel::SetOwnerWnd(HWND hWnd, IKPFrame*)
{
    if (m_pBrowser)
        m_pBrowser->SetOwnerWnd(hWnd);
}

IKPFrame* CKinohallRightPanel::GetParentFrame()
{
    if (!m_pFrame)
        return nullptr;
    CComPtr<IKPFrame> spParent;
    m_pFrame->GetParent(&spParent);
    // Not add-ref'd: the tree keeps the parent alive.
    return spParent.p;
}
