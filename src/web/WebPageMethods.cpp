/*
 * Serves the calls that a web page makes by method name, for the legacy view and the WebView2 view
 * alike. One table holds a row per method with its gate, the views it belongs to and the functions
 * that serve, refuse or admit it; the name lists and gate queries at the end are drawn from the
 * same rows. RunPageMethod finds the row, lets its admit step look at the call, checks the caller
 * if the row has a gate, and then serves it. A name without a row goes to the handler table when
 * it comes from WebView2. Answers are written into the caller's VARIANT, which stays untouched
 * where a method has nothing to say.
 */
#include "web/WebPageMethods.h"
#include "web/PageCall.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWeb.h"
#include "BusinessServices/ReportIdentity.h"
#include "DravikSdk/DravikClient.h"
#include "HostShell/HostCommand.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWeb.h"
#include "NuvaroBase/UserGuid.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/Utf.h"
#include "dialogs/HintDlg.h"
#include "hostapi/BucketIdService.h"
#include "hostapi/CBStorage.h"
#include "hostapi/ElementReporter.h"
#include "hostapi/HostObserverCenter.h"
#include "hostapi/HostWebApi.h"
#include "hostapi/NuvaroMainModule.h"
#include "hostapi/ProcessSharedContext.h"
#include "hostapi/UserData.h"
#include "log/LogWriter.h"
#include "module/HostCommandUrl.h"
#include "module/ReportStatistic.h"
#include "module/SharedInstance.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "module/WebResultBag.h"
#include "settings/CurrentPlayerState.h"
#include "web/CurrentPlayingInfo.h"
#include "web/LaunchArguments.h"
#include "web/ModalWindowNotice.h"
#include "web/NuvaroSystemStart.h"
#include "web/WebHandlerArgs.h"
#include "web/WebInterface.h"
#include "web/WebPageTrust.h"

#include <chrono>

