// CWebkitBrowser's handlers of the element's events: the navigation policy,
// new windows, document and navigation notices, load errors, certificates,
// crashes, plug-in downloads, and the context menu with its property sheets.
#include "web/WebkitBrowser.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWeb.h"
#include "HostShell/HostShell.h"
#include "core/NRAssert.h"
#include "core/TimeTicks.h"
#include "kp/KPWeb.h"
#include "log/LogWriter.h"
#include "module/Trace.h"
#include "toolkit/LayoutSteps.h"
#include "toolkit/RVKPMenuEx.h"
#include "toolkit/UtilKP.h"
#include "web/WebPageTrust.h"
#include "web/WebViewHelpers.h"
#include "web/WebkitContextMenu.h"
#include "web/WebkitLinkPolicy.h"
#include "web/WebkitPropertyPages.h"
#include "web/WebkitStatRecord.h"
#include "win/Shell.h"
#include "win/WindowManager.h"

namespace {

constexpr const char16_t* kSource = u"src\\web\\WebkitBrowserEvents.cpp";
// Binds the source path and module name once, so each call below passes just a level, the function
// name and the message.
constexpr TraceFile Trace{kSource, u"NuvaroMainModule.dll"};

using webview::BagInt;
using webview::BagText;

} // namespace

// Navigation policy

WebCallerFrame CWebkitBrowser::GetCallerFrame()
{
    // The opened origin is handed over only for a trusted browser; otherwise the caller is judged
    // without it.
    return webview::CallerOf(m_pWebControl, m_bTrusted ? m_strOpenedOrigin : std::u16string());
}

