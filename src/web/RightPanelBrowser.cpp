/*
 * Runs the player's right-panel page in one of two browser engines, WebView2 or the legacy
 * control, behind a single set of calls. Create picks the engine and builds the frame, and the
 * other calls branch on that choice. OpenUrl remembers the page address so that DelayOpenUrl can
 * load it again from a timer, and Clear forgets it. The bar's buttons go to the player's media
 * control, and notices for the host go through a centre made on first use.
 */
#include "web/RightPanelBrowser.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWeb.h"
#include "BusinessServices/BusinessWebView2.h"
#include "HostShell/HostShell.h"
#include "controlbar/MediaCtrlCalls.h"
#include "core/NRAssert.h"
#include "hostapi/HostObserverCenter.h"
#include "log/LogWriter.h"
#include "module/ReportStatistic.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "web/UIRightPanelBrowserFrame.h"
#include "win/WindowManager.h"

#include <cstdint>

namespace {

constexpr TraceFile Trace{u"RightPanelBrowser.cpp", u"NuvaroMainModule.dll"};
constexpr const char16_t* kDataServiceLib = u"DataServiceLib";
constexpr const char16_t* kHostApiLib = u"HostApi";
constexpr DWORD kInprocServer = 1;

// Keeps the low half of the address, because the trace's %x takes a 32-bit value; on 64-bit
// systems the upper half is missing from the log.
unsigned Low32(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

// One process-wide list: the legacy control delivers only registered names.
LPCWSTR g_rightPanelMethodNames[] = {u"WatchOnNuvaro", u"CallHandler", u"OpenDialogueWebBrowser"};

} // namespace

CRightPanelBrowser::CRightPanelBrowser()
    : m_oBrowser(this), m_spTimerCallback(this), m_listenerHelper(this), m_statReport(u"", u"", u"")
{
    m_oBrowser3.SetCallBack(static_cast<IWebkit3CallBack*>(this));
}

CRightPanelBrowser::~CRightPanelBrowser()
{
    // Timers and listeners are cut off before the members they work with are released, so no late
    // event runs against a half-dismantled object.
    NRTimer::EraseTimerCallback(m_spTimerCallback, 0);
    m_spTimerCallback->ClearRawMethod();
    m_listenerHelper.UnlistenAll();
    m_btnMinimize.Detach();
    m_btnMaximize.Detach();
    m_btnClose.Detach();
    // Dropped before the browsers close, so a callback their closing fires finds no host object.
    m_spMediaCtrl.Release();
    m_pControlbar.Release();
    m_urlBriefPage.Empty();
    m_spDetailInfoMgr.Release();
    m_spObserverCenter.Release();
    // Both engines are checked whatever m_bUseWebView2 says, since a repeated Create reads the
    // choice anew and may have switched it.
    if (m_oBrowser3.HasWebView())
        m_oBrowser3.Destroy();
    if (m_oBrowser.IsCreated())
        m_oBrowser.Destroy();
}

void CRightPanelBrowser::Create(IKPElement* pParent, LONG nPlayerType)
{
    static constexpr const char16_t* fn = u"CRightPanelBrowser::Create";
    m_nPlayerType = nPlayerType;
    CComPtr<IKPFrame> spWrapper;
    if (pParent)
        Util::KP::FindFrame(pParent, u"RightPanelBrowserFrameWrapper", &spWrapper);
    // A retry after a web view that could not be made keeps the frame built the first time.
    const bool bFirst = !m_pControlbar;
    // The control bar pointer doubles as the mark of a finished first pass. A later Create skips
    // the layout, the timer binding and the button listeners, which would otherwise be set up
    // twice, and only makes the browser again.
    if (bFirst) {
        auto layout = MakeLayout<ui::UIRightPanelBrowserFrame>();
        if (!layout || !spWrapper || !layout->Create(spWrapper)) {
            // Nothing is created: every later open only traces.
            Trace(3, fn, logwriter::Format(u"[{}]spUIRightPanelBrowserFrame is nullptr", std::u16string(fn)));
            // A layout can have a root although its creation failed; the root is taken out so that
            // no half-built frame stays in the parent's tree.
            if (layout && layout->GetRoot()) {
                CComQIPtr<IKPFrame> spRoot(static_cast<IUnknown*>(layout->GetRoot()));
                if (spRoot)
                    spRoot->Remove();
            }
            return;
        }
    }

    // Read on every Create and then kept, so all later calls address the engine that was made
    // here.
    m_bUseWebView2 = business::IsRightPanelBrowserUseWebView2();
    if (m_bUseWebView2) {
        // Binding comes first, as it ties the browser object to the named frame in which the web
        // view is then created.
        m_oBrowser3.BindByName(spWrapper, u"RightPanelBrowserFrameBrowser");
        m_oBrowser3.SetLoadingOption(1, 0xff191919, 1);
        m_oBrowser3.SetEmbedType(30001);
        m_oBrowser3.SetBackgroundColor(0xff191919);
        m_oBrowser3.SetFocusFollow(1, 0);
        m_oBrowser3.CreateWebkit(0);
        m_oBrowser3.SetCallBack(static_cast<IWebkit3CallBack*>(this));
        // The page bridge runs without the white-list check: the brief page is the host's own.
        m_oBrowser3.SetTrusted(1);
        m_oBrowser3.SetErrorPageStyle(7);
        m_oBrowser3.ShowWebView(SW_SHOW);
        // The observer centre is made by the first notice that needs it, so a zero pointer in this
        // trace is normal.
        Trace(1, fn,
              logwriter::FormatPrintf(u"[%s] browser3 pointer is 0x%x, observer pointer is 0x%x", fn,
                                      Low32(&m_oBrowser3), Low32(m_spObserverCenter.p)));
    } else {
        m_oBrowser.BindByName(spWrapper, u"RightPanelBrowserFrameBrowser");
        m_oBrowser.m_emEmbedType = 42;
        m_oBrowser.CreateWebkit();
        m_oBrowser.SetCallBack(this);
        m_oBrowser.SetTrusted(true);
        m_oBrowser.SetLoadFailStyle(7);
        m_oBrowser.Show(SW_SHOW);
        m_oBrowser.RegisterMethodNames(g_rightPanelMethodNames,
                                       static_cast<LONG>(std::size(g_rightPanelMethodNames)));
        Trace(1, fn,
              logwriter::FormatPrintf(u"[%s] browser pointer is 0x%x, observer pointer is 0x%x", fn,
                                      Low32(&m_oBrowser), Low32(m_spObserverCenter.p)));
    }

    if (bFirst) {
        if (!m_spDetailInfoMgr)
            FileCoCreateInstance(kDataServiceLib, hostapi::CLSID_PlayerPageDetailInfoMgr(), nullptr,
                                 kInprocServer, IidOf<IPlayerPageDetailInfoMgr>(),
                                 reinterpret_cast<void**>(&m_spDetailInfoMgr.p));

        // Until this binding the timer callback has no method to call, so it belongs to the first
        // pass, ahead of any delayed open.
        m_spTimerCallback->Bind(&CRightPanelBrowser::OnTimer);

        m_pControlbar.Release();
        Util::KP::FindFrame(spWrapper, u"RightPanelBrowserFrameControlbar", &m_pControlbar);
        m_btnMinimize.BindByName(spWrapper, u"RightPanelBrowserFrameControlbarMinimize");
        m_btnMaximize.BindByName(spWrapper, u"RightPanelBrowserFrameControlbarMaximize");
        m_btnClose.BindByName(spWrapper, u"RightPanelBrowserFrameControlbarClose");
        // A failed registration asserts in the helper.
        m_listenerHelper.Listen(m_btnMinimize.GetButton(), KPEvent_Click,
                                &CRightPanelBrowser::_OnMinimizeClick);
        m_listenerHelper.Listen(m_btnMaximize.GetButton(), KPEvent_FaceChanged,
                                &CRightPanelBrowser::_OnMaximizeFaceChanged);
        m_listenerHelper.Listen(m_btnClose.GetButton(), KPEvent_Click, &CRightPanelBrowser::_OnCloseClick);
        // May be null; the three button handlers check for that and then do nothing, not even
        // report.
        m_spMediaCtrl = MediaCtrlCalls::TakeMainMediaCtrl();
    }
}

void CRightPanelBrowser::Destroy()
{
    // Closes only the engine in use. The frame, listeners and remembered address stay, so Create
    // followed by DelayOpenUrl(0) can bring the page back.
    if (m_bUseWebView2) {
        if (m_oBrowser3.HasWebView())
            m_oBrowser3.Destroy();
    } else if (m_oBrowser.IsCreated()) {
        m_oBrowser.Destroy();
    }
}

void CRightPanelBrowser::OpenUrl(BSTR bstrUrl)
{
    static constexpr const char16_t* fn = u"CRightPanelBrowser::OpenUrl";
    const std::u16string strUrl(BstrView(bstrUrl));
    Trace(1, fn, logwriter::Format(u"[{}]{}", fn, strUrl));
    // Kept for the delayed reopen (reconnect) and the panel's load check; a blank page is not a brief page.
    if (!strUrl.empty() && !business::IsUrlIsAboutBlank(strUrl.c_str()))
        m_urlBriefPage = bstrUrl;
    m_bCleared = false;
    if (m_bUseWebView2) {
        if (m_oBrowser3.HasWebView()) {
            m_oBrowser3.OpenUrl(bstrUrl);
            Trace(1, fn, logwriter::Format(u"[{}]LogKeyPoint,  OpenUrl,  m_oBrowser3, Url={}", fn, strUrl));
        }
    } else if (m_oBrowser.IsCreated()) {
        m_oBrowser.OpenUrl(strUrl.c_str());
        Trace(1, fn, logwriter::Format(u"[{}]LogKeyPoint,  OpenUrl,  m_oBrowser, Url={}", fn, strUrl));
    }
    // This open replaces any pending delayed one, which would otherwise load the page a second
    // time.
    NRTimer::EraseTimerCallback(m_spTimerCallback, kTimerDelayOpen);
}

void CRightPanelBrowser::DelayOpenUrl(UINT nMilliseconds)
{
    // Zero means now: the remembered address is opened within this call, or nothing happens if
    // there is none. Any other value only arms the timer, and the address is looked up when it
    // fires.
    if (nMilliseconds) {
        NRTimer::SetTimeout(nMilliseconds, m_spTimerCallback, kTimerDelayOpen);
        return;
    }
    // A copy is passed because OpenUrl assigns its argument to m_urlBriefPage; handing over the
    // member's own string would make it the source and target of that assignment.
    if (m_urlBriefPage.Length())
        OpenUrl(CComBSTR(m_urlBriefPage));
}

HRESULT CRightPanelBrowser::OnTimer(UINT nTimerId)
{
    // The address may have been emptied by Clear since the timer was set; then nothing is opened.
    if (nTimerId == kTimerDelayOpen && m_urlBriefPage.Length())
        OpenUrl(CComBSTR(m_urlBriefPage));
    return S_OK;
}

void CRightPanelBrowser::Clear()
{
    static constexpr const char16_t* fn = u"CRightPanelBrowser::Clear";
    Trace(1, fn, logwriter::Format(u"[{}]enter", fn));
    m_urlBriefPage.Empty();
    // Goes straight to the browser and not through OpenUrl, which would set m_bCleared back to
    // false. The page is blanked but the browser stays created.
    OpenBlankPage();
    m_bCleared = true;
    NRTimer::EraseTimerCallback(m_spTimerCallback, kTimerDelayOpen);
}

void CRightPanelBrowser::OpenBlankPage()
{
    static constexpr const char16_t* fn = u"CRightPanelBrowser::OpenBlankPage";
    Trace(1, fn, logwriter::Format(u"[{}]enter", fn));
    if (m_bUseWebView2) {
        if (m_oBrowser3.HasWebView())
            m_oBrowser3.OpenBlankPage();
    } else if (m_oBrowser.IsCreated()) {
        m_oBrowser.OpenBlankPage();
    }
}

bool CRightPanelBrowser::IsBrowserCreated()
{
    if (m_bUseWebView2)
        return m_oBrowser3.HasWebView();
    return m_oBrowser.IsCreated();
}

bool CRightPanelBrowser::IsPageReady()
{
    if (m_bUseWebView2)
        return m_oBrowser3.IsPageReady();
    return m_oBrowser.IsPageReady();
}

// Has an effect only once the chosen engine exists; the window is not remembered, so it must be
// set again after the browser has been made anew.
void CRightPanelBrowser::SetOwnerWnd(HWND hWnd)
{
    if (m_bUseWebView2) {
        if (m_oBrowser3.HasWebView())
            m_oBrowser3.SetOwnerWnd(hWnd);
    } else if (IKPWebControl* pControl = m_oBrowser.GetWebControl()) {
        pControl->SetOwnerWnd(hWnd);
    }
}

IHostObserverCenter* CRightPanelBrowser::_EnsureObserverCenter()
{
    // Made on first use and then kept. A failed creation leaves the pointer null, so the caller
    // sends nothing and the next notice tries again.
    if (!m_spObserverCenter)
        FileCoCreateInstance(kHostApiLib, hostapi::CLSID_HostObserverCenter(), nullptr, kInprocServer,
                             IidOf<IHostObserverCenter>(), reinterpret_cast<void**>(&m_spObserverCenter.p));
    return m_spObserverCenter;
}

void CRightPanelBrowser::NotifyOpenDialogueWebBrowser(const std::u16string& strUrl)
{
    if (IHostObserverCenter* pCenter = _EnsureObserverCenter())
        pCenter->NotifyObservers(CComBSTR(u"OnOpenDialogueWebBrowser"), CComBSTR(strUrl), nullptr, nullptr);
}

// IWebkitCallBack

void CRightPanelBrowser::OnBeforeNavigate(INRData*)
{
    Trace(1, u"CRightPanelBrowser::OnBeforeNavigate",
          logwriter::Format(u"[CRightPanelBrowser::OnBeforeNavigate]m_urlBriefPage={}", GetBriefPageUrl()));
}

void CRightPanelBrowser::OnDocumentComplete(INRData*) {}

void CRightPanelBrowser::OnNavigateComplete(INRData*)
{
    Trace(1, u"CRightPanelBrowser::OnNavigateComplete",
          logwriter::Format(u"[CRightPanelBrowser::OnNavigateComplete]m_urlBriefPage={}", GetBriefPageUrl()));
}

// Sets the out value to 0 whatever the error was; the remembered address is kept, so a delayed
// open can retry it.
void CRightPanelBrowser::OnNavigateError(INRData*, int* pnOut)
{
    Trace(1, u"CRightPanelBrowser::OnNavigateError",
          logwriter::Format(u"[CRightPanelBrowser::OnNavigateError]m_urlBriefPage={}", GetBriefPageUrl()));
    if (pnOut)
        *pnOut = 0;
}

// Leaves the cancel flag as the frame set it.
void CRightPanelBrowser::OnNewWindow(INRData*, int*) {}

// Only traces; no reload is started from here.
void CRightPanelBrowser::OnWebkitCrash(BSTR, bool)
{
    Trace(1, u"CRightPanelBrowser::OnWebkitCrash",
          logwriter::Format(u"[CRightPanelBrowser::OnWebkitCrash]m_urlBriefPage={}", GetBriefPageUrl()));
}

void CRightPanelBrowser::OnPluginDownloadComplete(INRData*) {}
void CRightPanelBrowser::OnReady() {}
void CRightPanelBrowser::OnPaint(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) {}
void CRightPanelBrowser::OnCertificateDateError() {}

// The bar (built hidden; bound all the same)

HRESULT CRightPanelBrowser::_OnMinimizeClick(INRData*)
{
    if (!m_spMediaCtrl)
        return S_OK;
    // The command goes to the media control, which is why nothing here touches the window itself.
    MediaCtrlCalls::ExecCommand(m_spMediaCtrl, 11200);
    ReportActionId(323);
    m_statReport.Report(u"最小化", u"click", u"player");
    return S_OK;
}

HRESULT CRightPanelBrowser::_OnMaximizeFaceChanged(INRData*)
{
    if (!m_spMediaCtrl)
        return S_OK;
    // The player window's present state picks the command: 11202 if it is maximised, 11201 if not.
    // The window is asked at each event, so the choice does not depend on the button's face.
    MediaCtrlCalls::ExecCommand(m_spMediaCtrl, IsZoomed(business::GetNuvaroPlayerDlgHwnd()) ? 11202 : 11201);
    ReportActionId(392);
    m_statReport.Report(u"最大化", u"click", u"player");
    return S_OK;
}

HRESULT CRightPanelBrowser::_OnCloseClick(INRData*)
{
    if (!m_spMediaCtrl)
        return S_OK;
    // The media control is told before the window is asked to close. WM_CLOSE is posted, not sent,
    // so this handler and its two reports finish before the player window handles it.
    MediaCtrlCalls::NotifyClose(m_spMediaCtrl);
    PostMessageW(business::GetNuvaroPlayerDlgHwnd(), WM_CLOSE, 0, 0);
    ReportActionId(391);
    m_statReport.Report(u"关闭", u"click", u"player");
    return S_OK;
}