namespace webpage {
namespace {

constexpr TraceFile Trace{u"src\\web\\WebPageMethods.cpp", u"NuvaroMainModule.dll"};
constexpr DWORD kInprocServer = 1;

void SetBagResult(VARIANT* pResult, const WebResultBag& bag)
{
    // The new BSTR changes hands here: SetOwnedTextResult stores it in the result or frees it.
    SetOwnedTextResult(pResult, WebResultBagToBstr(bag));
}

// A text of a host getter; null (S_FALSE) reads as empty.
template <class Getter> void SetHostText(VARIANT* pResult, Getter getter)
{
    // Owns the text the getter hands out; SetTextResult copies it, and the original is freed on
    // return. The getter's HRESULT is not used, so a failure that leaves the text null also reads
    // as empty.
    CComBSTR bstr;
    getter(&bstr.m_str);
    SetTextResult(pResult, BstrView(bstr.m_str));
}

IElementReporter* Reporter()
{
    // The pointer is borrowed from the shared context and is null while there is no context or no
    // reporter in it.
    ProcessSharedContext* pContext = GetProcessSharedContext();
    return pContext ? pContext->pElementReporter : nullptr;
}

std::u16string MainLoginType(IUserData* pUserData)
{
    // Stays empty without user data or a login type. MainLogin turns that into "none", while
    // OpenIdFor compares it with the wanted kind.
    CComBSTR bstrType;
    if (pUserData)
        pUserData->GetMainLoginType(&bstrType.m_str);
    return std::u16string(BstrView(bstrType.m_str));
}

} // namespace

void SetTextResult(VARIANT* pResult, std::u16string_view text)
{
    if (!pResult)
        return;
    // Clearing first frees a text that an earlier setter stored; overwriting vt alone would leak
    // it. For the same reason the text passed in must not be a view of what pResult holds now, as
    // it is copied only after this.
    VariantClear(pResult);
    pResult->vt = VT_BSTR;
    // Allocated by length, because a string_view need not end in a null character.
    pResult->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void SetNumberResult(VARIANT* pResult, LONG lValue)
{
    if (!pResult)
        return;
    VariantClear(pResult);
    pResult->vt = VT_I4;
    pResult->lVal = lValue;
}

// Takes ownership of bstrText in each case, so the caller must neither free nor use it afterwards.
// Without a result to store it in, it is freed here.
void SetOwnedTextResult(VARIANT* pResult, BSTR bstrText)
{
    if (!pResult) {
        SysFreeString(bstrText);
        return;
    }
    VariantClear(pResult);
    pResult->vt = VT_BSTR;
    // A null BSTR is replaced by an allocated empty one, so the page gets a text in either case.
    pResult->bstrVal = bstrText ? bstrText : SysAllocString(u"");
}

void PageCall::ApiNumber(HRESULT (IHostWebApi::*get)(LONG*))
{
    // Without an API object the page gets no answer at all. With one, a getter that fails without
    // writing is answered 0.
    if (Api() && pResult) {
        LONG l = 0;
        (Api()->*get)(&l);
        Number(l);
    }
}

void PageCall::ApiText(HRESULT (IHostWebApi::*get)(BSTR*))
{
    if (Api() && pResult)
        SetHostText(pResult, [&](BSTR* p) { (Api()->*get)(p); });
}

void PageCall::ReporterText(HRESULT (IElementReporter::*get)(BSTR*))
{
    // Only the reporter is tested here; a missing pResult is caught later by SetTextResult, after
    // the getter has run.
    if (IElementReporter* pReporter = Reporter())
        SetHostText(pResult, [&](BSTR* p) { (pReporter->*get)(p); });
}

LONG PageCall::OpenCommand(const std::u16string& strCommand, LONG lPreset)
{
    // The preset comes back in two cases: when there is no API object, and when the host leaves
    // the result unwritten. The caller chooses what both should mean to the page.
    if (!Api())
        return lPreset;
    CComBSTR bstrCommand(strCommand);
    LONG lResult = lPreset;
    Api()->OpenCommandUrl(bstrCommand, &lResult);
    return lResult;
}

namespace {

std::u16string NowMsSince1970()
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return core::FromUtf8(std::to_string(ms));
}

// "nuvaro://sso/..." of the current on-demand video, handed to the host.
void CompleteUnlock(PageCall& call)
{
    // Only state 1 has an on-demand video to unlock; in other states the call does nothing.
    if (GetCurrentPlayerState() != 1)
        return;
    const std::u16string strVbarId = GetCurrentPlayingCid(), strVid = GetCurrentPlayingVid();
    // The video id is required by both forms of the command, the cid only by the longer one.
    if (strVid.empty())
        return;
    std::u16string strCommand;
    if (!strVbarId.empty())
        strCommand =
            HostCommandUrl(u"nuvaro://sso/vbarid={}&videoid={}&defsrc={}&stoplast=1", strVbarId, strVid, 0u);
    else
        strCommand = HostCommandUrl(u"nuvaro://sso/videoid={}&stoplast=1", strVid);
    std::u16string function = call.Function(u"_Play");
    Trace(1, function.c_str(), logwriter::FormatPrintf(u"[%s]SSO=%s", function.c_str(), strCommand.c_str()));
    OpenNuvaro(strCommand.c_str());
}

// The one way a page reaches the handler table, for a caller that passed the trust check.
void PassToHandlerTable(BSTR bstrName, BSTR bstrParams, VARIANT* pResult)
{
    webinterface::HandlerCallContext handlerContext;
    // Set without a test, so a caller must already have passed CheckTrustedCaller:
    // HandlerNamedByArgument does so through its row's gate, HandlerNamedByCall by its own check.
    // A new caller without one would open the identifier handlers to any page.
    handlerContext.bTrustedPage = true;
    // Forwarding is switched off, so names in the forwarded set are looked up in the table like
    // the others.
    SetOwnedTextResult(pResult, webinterface::DispatchHandler(bstrName, bstrParams, false, handlerContext));
}

// The legacy view's "CallHandler" answers two handler names itself, before its gate.
bool AnswerOwnHandlerNames(PageCall& call)
{
    // As an admit step, false ends the call and true lets it go on to the trust check. The two
    // names below are thus answered for callers that would fail that check, and a call without a
    // text name or a result is dropped silently.
    if (call.args.Count() < 1 || !call.args.IsText(0) || !call.pResult)
        return false;
    std::u16string strName = call.args.Text(0);
    if (strName == u"OnReady") {
        call.context.OnPageReady();
        SetBagResult(call.pResult, WebResultBag());
        return false;
    }
    if (strName == u"getViewVisibility") {
        WebResultBag bag;
        // The state is sent as the text "true" or "false", not as a JSON boolean.
        bag.mapWString["visible"] = call.context.IsViewVisible() ? u"true" : u"false";
        SetBagResult(call.pResult, bag);
        return false;
    }
    return true;
}

// Then the handler named by the first argument, its parameters the second.
void HandlerNamedByArgument(PageCall& call)
{
    // A missing or non-text second argument becomes empty text. The first needs no test, since
    // AnswerOwnHandlerNames admits only calls whose first argument is a text.
    CComBSTR bstrParams(call.args.Count() >= 2 && call.args.IsText(1) ? call.args.Text(1) : std::u16string());
    CComBSTR bstrName(call.args.Text(0));
    PassToHandlerTable(bstrName, bstrParams, call.pResult);
}

// A WebView2 page calls any other name as a handler of the table, its parameters the first argument.
void HandlerNamedByCall(PageCall& call, BSTR bstrName)
{
    // Without an argument list or a place for the answer nothing is run, not even a handler whose
    // effect matters more than its answer.
    if (!call.args.Exists() || !call.pResult)
        return;
    std::u16string strName(BstrView(bstrName));
    // The handler table reaches the host: the trusted main page only.
    if (!CheckTrustedCaller(call.context, strName))
        return;
    CComBSTR bstrParams;
    if (call.args.Count() >= 1 && call.args.IsText(0)) {
        bstrParams = call.args.Bstr(0);
    } else {
        // A first argument that is missing or no text does not stop the call: the handler runs
        // with empty parameters, and the trace notes it.
        bstrParams = u"";
        std::u16string function = call.Function(u"_OnJsInvokeWebInterface");
        // The page chooses the name, so it is cut to 256 characters to bound the trace line.
        Trace(1, function.c_str(),
              logwriter::Format(u"[{}][{}]", function, std::u16string_view(strName).substr(0, 256)));
    }
    PassToHandlerTable(bstrName, bstrParams, call.pResult);
}

// "OpenNuvaro" needs the host web API and one text; wrong arguments answer 2.
bool HostApiAndOneText(PageCall& call)
{
    // Without the API object the page gets no answer, whereas wrong arguments get 2. A false
    // return means that there is nothing left to do for the caller.
    if (!call.Api())
        return false;
    if (call.args.Count() != 1 || !call.args.IsText(0)) {
        call.Number(2);
        return false;
    }
    return true;
}

void OpenNuvaroLegacy(PageCall& call)
{
    // Called from inside the method here, so it runs after the trust check. The WebView2 row has
    // it as its admit step, which runs before.
    if (!HostApiAndOneText(call))
        return;
    std::u16string strUrl = call.args.Text(0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // For a game portal link the present time is stored before the command goes out.
    if (strUrl.rfind(u"nuvaro://opengame/portalurl=", 0) == 0)
        business::SetCommonInfo(u"dovLinkReportClick", NowMsSince1970().c_str(), 1, nullptr);
    call.Number(call.OpenCommand(strUrl));
}

void OpenNuvaroWebView2(PageCall& call)
{
    // Handed over unchanged, whatever its prefix.
    LONG lResult = 2;
    // HostApiAndOneText admitted the call, so the API object and the text argument are there. The
    // result starts as 2, so a host that writes nothing is answered like wrong arguments.
    call.Api()->OpenCommandUrl(call.args.Bstr(0), &lResult);
    call.Number(lResult);
}

// The legacy view also wants the last URL on the list; both ask for the user data first.
void MyData(PageCall& call, bool bCheckList)
{
    // An empty last URL passes the list check. The WebView2 row gives bCheckList as false because
    // MyDataWebView2Admit has made that check already.
    std::u16string strLast = call.context.GetLastUrl();
    IUserData* pUserData = call.context.GetUserData();
    if (pUserData && call.pResult &&
        (!bCheckList || strLast.empty() || business::CheckURLIsInWhiteList(strLast.c_str())))
        SetHostText(call.pResult, [&](BSTR* p) { pUserData->GetMyData(p); });
}

// The WebView2 view traces the page's current URL when the last one is off the list.
bool MyDataWebView2Admit(PageCall& call)
{
    // The same rule as in MyData, made ahead of the trust check so that a URL off the list is
    // traced. On false the page's result stays as it was.
    std::u16string strLast = call.context.GetLastUrl();
    if (strLast.empty() || business::CheckURLIsInWhiteList(strLast.c_str()))
        return true;
    std::u16string function = call.Function(u"_OnJSInvokeGetMyData");
    // The traced address is the page's current one, not the last URL that was checked, and is cut
    // to 2048 characters.
    Trace(1, function.c_str(),
          logwriter::Format(u"[{}]CheckURLIsInWhiteList url[{}]", function,
                            std::u16string_view(call.context.GetPageUrl()).substr(0, 2048)));
    return false;
}

const std::vector<std::u16string>& PageShowNotices()
{
    // The host's own notices for tab switches and window changes. Observer adds or removes them
    // together with "onPageShow" and "onPageHide".
    static const std::vector<std::u16string> names = {u"OnCataloxTabSwitch", u"OnWindowHide", u"OnWindowShow",
                                                      u"OnWindowMinimized", u"OnWindowRestored"};
    return names;
}

// The host's observer centre for a page call whose arguments are right; else
// the call answers false and gets none.
IHostObserverCenter* CenterForCall(PageCall& call, bool bArgsOk)
{
    // The centre is fetched only when the arguments are right. Callers just return on null,
    // because the false answer has been given here.
    IHostObserverCenter* pCenter = bArgsOk ? call.context.GetObserverCenter() : nullptr;
    if (!pCenter)
        call.Flag(false);
    return pCenter;
}

void Observer(PageCall& call, bool bAdd)
{
    const PageArgs& args = call.args;
    IHostObserverCenter* pCenter = CenterForCall(call, args.Count() == 1 && args.IsText(0));
    if (!pCenter)
        return;
    IObserver* pObserver = call.context.GetObserver();
    BSTR bstrName = args.Bstr(0);
    // Only this call's result reaches the page; those of the extra notices below are not looked
    // at.
    HRESULT hr =
        bAdd ? pCenter->AddObserver(bstrName, pObserver) : pCenter->RemoveObserver(bstrName, pObserver);
    std::u16string strName = args.Text(0);
    // A page that watches its own showing or hiding is also registered for the host's five
    // notices. Either name brings the same five, so "onPageShow" alone covers hiding and
    // minimizing too.
    if (strName == u"onPageShow" || strName == u"onPageHide") {
        for (const auto& notice : PageShowNotices()) {
            CComBSTR bstrNotice(notice);
            if (bAdd)
                pCenter->AddObserver(bstrNotice, pObserver);
            else
                pCenter->RemoveObserver(bstrNotice, pObserver);
        }
    }
    call.Flag(SUCCEEDED(hr));
}

void NotifyObservers(PageCall& call)
{
    const PageArgs& args = call.args;
    // The count is tested first, so that At(1) is reached only when a second argument exists.
    // Besides a text, the data may be an empty or null VARIANT, which is what a page's undefined
    // or null becomes.
    const bool bArgsOk = (args.Count() == 2 || args.Count() == 3) && args.IsText(0) &&
                         (args.IsText(1) || args.At(1)->vt == VT_EMPTY || args.At(1)->vt == VT_NULL);
    IHostObserverCenter* pCenter = CenterForCall(call, bArgsOk);
    if (!pCenter)
        return;
    IObserver* pObserver = call.context.GetObserver();
    // The view's observer goes to the centre as the sender. It is passed a second time as the last
    // argument only when a third argument is given and true; otherwise that is null.
    bool bAlsoSelf = args.Count() == 3 && args.Bool(2);
    CComBSTR bstrData(args.Text(1));
    HRESULT hr = pCenter->NotifyObservers(args.Bstr(0), bstrData, pObserver, bAlsoSelf ? pObserver : nullptr);
    call.Flag(SUCCEEDED(hr));
}

void HintDlg(PageCall& call)
{
    const PageArgs& args = call.args;
    if (args.Count() != 4 || !args.AllTexts(4))
        return;
    // The caption and the message come URL-encoded from the page; the icon and button names are
    // plain and used as they are.
    std::u16string strCaption = base::URLDecodeUTF8(args.Text(0));
    std::u16string strText = base::URLDecodeUTF8(args.Text(1));
    std::u16string strIcon = args.Text(2), strButtons = args.Text(3);
    // An empty name adds no bits, which differs from an unknown one: icon "" adds 0, icon "other"
    // adds 4. "warning" with "YesNo" gives 1 | 2048 = 2049.
    DWORD dwFlags = 0;
    if (!strIcon.empty())
        dwFlags |= HintDlgIconFlags(strIcon);
    if (!strButtons.empty())
        dwFlags |= HintDlgButtonFlags(strButtons);
    int nCode = 0;
    {
        // The inner scope destroys the notice and then the dialog before the answer is written.
        // The notice is made after the dialog and so spans just DoModal.
        CHintDlg dlg(business::GetNuvaroDlgHwnd(), strText.c_str(), strCaption.c_str(), dwFlags);
        dlg.SetHintType(0);
        ModalWindowNotice notice(u"HintDlg");
        nCode = dlg.DoModal();
    }
    std::u16string strName = HintDlgResultName(nCode);
    // A code outside 1 to 8 has no name, and the page's result is then left unset.
    if (call.pResult && !strName.empty())
        call.Text(strName);
}

void HintBrowse(PageCall& call)
{
    const PageArgs& args = call.args;
    // The page gives address, width, height, title, modal and an optional frameless flag;
    // HintBrowseCommand takes them in another order, with the address last. Both HintBrowseDlg and
    // HintBrowseDlgEx arrive here.
    if (args.Count() < 5 || !args.IsText(0) || !args.IsInt(1) || !args.IsInt(2) || !args.IsText(3) ||
        !args.IsInt(4))
        return;
    if (!call.Api())
        return;
    // Frameless is the default: only a sixth argument that is the integer 0 gives a border. Five
    // arguments, or a sixth of another type, give noborder=1.
    LONG nFrameless = (args.Count() >= 6 && args.IsInt(5) && args.Int(5) == 0) ? 0 : 1;
    std::u16string strCommand =
        HintBrowseCommand(args.Int(1), args.Int(2), args.Text(3), args.Int(4), nFrameless, args.Text(0));
    if (!strCommand.empty())
        call.OpenCommand(strCommand);
}

void OpenURLUsingIE(PageCall& call)
{
    if (!call.args.OneNonEmptyText()) {
        call.Flag(false);
        return;
    }
    // The page sends the address URL-encoded. An empty or missing one was answered false above,
    // without a browser being started.
    call.Flag(base::OpenURLUsingIEW(base::URLDecodeUTF8(call.args.Text(0)).c_str()) != FALSE);
}

void ShowMenu(PageCall& call)
{
    // The page says whether to show the menu and the context asks whether to disable it, hence the
    // negation. The answer is true even when the arguments were wrong or there is no web control.
    if (call.args.Count() == 1 && call.args.IsBool(0) && call.context.HasWebControl())
        call.context.DisableContextMenu(!call.args.Bool(0));
    call.Flag(true);
}

void OpenMiniPay(PageCall& call)
{
    if (call.args.OneNonEmptyText() && call.Api())
        call.OpenCommand(HostCommandUrl(u"nuvaroex://sso/minipayurl={}", call.args.Text(0)));
    // True comes back whether or not a command was sent, and RefuseTrue gives the same, so the
    // answer does not tell a page that it was refused.
    call.Flag(true);
}

void OpenPortal(PageCall& call)
{
    const PageArgs& args = call.args;
    if (args.Count() >= 1 && args.IsNonEmptyText(0) && call.Api()) {
        // The silent flag is read only when there are exactly two arguments. With one, or with
        // three or more, the portal opens with silent=0.
        int nSilent = (args.Count() == 2 && args.Bool(1)) ? 1 : 0;
        call.OpenCommand(
            HostCommandUrl(u"nuvaroex://openportal/silent={}&portalurl={}", nSilent, args.Text(0)));
    }
    call.Flag(true);
}

void AddOutsideSourcePlay(PageCall& call)
{
    const PageArgs& args = call.args;
    if (args.Count() == 6 && args.AllTexts(4) && args.IsInt(4) && args.IsInt(5) && call.Api() &&
        !args.Text(0).empty() && !args.Text(1).empty())
        call.OpenCommand(HostCommandUrl(
            u"nuvaroex://openportal/name={}&id={}&picurl={}&portalurl={}&copyrightowner={}&type={}",
            args.Text(0), args.Text(1), args.Text(2), args.Text(3), static_cast<int>(args.Int(4)),
            static_cast<int>(args.Int(5))));
    call.Flag(true);
}

void UserGuid(PageCall& call)
{
    // The buffer starts zeroed and its last byte is set to zero after the call, so the conversion
    // below finds an end within the array even if the getter filled it completely.
    char szGuid[128] = {};
    base::GetUserGuid(szGuid, sizeof szGuid);
    szGuid[sizeof szGuid - 1] = '\0';
    call.Text(core::FromUtf8(szGuid));
}

void SetAutoRun(PageCall& call)
{
    // An app package leaves the autorun setting alone. IsAutoRun makes the same test and then
    // gives no answer, which a page must tell apart from 0.
    if (call.args.Count() == 1 && call.args.IsBool(0) && !IsPortingAppPack())
        if (CNuvaroSystemStart* pStart = call.context.GetSystemStart())
            pStart->SetAutoRun(call.args.Bool(0));
}

void IsAutoRun(PageCall& call)
{
    if (!IsPortingAppPack())
        if (CNuvaroSystemStart* pStart = call.context.GetSystemStart())
            call.Number(pStart->IsAutoRun() ? 1 : 0);
}

void StatisicBasicInfo(PageCall& call)
{
    std::u16string strInfo = ZX_GetStaisicBasicInfo();
    // Encodes the string in place, so it has to come before the text is handed to the page.
    base::FormUrlEncode(strInfo);
    call.Text(strInfo);
}

void BucketId(PageCall& call)
{
    // 0 is the answer when the service cannot be made or gives no bucket.
    LONG lBucket = 0;
    CComPtr<IBucketIdService> spBucket;
    if (SUCCEEDED(CreateInstanceFromFile(u"DataServiceLib", hostapi::CLSID_BucketIdService(), nullptr,
                                         kInprocServer, IidOf<IBucketIdService>(),
                                         reinterpret_cast<void**>(&spBucket.p), nullptr)) &&
        spBucket)
        spBucket->GetBucketId(&lBucket);
    call.Number(lBucket);
}

void SetInfo(PageCall& call)
{
    // The key must not be empty, but the value may be. The work is passed to the context, and the
    // true below does not report how it went.
    if (call.args.Count() == 2 && call.args.AllTexts(2) && !call.args.Text(0).empty())
        call.context.PostSetInfo(call.args.Text(0), call.args.Text(1));
    call.Flag(true);
}

void GetInfo(PageCall& call)
{
    // A missing or empty key is answered with empty text, the same as RefuseText gives.
    if (call.args.OneNonEmptyText())
        call.Text(business::GetCommonInfoRef(call.args.Text(0).c_str(), u""));
    else
        call.Text(u"");
}

void StatReport(PageCall& call)
{
    const PageArgs& args = call.args;
    if (args.Count() == 6 && args.AllTexts(4) && args.IsInt(4) && args.IsText(5)) {
        LONG lKind = args.Int(4);
        // Kinds other than 0 and 1 are still reported, with an empty action text.
        const char16_t* pszAction = lKind == 0 ? u"click" : lKind == 1 ? u"exposure" : u"";
        ReportStatistic(args.Text(0), args.Text(1), args.Text(2), args.Text(3), pszAction, args.Text(5));
    }
    call.Flag(true);
}

// "triggerExposureInCurrentPage" and "triggerClickInCurrentPage" need one text,
// "triggerEventInCurrentPage" two; all answer an empty bag.
template <UINT nTexts> void Trigger(PageCall& call)
{
    // Extra arguments are allowed. With too few texts the page gets no answer instead of the empty
    // bag.
    if (call.args.Count() >= nTexts && call.args.AllTexts(nTexts))
        SetBagResult(call.pResult, WebResultBag());
}

void MainLogin(PageCall& call)
{
    if (IUserData* pUserData = GetUserDataObject()) {
        // "none" means that user data exists without a login type. Without user data the result
        // stays unset.
        std::u16string strType = MainLoginType(pUserData);
        call.Text(strType.empty() ? u"none" : strType);
    }
}

// The open id when the main login is of that kind; else the empty text.
void OpenIdFor(PageCall& call, std::u16string_view kind)
{
    IUserData* pUserData = GetUserDataObject();
    if (!pUserData)
        return;
    // A page asks for the id of one login kind; when the user is signed in with another, it gets
    // empty text, not that other id. This differs from missing user data, which leaves the result
    // unset.
    if (MainLoginType(pUserData) != kind) {
        call.Text(u"");
        return;
    }
    SetHostText(call.pResult, [pUserData](BSTR* p) { pUserData->GetOpenId(p); });
}

void OpenHintBrowser(PageCall& call)
{
    if (call.args.OneNonEmptyText())
        if (INuvaroMainModule* pMain = call.context.GetMainModule())
            pMain->OpenHintBrowser(call.args.Bstr(0));
}

void StorageEnter(PageCall& call, std::u16string_view method)
{
    std::u16string function = call.Function(method);
    Trace(1, function.c_str(), logwriter::Format(u"[{}]{}", function, function + u" Enter"));
}

void StorageSave(PageCall& call)
{
    StorageEnter(call, u"_OnJSInvokeSaveJsonValueToCBStorage");
    // Saving never answers the page, so wrong arguments and a missing storage look the same to it
    // as success.
    if (call.args.Count() != 2 || !call.args.AllTexts(2))
        return;
    // Key and value are stored as UTF-8. StorageGet converts its key in the same way, so the two
    // must be changed together.
    if (ICBStorage* pStorage = business::GetStorage())
        pStorage->SetValue(core::ToUtf8(call.args.Text(0)), core::ToUtf8(call.args.Text(1)));
}

void StorageGet(PageCall& call)
{
    StorageEnter(call, u"_OnJSInvokeGetJsonValueToCBStorage");
    ICBStorage* pStorage = business::GetStorage();
    if (!pStorage || !call.args.Exists())
        return;
    std::string strValue;
    // A failed read may have left something in the string, so it is cleared. Wrong arguments skip
    // the read and also end in empty text, but without a storage or an argument list there is no
    // answer.
    if (call.args.Count() == 1 && call.args.IsText(0) &&
        !pStorage->GetValue(core::ToUtf8(call.args.Text(0)), strValue))
        strValue.clear();
    call.Text(core::FromUtf8(strValue));
}

// What an untrusted caller gets: the answer to wrong arguments, or to a host without the value.
void RefuseText(PageCall& call)
{
    call.Text(u"");
}
void RefuseNumber(PageCall& call)
{
    call.Number(2);
}
void RefuseFalse(PageCall& call)
{
    call.Flag(false);
}
void RefuseTrue(PageCall& call)
{
    call.Flag(true);
}

constexpr auto kNone = PageGate::None;
constexpr auto kAct = PageGate::HostAct;
constexpr auto kId = PageGate::Identifier;

// The rows, in the order the legacy view registers the exposed names. The
// WebView2 view compares names exactly, so the order of its rows changes no answer.
// Made on first use, so no start-up code of another file meets it unmade.
const std::vector<PageMethodRow>& Rows()
{
    // Each row gives name, legacy number, gate, views, serve, refuse and admit, in that order;
    // trailing ones may be left out. Where the two views behave differently, as for "OpenNuvaro"
    // and "GetMyData", the name has one row for each. Rows served by WebView2 alone have the
    // number 0, since PageMethodTable takes numbers only from rows the legacy view serves.
    static const std::vector<PageMethodRow> rows = {
        {u"onNotifyInjectJsDone", 0, kNone, kWebView2Served, [](PageCall& c) { c.context.OnInjectJsDone(); }},
        {u"GetObject", 0, kNone, kExposed, nullptr},
        {u"GetObjectEx", 0, kNone, kExposed, nullptr},
        {u"CallHandler", 2186, kAct, kLegacyView, HandlerNamedByArgument, nullptr, AnswerOwnHandlerNames},
        {u"RegisterHandler", 0, kNone, kExposed, nullptr},
        {u"registerHandler", 2246, kNone, kLegacyServed, [](PageCall&) {}},
        {u"GetVersion", 2190, kNone, kBothViews, [](PageCall& c) { c.ApiNumber(&IHostWebApi::GetVersion); }},
        {u"GetVersionDescription", 2194, kNone, kBothViews,
         [](PageCall& c) { c.ApiText(&IHostWebApi::GetVersionDescription); }},
        {u"GetProtocalVersion", 2202, kNone, kBothViews,
         [](PageCall& c) { c.ApiNumber(&IHostWebApi::GetProtocalVersion); }},
        {u"OpenNuvaro", 2206, kAct, kLegacyView, OpenNuvaroLegacy, RefuseNumber},
        {u"OpenNuvaro", 0, kAct, kWebView2Served, OpenNuvaroWebView2, RefuseNumber, HostApiAndOneText},
        {u"GetZXFacePath", 2210, kNone, kBothViews,
         [](PageCall& c) { c.ApiText(&IHostWebApi::GetZXFacePath); }},
        {u"GetNuvaroWebTemplPath", 2214, kNone, kBothViews,
         [](PageCall& c) { c.ApiText(&IHostWebApi::GetNuvaroWebTemplPath); }},
        {u"GetMyData", 2218, kId, kLegacyView, [](PageCall& c) { MyData(c, true); }},
        {u"GetMyData", 0, kId, kWebView2Served, [](PageCall& c) { MyData(c, false); }, nullptr,
         MyDataWebView2Admit},
        {u"GetRecentItems", 0, kNone, kExposed, nullptr},
        {u"LoginNuvaro", 2222, kAct, kBothViews,
         [](PageCall& c) {
             // Nothing is written to the result here, so a page cannot see whether the host was
             // reached.
             if (c.Api())
                 c.Api()->LoginNuvaro();
         }},
        {u"LogoutNuvaro", 2234, kAct, kBothViews,
         [](PageCall& c) {
             if (c.Api())
                 c.Api()->LogoutNuvaro();
         }},
        {u"GetDownloadCount", 2238, kNone, kBothViews,
         [](PageCall& c) { c.ApiNumber(&IHostWebApi::GetDownloadCount); }},
        {u"OpenURLUsingIE", 2242, kAct, kBothViews, OpenURLUsingIE, RefuseFalse},
        {u"AddObserver", 2247, kAct, kBothViews, [](PageCall& c) { Observer(c, true); }, RefuseFalse},
        {u"RemoveObserver", 2251, kAct, kBothViews, [](PageCall& c) { Observer(c, false); }, RefuseFalse},
        {u"NotifyObservers", 2256, kAct, kBothViews, NotifyObservers, RefuseFalse},
        {u"HintBrowseDlg", 2261, kAct, kBothViews, HintBrowse},
        {u"HintBrowseDlgEx", 2262, kAct, kBothViews, HintBrowse},
        {u"HintDlg", 2270, kAct, kBothViews, HintDlg},
        {u"ShowMenu", 2274, kNone, kBothViews, ShowMenu},
        {u"OnClose", 2282, kNone, kBothViews, [](PageCall& c) { c.Flag(true); }},
        {u"CallFlashFC", 0, kNone, kExposed, nullptr},
        {u"LoginNuvaroWithPay", 2226, kAct, kBothViews,
         [](PageCall& c) {
             // The method needs exactly the one text; anything else is ignored without an answer.
             if (c.Api() && c.args.OneNonEmptyText())
                 c.Api()->LoginNuvaroWithPay(c.args.Bstr(0));
         }},
        {u"LoginWithTalkoraPay", 2230, kAct, kBothViews,
         [](PageCall& c) {
             if (c.Api() && c.args.OneNonEmptyText())
                 c.Api()->LoginWithTalkoraPay(c.args.Bstr(0));
         }},
        {u"OpenMiniPay", 2286, kAct, kBothViews, OpenMiniPay, RefuseTrue},
        {u"OpenPortal", 2294, kAct, kBothViews, OpenPortal, RefuseTrue},
        {u"AddOutsideSourcePlay", 2311, kAct, kBothViews, AddOutsideSourcePlay, RefuseTrue},
        {u"GetGUID", 2318, kId, kBothViews, UserGuid, RefuseText},
        {u"SetAutoRun", 2327, kAct, kBothViews, SetAutoRun},
        {u"IsAutoRun", 2331, kNone, kBothViews, IsAutoRun},
        {u"IsBarPri", 2335, kNone, kBothViews,
         [](PageCall& c) { c.Number(NU_GetIsPrivilegeOfNetBar() ? 1 : 0); }},
        {u"CompleteUnlock", 2339, kAct, kBothViews, CompleteUnlock},
        {u"GetCataloxTab", 2343, kNone, kBothViews, [](PageCall& c) { c.Text(ZX_GetCataloxTab()); }},
        {u"openVipPaymask", 2266, kAct, kBothViews,
         [](PageCall& c) {
             if (c.args.OneNonEmptyText())
                 OpenNuvaro(
                     HostCommandUrl(u"nuvaroex://openVipPaymask/vippaymaskurl={}", c.args.Text(0)).c_str());
         }},
        {u"GetServerGuid", 2323, kId, kBothViews, [](PageCall& c) { c.Text(ZX_GetServerGuid()); },
         RefuseText},
        {u"GetStatisicBasicInfo", 2348, kNone, kBothViews, StatisicBasicInfo},
        {u"GetContainer", 2198, kNone, kBothViews, [](PageCall& c) { c.Text(c.context.GetContainerName()); }},
        {u"EnableKeyMessage", 2278, kNone, kBothViews, [](PageCall& c) { c.Flag(true); }},
        {u"GetBucketId", 2352, kNone, kBothViews, BucketId},
        {u"GetChannelInfo", 2356, kNone, kBothViews, [](PageCall& c) { c.Text(business::GetChannelInfo()); }},
        {u"SetInfo", 2360, kAct, kBothViews, SetInfo, RefuseTrue},
        {u"GetInfo", 2364, kId, kBothViews, GetInfo, RefuseText},
        {u"OnReady", 2372, kNone, kBothViews, [](PageCall& c) { c.context.OnPageReady(); }},
        {u"Close", 0, kNone, kWebView2Served, [](PageCall& c) { c.context.OnPageClose(); }},
        {u"StatReport", 2368, kNone, kBothViews, StatReport},
        {u"IsAppStoreVersion", 2377, kNone, kBothViews,
         [](PageCall& c) { c.Number(IsPortingAppPack() ? 1 : 0); }},
        {u"triggerExposureInCurrentPage", 2381, kNone, kBothViews, Trigger<1>},
        {u"triggerClickInCurrentPage", 2385, kNone, kBothViews, Trigger<1>},
        {u"triggerEventInCurrentPage", 2389, kNone, kBothViews, Trigger<2>},
        {u"GetDtUsid", 2393, kId, kBothViews,
         [](PageCall& c) { c.ReporterText(&IElementReporter::GetUsid); }},
        {u"GetDtAppStarttime", 2397, kNone, kBothViews,
         [](PageCall& c) { c.ReporterText(&IElementReporter::GetAppStartTime); }},
        {u"GetCtime", 2401, kNone, kBothViews,
         [](PageCall& c) { c.ReporterText(&IElementReporter::GetCtime); }},
        {u"GetA3", 2405, kId, kBothViews, [](PageCall& c) { c.Text(core::FromUtf8(DravikClient::GetA3())); },
         RefuseText},
        {u"GetDtMainlogin", 2409, kId, kBothViews, MainLogin},
        {u"GetDtTqOpenid", 2413, kId, kBothViews, [](PageCall& c) { OpenIdFor(c, u"tq"); }},
        {u"GetDtZXOpenid", 2417, kId, kBothViews, [](PageCall& c) { OpenIdFor(c, u"zx"); }},
        {u"GetAppVr", 2421, kNone, kBothViews, [](PageCall& c) { c.Text(base::GetNuvaroFriendlyVersion()); }},
        {u"GetCallType", 2425, kNone, kBothViews, [](PageCall& c) { c.Text(GetLaunchCallType()); }},
        {u"GetCallFrom", 2429, kNone, kBothViews, [](PageCall& c) { c.Text(GetLaunchCallFrom()); }},
        {u"GetCallExtra", 2433, kNone, kBothViews, [](PageCall& c) { c.Text(GetLaunchArguments()); }},
        {u"GetChannelId", 2437, kNone, kBothViews, [](PageCall& c) { c.Text(business::GetChannelInfo()); }},
        {u"GetTabExperimentId", 2441, kNone, kBothViews,
         [](PageCall& c) { c.ReporterText(&IElementReporter::GetTabExperimentId); }},
        {u"GetDevBrand", 2445, kNone, kBothViews, [](PageCall& c) { c.Text(base::GetDevBrand()); }},
        {u"GetDevModel", 2449, kNone, kBothViews, [](PageCall& c) { c.Text(base::GetDevModel()); }},
        {u"GetWifiMac", 2453, kId, kBothViews,
         [](PageCall& c) { c.ReporterText(&IElementReporter::GetWifiMac); }},
        {u"GetWifiSSid", 2457, kId, kBothViews,
         [](PageCall& c) { c.ReporterText(&IElementReporter::GetWifiSsid); }},
        {u"openHintBrowser", 2461, kAct, kBothViews, OpenHintBrowser},
        {u"saveJsonValueToCBStorage", 2465, kAct, kBothViews, StorageSave},
        {u"getJsonValueToCBStorage", 2469, kId, kBothViews, StorageGet, RefuseText},
    };
    return rows;
}

const PageMethodRow* FindRow(PageKind kind, std::u16string_view name)
{
    // The view's bit selects among rows of the same name; without it a WebView2 call of
    // "OpenNuvaro" would find the legacy row, which comes first. Names are compared with case, so
    // "registerHandler" and "RegisterHandler" are different rows.
    const unsigned served = kind == PageKind::Legacy ? kLegacyServed : kWebView2Served;
    for (const auto& row : Rows())
        if ((row.kinds & served) && row.name == name)
            return &row;
    return nullptr;
}

bool AnyRowGated(std::u16string_view name, PageGate gate)
{
    // Looks at the rows of both views, without asking which one calls. A name with two rows should
    // keep the same gate in both, as "OpenNuvaro" and "GetMyData" do, or it would match two gates.
    for (const auto& row : Rows())
        if (row.name == name && row.gate == gate)
            return true;
    return false;
}

// The names of the rows of those kinds, in table order.
std::vector<std::u16string> NamesOfRows(unsigned kinds)
{
    std::vector<std::u16string> names;
    // One shared bit is enough for a row to be taken. Nothing removes duplicates, so two matching
    // rows of one name would list it twice.
    for (const auto& row : Rows())
        if (row.kinds & kinds)
            names.emplace_back(row.name);
    return names;
}

} // namespace

const std::vector<PageMethodRow>& PageMethodRows()
{
    return Rows();
}

const std::vector<std::u16string>& ExposedMethodNames()
{
    // Built on first use and then kept, so the returned reference stays valid while the process
    // runs. The order is that of the rows, which the legacy view's registration relies on.
    static const std::vector<std::u16string> names = NamesOfRows(kExposed);
    return names;
}

const std::map<std::u16string, int>& PageMethodTable()
{
    // The map sorts by name, so the row order is lost here. If two rows shared a name, emplace
    // would keep the first, the same one that FindRow picks.
    static const std::map<std::u16string, int> table = [] {
        std::map<std::u16string, int> m;
        for (const auto& row : Rows())
            if (row.kinds & kLegacyServed)
                m.emplace(row.name, row.nNumber);
        return m;
    }();
    return table;
}

const std::vector<std::u16string>& WebView2MethodNames()
{
    static const std::vector<std::u16string> names = NamesOfRows(kWebView2Served);
    return names;
}

bool IsGatedPageMethod(std::u16string_view name)
{
    // Answers for names with a row only. A handler that WebView2 calls by its own name has no row
    // and is not reported here, although HandlerNamedByCall checks its caller.
    return AnyRowGated(name, PageGate::HostAct);
}

bool IsIdentifierGetter(std::u16string_view name)
{
    return AnyRowGated(name, PageGate::Identifier);
}

void SetFlagResult(VARIANT* pResult, bool bValue)
{
    if (!pResult)
        return;
    VariantClear(pResult);
    pResult->vt = 12; // the control hands this exact form to the page
    pResult->boolVal = bValue ? VARIANT_TRUE : VARIANT_FALSE;
}

bool RunPageMethod(PageKind kind, IWebViewContext& context, BSTR bstrName, DISPPARAMS* pArgs,
                   VARIANT* pResult)
{
    // The return value tells the bridge whether the name was dealt with, not whether it succeeded.
    // A legacy call without a row returns false; a WebView2 one is tried as a handler and returns
    // true even if that was refused.
    const PageMethodRow* pRow = FindRow(kind, BstrView(bstrName));
    PageCall call{context, PageArgs(pArgs), pResult};
    if (!pRow && kind == PageKind::WebView2)
        HandlerNamedByCall(call, bstrName);
    if (!pRow)
        return kind == PageKind::WebView2;
    // Admit runs before the trust check, so what it answers reaches any caller. It must do no more
    // than that caller may have.
    if (pRow->admit && !pRow->admit(call))
        return true;
    // Rows without a gate skip the check. A refused call counts as handled; where the row has no
    // refuse function, the result stays as the caller passed it.
    if (pRow->gate != PageGate::None && !CheckTrustedCaller(context, pRow->name)) {
        if (pRow->refuse)
            pRow->refuse(call);
        return true;
    }
    // Rows that only expose a name have no serve function, so calling a null pointer is avoided
    // here.
    if (pRow->serve)
        pRow->serve(call);
    return true;
}

} // namespace webpage