// Sorts each navigation by link kind before anything is recorded. Host commands, shell schemes and
// app links are cancelled and return early, so they alter neither the last URL, nor the error
// flag, nor the load start time. Only what remains is treated as a page load, checked against the
// white list and passed to the callback.
HRESULT CWebkitBrowser::OnKPEvent_OnBeforeNavigate(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser::OnKPEvent_OnBeforeNavigate";
    Trace(1, function, _EmbedLine(function));
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    bool bMain = BagInt(pEvent, u"bMain") != 0;
    WebkitLinkKind kind = ClassifyWebkitLink(strUrl);
    if (kind == WebkitLinkKind::HostCommand || kind == WebkitLinkKind::ShellScheme) {
        // Cancelled before the refusal check, so the page never navigates to such a link, whether
        // it is then refused or carried out outside the browser.
        pEvent->PutIntW(u"bCancel", 1);
        const std::u16string strRefusal = webpage::UntrustedLinkRefusal(GetCallerFrame(), bMain, strUrl);
        // A non-empty refusal is the reason text: it is logged and nothing is launched. An empty
        // one lets the link go on.
        if (!strRefusal.empty()) {
            Trace(2, function, strRefusal);
            return S_OK;
        }
        // The source is recorded before the asynchronous open is started. Embed type 32 records 6
        // and type 11 records 14; other types leave the previous value as it is.
        if (kind == WebkitLinkKind::HostCommand) {
            if (m_emEmbedType == 32)
                SetLastOpenMainPlayerSource(6);
            else if (m_emEmbedType == 11)
                SetLastOpenMainPlayerSource(14);
            AsynOpenSSO(strUrl.c_str());
        } else {
            Trace(1, function, logwriter::Format(u"ShellExecute: open {}", strUrl));
            ShellExecuteW(nullptr, u"open", strUrl.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        }
        return S_OK;
    }
    if (kind == WebkitLinkKind::AppLink) {
        // The callback receives the event with bCancel already set, so it can act on the link
        // while the browser itself stays on its page.
        pEvent->PutIntW(u"bCancel", 1);
        if (m_pCallBack)
            m_pCallBack->OnBeforeNavigate(pEvent);
        return S_OK;
    }
    // Sub-frame navigations skip this, so a frame loading inside the page neither replaces the
    // last URL nor restarts the timing. Clearing the error flag gives the new main load a fresh
    // start, which OnDocumentComplete relies on.
    if (bMain) {
        m_bsLastUrl = strUrl;
        m_bNavigateError = 0;
        m_llLoadBeginTime = AsyncTask::TimeTicks::Now().ToInternalValue();
    }
    // Applies to main and sub-frame loads alike, but only when the browser is not trusted and the
    // restriction is switched on; the list is not consulted otherwise. A blocked load returns
    // before the callback hears of it.
    if (!m_bTrusted && business::RestirctRedirectInWhiteList() &&
        !business::CheckURLIsInWhiteList(strUrl.c_str())) {
        Trace(1, function,
              logwriter::Format(u"restrict inner navigate m_emEmbedType=[{}], bsUrl=[{}], m_bsLastUrl=[{}]",
                                m_emEmbedType, strUrl, GetLastUrl()));
        pEvent->PutIntW(u"bCancel", 1);
        return S_OK;
    }
    if (m_pCallBack)
        m_pCallBack->OnBeforeNavigate(pEvent);
    return S_OK;
}

HRESULT CWebkitBrowser::OnKPEvent_OnNewWindow(INRData* pEvent)
{
    if (!pEvent || !m_pCallBack)
        return S_OK;
    // Starts at 0, so the window is allowed unless the callback changes it. With no callback the
    // event keeps whatever bCancel it arrived with.
    int nCancel = 0;
    m_pCallBack->OnNewWindow(pEvent, &nCancel);
    if (nCancel)
        pEvent->PutIntW(u"bCancel", 1);
    return S_OK;
}

HRESULT CWebkitBrowser::OnKPEvent_OnDocumentComplete(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser::OnKPEvent_OnDocumentComplete";
    Trace(1, function, _EmbedLine(function));
    if (!pEvent) {
        NRAssert(u"pData", kSource, __LINE__);
        return S_OK;
    }
    if (m_pCallBack)
        m_pCallBack->OnDocumentComplete(pEvent);
    bool bMain = BagInt(pEvent, u"bMain") != 0;
    _ReportLoad(pEvent, 4, 0, true, 0);
    // The loading display is taken down here only for a main document whose load has not failed.
    // After a main-frame error m_bNavigateError is 1, so a document completing afterwards does not
    // touch the display.
    if (bMain && !m_bNavigateError && m_pWebControl)
        m_pWebControl->ShowLoading(0);
    return S_OK;
}

HRESULT CWebkitBrowser::OnKPEvent_OnNavigateComplete(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser::OnKPEvent_OnNavigateComplete";
    Trace(1, function, _EmbedLine(function));
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    if (BagInt(pEvent, u"bMain")) {
        Trace(1, function,
              logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, m_bsLastUrl=%s", function, m_emEmbedType,
                                      GetLastUrl().c_str()));
        _CheckLoadCountException();
        // The elapsed time has to be read before m_llLoadBeginTime is zeroed at the end of this
        // block.
        ReportWebkitComplete(strUrl, m_emEmbedType, static_cast<uint32_t>(_ElapsedMs()));
        _ReportLoad(pEvent, 3, 0, true, 0);
        m_llLoadBeginTime = 0;
    }
    if (strUrl.find(u"res://") == std::u16string::npos) {
        m_bNavigateError = 0;
        m_bPageReady = 1;
    } else {
        Trace(3, function,
              logwriter::FormatPrintf(u"[error]CWebkitBrowser::OnKPEvent_Portal_Complete strUrl[%s]",
                                      strUrl.c_str()));
        _OnNavigateError(pEvent);
    }
    if (m_pCallBack)
        m_pCallBack->OnNavigateComplete(pEvent);
    return S_OK;
}

HRESULT CWebkitBrowser::OnKPEvent_OnNavigateError(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser::OnKPEvent_OnNavigateError";
    Trace(1, function, _EmbedLine(function));
    LONG bMain = BagInt(pEvent, u"bMain");
    LONG lErrCode = BagInt(pEvent, u"ErrCode");
    std::u16string strUrl = BagText(pEvent, u"URL");
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, bMainPage=%d, dwErrCode=%d", function,
                                  m_emEmbedType, bMain, lErrCode));
    // A sub-frame failure is only traced: it sets no error flag, reaches no callback and is not
    // reported, so the main page keeps its state.
    if (bMain) {
        _OnNavigateError(pEvent);
        m_llLoadBeginTime = 0;
        ReportWebkitFail(strUrl, m_emEmbedType);
        _ReportLoad(pEvent, 2, lErrCode, false, 0);
    }
    return S_OK;
}

void CWebkitBrowser::_OnNavigateError(INRData* pEvent)
{
    m_bNavigateError = 1;
    if (m_pCallBack) {
        // The callback's signature asks for an output, but its value is not used here.
        int nOut = 0;
        m_pCallBack->OnNavigateError(pEvent, &nOut);
    }
}

HRESULT CWebkitBrowser::OnKPEvent_OnCertificateError(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser::OnKPEvent_OnCertificateError";
    Trace(1, function, _EmbedLine(function));
    LONG lError = BagInt(pEvent, u"ErrCode");
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, nCertError=%d", function, m_emEmbedType, lError));
    // In Chromium's network errors -201 means a certificate outside its validity dates, which
    // often comes from a wrong system clock; hence the message asking the user to update the time.
    // Embed type 33 leaves the display to its callback, while the others show the built-in error
    // page. The text is set before the page is shown.
    if (lError == -201 && m_pWebControl) {
        if (m_emEmbedType == 33) {
            if (m_pCallBack)
                m_pCallBack->OnCertificateDateError();
        } else {
            m_pWebControl->SetErrorText(CComBSTR(u"系统时间设置有误，请更新系统时间"));
            m_pWebControl->ShowErrorPage();
        }
    }
    // Reported for every certificate error, not just the date one; the last argument, 1, sets it
    // apart from the other load reports in these handlers, which pass 0.
    _ReportLoad(pEvent, 2, lError, false, 1);
    return S_OK;
}

HRESULT CWebkitBrowser::OnKPEvent_OnCrash(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser::OnKPEvent_OnCrash";
    if (!pEvent)
        return S_OK;
    // The page no longer counts as ready until a later completion on an ordinary address sets this
    // again.
    m_bPageReady = 0;
    std::u16string strUrl = BagText(pEvent, u"URL");
    LONG lStatus = BagInt(pEvent, u"status");
    ReportWebkitCrash(strUrl, m_emEmbedType);
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, bstrUrl=%s, KPTerminationStatus=%d", function,
                                  m_emEmbedType, strUrl.c_str(), lStatus));
    // As in OnNavigateComplete, this check runs before the start time is cleared.
    _CheckLoadCountException();
    m_llLoadBeginTime = 0;
    ReportWebkitFail(strUrl, m_emEmbedType);
    _ReportLoad(pEvent, 5, 0, false, 0);
    if (m_pCallBack) {
        CComBSTR bstrUrl(strUrl);
        // The callback gets a yes or no: status 1 gives true, any other value false.
        m_pCallBack->OnWebkitCrash(bstrUrl, lStatus == 1);
    }
    // Done after the callback, so the fullscreen window is not torn down until the owner has been
    // told of the crash.
    _DestroyFullscreenWindow();
    return S_OK;
}

HRESULT CWebkitBrowser::OnKPEvent_OnPluginDownloadComplete(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser::OnKPEvent_OnPluginDownloadComplete";
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, bstrUrl=%s", function, m_emEmbedType,
                                  GetLastUrl().c_str()));
    // The flag is raised before reloading, so only the first completed download reloads the page
    // while it stays set. With two plug-ins finishing in turn, the first reloads and notifies, the
    // second only notifies.
    if (!m_bPluginReloaded) {
        m_bPluginReloaded = 1;
        Trace(1, function,
              logwriter::FormatPrintf(u"[%s] ReloadIgnoreCache m_emEmbedType=%d, bstrUrl=%s", function,
                                      m_emEmbedType, GetLastUrl().c_str()));
        ReloadIgnoreCache();
    }
    if (m_pCallBack) {
        if (pEvent) {
            m_pCallBack->OnPluginDownloadComplete(pEvent);
        } else {
            // The callback is given an empty bag in place of a null event, so it can read from it
            // without a null check.
            CComPtr<INRData> spEmpty = core::NewNRData();
            m_pCallBack->OnPluginDownloadComplete(spEmpty);
        }
    }
    return S_OK;
}

// Context menu and property sheets

HRESULT CWebkitBrowser::OnKPEvent_OnContextMenu(INRData* pEvent)
{
    if (!pEvent || !m_pWebControl)
        return S_OK;
    // The menu may stay open after TrackPopupMenu returns: it is held until the
    // next menu or the end of the frame, so a later choice still reaches us.
    m_menuEvents.UnlistenAll();
    m_spMenu.Release();
    CRVKPMenuEx menu;
    if (!menu.Create(m_pWebControl))
        return S_OK;
    LONG lType = BagInt(pEvent, u"typeFlags");
    LONG lEdit = BagInt(pEvent, u"editStateFlags");
    LONG lMedia = BagInt(pEvent, u"mediaStateType");
    // Kept in members rather than locals because the choice may arrive after this method has
    // returned; the image and link property sheets then read the addresses this menu was opened
    // on. Each new menu overwrites them.
    m_bsLinkUrl.Empty();
    m_bsSourceUrl.Empty();
    m_bsLinkUrl = BagText(pEvent, u"linkUrl");
    m_bsSourceUrl = BagText(pEvent, u"sourceUrl");
    // The flags, both addresses and the availability of developer tools decide the list. An item
    // with an empty name stands for a separator; for the rest, the name is what _OnMenuCommand
    // later compares.
    for (const auto& item :
         BuildWebkitMenuItems(lType, lEdit, lMedia, std::u16string(BstrView(m_bsLinkUrl.m_str)),
                              std::u16string(BstrView(m_bsSourceUrl.m_str)), HasWebkitDevTools())) {
        if (item.strName.empty())
            menu.AddSeparator();
        else
            menu.AddItem(item.strName.c_str(), item.strText.c_str(), u"", item.bEnabled ? TRUE : FALSE, 0,
                         nullptr);
    }
    menu.SetOption368(130);
    m_spMenu = menu.GetMenu();
    // Listening starts before the menu is tracked, so a choice made while TrackPopupMenu is still
    // running is not missed.
    m_menuEvents.Listen(m_spMenu, webkit_event::kMenuItem, &CWebkitBrowser::_OnMenuCommand);
    Util::KP::SetCursor(m_pWebControl, ui::steps::kCursorArrow);
    // GetCursorPos yields screen coordinates, and these go to the menu unconverted.
    POINT pt{};
    GetCursorPos(&pt);
    menu.TrackPopupMenu(0, pt.x, pt.y);
    return S_OK;
}

// Handles a choice from the menu built in OnContextMenu. The control is tested again, since the
// choice can come after that method has ended.
HRESULT CWebkitBrowser::_OnMenuCommand(UINT nEventId, IKPElement*, INRData* pData)
{
    if (nEventId != webkit_event::kMenuItem || !pData || !m_pWebControl)
        return S_OK;
    std::u16string strName = BagText(pData, u"name");
    // Names listed here are handled by this class or by a dedicated call on the control. Every
    // other name goes to ExecuteMenuCommand unchanged, so a new menu item needs a branch only if
    // the control does not know its name.
    if (strName == u"Reload")
        m_pWebControl->Reload();
    else if (strName == u"PageInfo")
        _ShowPageProperty();
    else if (strName == u"ImageUrl")
        _ShowImageProperty();
    else if (strName == u"LinkUrl")
        _ShowLinkProperty();
    else if (strName == u"CleanCache")
        m_pWebControl->CleanCache();
    else if (strName == u"ShowDevTools")
        m_pWebControl->ShowDevTools();
    else
        m_pWebControl->ExecuteMenuCommand(CComBSTR(strName));
    return S_OK;
}

void CWebkitBrowser::_ShowPageProperty()
{
    CComBSTR bstrUrl;
    // Asks the control for its address at the moment of the choice, unlike the image and link
    // sheets, which use the one saved when the menu opened.
    if (m_pWebControl)
        m_pWebControl->GetUrl(&bstrUrl.m_str);
    // SysStringLen gives 0 for a null BSTR as well as an empty one, so this one test covers a
    // missing control, no answer and a blank address.
    if (!SysStringLen(bstrUrl.m_str))
        return;
    CPagePropertyPage page{std::u16string(BstrView(bstrUrl.m_str))};
    ShowWebkitPropertySheet(CPagePropertyPage::kTemplateId, page.ControlTexts(WebkitPropertyToday()));
}

void CWebkitBrowser::_ShowImageProperty()
{
    // Empty when the menu was opened on something without a source address; no sheet appears then.
    if (!SysStringLen(m_bsSourceUrl.m_str))
        return;
    CImagePropertyPage page{std::u16string(BstrView(m_bsSourceUrl.m_str))};
    ShowWebkitPropertySheet(CImagePropertyPage::kTemplateId, page.ControlTexts(WebkitPropertyToday()));
}

void CWebkitBrowser::_ShowLinkProperty()
{
    if (!SysStringLen(m_bsLinkUrl.m_str))
        return;
    // The page object only has to live through this call, producing the texts for its own
    // template, with today's date passed in.
    CLinkPropertyPage page{std::u16string(BstrView(m_bsLinkUrl.m_str))};
    ShowWebkitPropertySheet(CLinkPropertyPage::kTemplateId, page.ControlTexts(WebkitPropertyToday()));
}
