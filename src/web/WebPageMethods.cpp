#include "web/WebPageMethods.h"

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

// The page's arguments: element 0 is the page's first.
class PageArgs
{
public:
    explicit PageArgs(DISPPARAMS* pArgs) : m_pArgs(pArgs) {}
    UINT Count() const { return m_pArgs && m_pArgs->rgvarg ? m_pArgs->cArgs : 0; }
    bool Exists() const { return m_pArgs != nullptr; }
    const VARIANT* At(UINT i) const { return i < Count() ? &m_pArgs->rgvarg[i] : nullptr; }
    bool IsText(UINT i) const { return At(i) && At(i)->vt == VT_BSTR; }
    bool IsInt(UINT i) const { return At(i) && At(i)->vt == VT_I4; }
    bool IsBool(UINT i) const { return At(i) && At(i)->vt == VT_BOOL; }
    bool IsNonEmptyText(UINT i) const { return IsText(i) && SysStringLen(At(i)->bstrVal) > 0; }
    std::u16string Text(UINT i) const { return IsText(i) ? std::u16string(BstrView(At(i)->bstrVal)) : u""; }
    BSTR Bstr(UINT i) const { return IsText(i) ? At(i)->bstrVal : nullptr; }
    LONG Int(UINT i) const { return IsInt(i) ? At(i)->lVal : 0; }
    bool Bool(UINT i) const { return IsBool(i) && At(i)->boolVal != VARIANT_FALSE; }
    bool AllTexts(UINT n) const
    {
        for (UINT i = 0; i < n; ++i)
            if (!IsText(i))
                return false;
        return true;
    }

private:
    DISPPARAMS* m_pArgs;
};

void SetText(VARIANT* pResult, std::u16string_view text)
{
    if (!pResult)
        return;
    VariantClear(pResult);
    pResult->vt = VT_BSTR;
    pResult->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void SetNumber(VARIANT* pResult, LONG lValue)
{
    if (!pResult)
        return;
    VariantClear(pResult);
    pResult->vt = VT_I4;
    pResult->lVal = lValue;
}

void SetBagResult(VARIANT* pResult, const WebResultBag& bag)
{
    if (!pResult)
        return;
    VariantClear(pResult);
    pResult->vt = VT_BSTR;
    pResult->bstrVal = WebResultBagToBstr(bag);
}

void SetOwnedBstr(VARIANT* pResult, BSTR bstrText)
{
    if (!pResult) {
        SysFreeString(bstrText);
        return;
    }
    VariantClear(pResult);
    pResult->vt = VT_BSTR;
    pResult->bstrVal = bstrText ? bstrText : SysAllocString(u"");
}

// A text of a host getter; null (S_FALSE) reads as empty.
template <class Getter> void SetHostText(VARIANT* pResult, Getter getter)
{
    CComBSTR bstr;
    getter(&bstr.m_str);
    SetText(pResult, BstrView(bstr.m_str));
}

IElementReporter* Reporter()
{
    ProcessSharedContext* pContext = GetProcessSharedContext();
    return pContext ? pContext->pElementReporter : nullptr;
}

std::u16string MainLoginType(IUserData* pUserData)
{
    CComBSTR bstrType;
    if (pUserData)
        pUserData->GetMainLoginType(&bstrType.m_str);
    return std::u16string(BstrView(bstrType.m_str));
}

void SetOpenIdFor(VARIANT* pResult, const char16_t* pszKind)
{
    IUserData* pUserData = GetUserDataObject();
    if (!pUserData)
        return;
    if (MainLoginType(pUserData) != pszKind) {
        SetText(pResult, u"");
        return;
    }
    SetHostText(pResult, [pUserData](BSTR* p) { pUserData->GetOpenId(p); });
}

LONG OpenCommand(IWebViewContext& context, const std::u16string& strCommand, LONG lPreset = 2)
{
    IHostWebApi* pApi = context.GetHostWebApi();
    if (!pApi)
        return lPreset;
    CComBSTR bstrCommand(strCommand);
    LONG lResult = lPreset;
    pApi->OpenCommandUrl(bstrCommand, &lResult);
    return lResult;
}

std::u16string NowMsSince1970()
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return core::FromUtf8(std::to_string(ms));
}

// "nuvaro://sso/..." of the current on-demand video, handed to the host.
void PlayVideo(IWebViewContext& context, const std::u16string& strVbarId, const std::u16string& strVid,
               UINT uSource)
{
    if (strVid.empty())
        return;
    std::u16string strCommand;
    if (!strVbarId.empty())
        strCommand = HostCommandUrl(u"nuvaro://sso/vbarid={}&videoid={}&defsrc={}&stoplast=1", strVbarId,
                                    strVid, uSource);
    else
        strCommand = HostCommandUrl(u"nuvaro://sso/videoid={}&stoplast=1", strVid);
    std::u16string function = std::u16string(context.GetLogClassName()) + u"::_Play";
    Trace(1, function.c_str(), logwriter::FormatPrintf(u"[%s]SSO=%s", function.c_str(), strCommand.c_str()));
    OpenNuvaro(strCommand.c_str());
}

void CallHandlerMethod(IWebViewContext& context, const PageArgs& args, VARIANT* pResult)
{
    if (args.Count() < 1 || !args.IsText(0) || !pResult)
        return;
    std::u16string strName = args.Text(0);
    // Two names the view answers itself.
    if (strName == u"OnReady") {
        context.OnPageReady();
        SetBagResult(pResult, WebResultBag());
        return;
    }
    if (strName == u"getViewVisibility") {
        WebResultBag bag;
        bag.mapWString["visible"] = context.IsViewVisible() ? u"true" : u"false";
        SetBagResult(pResult, bag);
        return;
    }
    if (!CheckTrustedCaller(context, u"CallHandler"))
        return;
    CComBSTR bstrParams(args.Count() >= 2 && args.IsText(1) ? args.Text(1) : std::u16string());
    CComBSTR bstrName(strName);
    webinterface::HandlerCallContext handlerContext;
    handlerContext.bTrustedPage = true; // the caller passed the trust check above
    SetOwnedBstr(pResult, webinterface::callHandler(bstrName, bstrParams, false, handlerContext));
}

const std::vector<std::u16string>& PageShowNotices()
{
    static const std::vector<std::u16string> names = {u"OnCataloxTabSwitch", u"OnWindowHide", u"OnWindowShow",
                                                      u"OnWindowMinimized", u"OnWindowRestored"};
    return names;
}

// The host's observer centre for a page call whose arguments are right; else
// the call answers false and gets none.
IHostObserverCenter* CenterForCall(IWebViewContext& context, bool bArgsOk, VARIANT* pResult)
{
    IHostObserverCenter* pCenter = bArgsOk ? context.GetObserverCenter() : nullptr;
    if (!pCenter)
        SetFlagResult(pResult, false);
    return pCenter;
}

void ObserverMethod(IWebViewContext& context, const PageArgs& args, VARIANT* pResult, bool bAdd)
{
    IHostObserverCenter* pCenter = CenterForCall(context, args.Count() == 1 && args.IsText(0), pResult);
    if (!pCenter)
        return;
    IObserver* pObserver = context.GetObserver();
    BSTR bstrName = args.Bstr(0);
    HRESULT hr =
        bAdd ? pCenter->AddObserver(bstrName, pObserver) : pCenter->RemoveObserver(bstrName, pObserver);
    std::u16string strName = args.Text(0);
    if (strName == u"onPageShow" || strName == u"onPageHide") {
        for (const auto& notice : PageShowNotices()) {
            CComBSTR bstrNotice(notice);
            if (bAdd)
                pCenter->AddObserver(bstrNotice, pObserver);
            else
                pCenter->RemoveObserver(bstrNotice, pObserver);
        }
    }
    SetFlagResult(pResult, SUCCEEDED(hr));
}

void NotifyObserversMethod(IWebViewContext& context, const PageArgs& args, VARIANT* pResult)
{
    const bool bArgsOk = (args.Count() == 2 || args.Count() == 3) && args.IsText(0) &&
                         (args.IsText(1) || args.At(1)->vt == VT_EMPTY || args.At(1)->vt == VT_NULL);
    IHostObserverCenter* pCenter = CenterForCall(context, bArgsOk, pResult);
    if (!pCenter)
        return;
    IObserver* pObserver = context.GetObserver();
    bool bAlsoSelf = args.Count() == 3 && args.Bool(2);
    CComBSTR bstrData(args.Text(1));
    HRESULT hr = pCenter->NotifyObservers(args.Bstr(0), bstrData, pObserver, bAlsoSelf ? pObserver : nullptr);
    SetFlagResult(pResult, SUCCEEDED(hr));
}

void HintDlgMethod(const PageArgs& args, VARIANT* pResult)
{
    if (args.Count() != 4 || !args.AllTexts(4))
        return;
    std::u16string strCaption = base::URLDecodeUTF8(args.Text(0));
    std::u16string strText = base::URLDecodeUTF8(args.Text(1));
    std::u16string strIcon = args.Text(2), strButtons = args.Text(3);
    DWORD dwFlags = 0;
    if (!strIcon.empty())
        dwFlags |= HintDlgIconFlags(strIcon);
    if (!strButtons.empty())
        dwFlags |= HintDlgButtonFlags(strButtons);
    int nCode = 0;
    {
        CHintDlg dlg(business::GetNuvaroDlgHwnd(), strText.c_str(), strCaption.c_str(), dwFlags);
        dlg.SetHintType(0);
        ModalWindowNotice notice(u"HintDlg");
        nCode = dlg.DoModal();
    }
    std::u16string strName = HintDlgResultName(nCode);
    if (pResult && !strName.empty())
        SetText(pResult, strName);
}

void HintBrowseMethod(IWebViewContext& context, const PageArgs& args)
{
    if (args.Count() < 5 || !args.IsText(0) || !args.IsInt(1) || !args.IsInt(2) || !args.IsText(3) ||
        !args.IsInt(4))
        return;
    if (!context.GetHostWebApi())
        return;
    LONG nFrameless = (args.Count() >= 6 && args.IsInt(5) && args.Int(5) == 0) ? 0 : 1;
    std::u16string strCommand =
        HintBrowseCommand(args.Int(1), args.Int(2), args.Text(3), args.Int(4), nFrameless, args.Text(0));
    if (!strCommand.empty())
        OpenCommand(context, strCommand);
}

void StorageSave(IWebViewContext& context, const PageArgs& args)
{
    std::u16string function =
        std::u16string(context.GetLogClassName()) + u"::_OnJSInvokeSaveJsonValueToCBStorage";
    Trace(1, function.c_str(), logwriter::Format(u"[{}]{}", function, function + u" Enter"));
    if (args.Count() != 2 || !args.AllTexts(2))
        return;
    if (ICBStorage* pStorage = business::GetStorage())
        pStorage->SetValue(core::ToUtf8(args.Text(0)), core::ToUtf8(args.Text(1)));
}

void StorageGet(IWebViewContext& context, const PageArgs& args, VARIANT* pResult)
{
    std::u16string function =
        std::u16string(context.GetLogClassName()) + u"::_OnJSInvokeGetJsonValueToCBStorage";
    Trace(1, function.c_str(), logwriter::Format(u"[{}]{}", function, function + u" Enter"));
    ICBStorage* pStorage = business::GetStorage();
    if (!pStorage || !args.Exists())
        return;
    std::string strValue;
    if (args.Count() == 1 && args.IsText(0) && !pStorage->GetValue(core::ToUtf8(args.Text(0)), strValue))
        strValue.clear();
    SetText(pResult, core::FromUtf8(strValue));
}

// The methods that need the trusted caller answer as with wrong arguments when
// refused; the identifier getters as when the host has no value for them.
void RefusedAnswer(int nMethod, VARIANT* pResult)
{
    switch (nMethod) {
    case 2318: // GetGUID
    case 2323: // GetServerGuid
    case 2405: // GetA3
    case 2364: // GetInfo
    case 2469: // getJsonValueToCBStorage
        SetText(pResult, u"");
        break;
    case 2206: // OpenNuvaro
        SetNumber(pResult, 2);
        break;
    case 2242: // OpenURLUsingIE
    case 2247: // AddObserver
    case 2251: // RemoveObserver
    case 2256: // NotifyObservers
        SetFlagResult(pResult, false);
        break;
    case 2286: // OpenMiniPay
    case 2294: // OpenPortal
    case 2311: // AddOutsideSourcePlay
    case 2360: // SetInfo
        SetFlagResult(pResult, true);
        break;
    default:
        break;
    }
}

} // namespace

void SetFlagResult(VARIANT* pResult, bool bValue)
{
    if (!pResult)
        return;
    VariantClear(pResult);
    pResult->vt = 12; // the control hands this exact form to the page
    pResult->boolVal = bValue ? VARIANT_TRUE : VARIANT_FALSE;
}

DWORD HintDlgIconFlags(std::u16string_view icon)
{
    if (icon == u"question")
        return 2;
    if (icon == u"warning")
        return 1;
    if (icon == u"error")
        return 8;
    return 4; // "information" and any other
}

DWORD HintDlgButtonFlags(std::u16string_view buttons)
{
    static const std::pair<std::u16string_view, DWORD> sets[] = {
        {u"OK", 256},
        {u"OkCancel", 512},
        {u"RetryCancel", 1024},
        {u"YesNo", 2048},
        {u"YesNoCancel", 4096},
        {u"AbortRetryIgnore", 8192},
        {u"CancelRetryContinue", 16384},
    };
    for (const auto& [name, flags] : sets)
        if (name == buttons)
            return flags;
    return 256;
}

std::u16string HintDlgResultName(int nCode)
{
    static const char16_t* names[] = {u"ok", u"cancel", u"retry",  u"yes",
                                      u"no", u"abort",  u"ignore", u"continue"};
    return nCode >= 1 && nCode <= 8 ? names[nCode - 1] : u"";
}

std::u16string HintBrowseCommand(LONG nWidth, LONG nHeight, const std::u16string& strTitle, LONG nModal,
                                 LONG nFrameless, const std::u16string& strUrl)
{
    if (nWidth == -1 || nHeight == -1 || strUrl.empty())
        return {};
    return HostCommandUrl(
        u"nuvaroex://openhintbrowsedlg/width={}&height={}&title={}&domodal={}&noborder={}&hintbrowseurl={}",
        static_cast<UINT>(nWidth), static_cast<UINT>(nHeight), strTitle, nModal ? 1 : 0, nFrameless, strUrl);
}

bool RunPageMethod(IWebViewContext& context, BSTR bstrName, DISPPARAMS* pArgs, VARIANT* pResult)
{
    auto it = PageMethodTable().find(std::u16string(BstrView(bstrName)));
    if (it == PageMethodTable().end())
        return false;
    const int nMethod = it->second;
    PageArgs args(pArgs);
    if (nMethod != 2186 && (IsGatedPageMethod(it->first) || IsIdentifierGetter(it->first)) &&
        !CheckTrustedCaller(context, it->first)) {
        RefusedAnswer(nMethod, pResult);
        return true;
    }
    IHostWebApi* pApi = nullptr;
    auto api = [&]() {
        if (!pApi)
            pApi = context.GetHostWebApi();
        return pApi;
    };
    switch (nMethod) {
    case 2186:
        CallHandlerMethod(context, args, pResult);
        break;
    case 2190:
        if (api() && pResult) {
            LONG l = 0;
            api()->GetVersion(&l);
            SetNumber(pResult, l);
        }
        break;
    case 2194:
        if (api() && pResult)
            SetHostText(pResult, [&](BSTR* p) { api()->GetVersionDescription(p); });
        break;
    case 2198:
        SetText(pResult, context.GetContainerName());
        break;
    case 2202:
        if (api() && pResult) {
            LONG l = 0;
            api()->GetProtocalVersion(&l);
            SetNumber(pResult, l);
        }
        break;
    case 2206: {
        if (!api())
            break;
        if (args.Count() != 1 || !args.IsText(0)) {
            SetNumber(pResult, 2);
            break;
        }
        std::u16string strUrl = args.Text(0);
        if (strUrl.rfind(u"nuvaro://opengame/portalurl=", 0) == 0)
            business::SetCommonInfo(u"dovLinkReportClick", NowMsSince1970().c_str(), 1, nullptr);
        SetNumber(pResult, OpenCommand(context, strUrl));
        break;
    }
    case 2210:
        if (api() && pResult)
            SetHostText(pResult, [&](BSTR* p) { api()->GetZXFacePath(p); });
        break;
    case 2214:
        if (api() && pResult)
            SetHostText(pResult, [&](BSTR* p) { api()->GetNuvaroWebTemplPath(p); });
        break;
    case 2218: {
        std::u16string strLast = context.GetLastUrl();
        IUserData* pUserData = context.GetUserData();
        if (pUserData && pResult && (strLast.empty() || business::CheckURLIsInWhiteList(strLast.c_str())))
            SetHostText(pResult, [&](BSTR* p) { pUserData->GetMyData(p); });
        break;
    }
    case 2222:
        if (api())
            api()->LoginNuvaro();
        break;
    case 2226:
        if (api() && args.Count() == 1 && args.IsNonEmptyText(0))
            api()->LoginNuvaroWithPay(args.Bstr(0));
        break;
    case 2230:
        if (api() && args.Count() == 1 && args.IsNonEmptyText(0))
            api()->LoginWithTalkoraPay(args.Bstr(0));
        break;
    case 2234:
        if (api())
            api()->LogoutNuvaro();
        break;
    case 2238:
        if (api() && pResult) {
            LONG l = 0;
            api()->GetDownloadCount(&l);
            SetNumber(pResult, l);
        }
        break;
    case 2242:
        if (args.Count() != 1 || !args.IsNonEmptyText(0)) {
            SetFlagResult(pResult, false);
            break;
        }
        SetFlagResult(pResult, base::OpenURLUsingIEW(base::URLDecodeUTF8(args.Text(0)).c_str()) != FALSE);
        break;
    case 2246: // registerHandler
        break;
    case 2247:
    case 2251:
        ObserverMethod(context, args, pResult, nMethod == 2247);
        break;
    case 2256:
        NotifyObserversMethod(context, args, pResult);
        break;
    case 2261:
    case 2262:
        HintBrowseMethod(context, args);
        break;
    case 2266:
        if (args.Count() == 1 && args.IsNonEmptyText(0))
            OpenNuvaro(HostCommandUrl(u"nuvaroex://openVipPaymask/vippaymaskurl={}", args.Text(0)).c_str());
        break;
    case 2270:
        HintDlgMethod(args, pResult);
        break;
    case 2274:
        if (args.Count() == 1 && args.IsBool(0) && context.HasWebControl())
            context.DisableContextMenu(!args.Bool(0));
        SetFlagResult(pResult, true);
        break;
    case 2278:
    case 2282:
        SetFlagResult(pResult, true);
        break;
    case 2286:
        if (args.Count() == 1 && args.IsNonEmptyText(0) && api())
            OpenCommand(context, HostCommandUrl(u"nuvaroex://sso/minipayurl={}", args.Text(0)));
        SetFlagResult(pResult, true);
        break;
    case 2294: {
        if (args.Count() >= 1 && args.IsNonEmptyText(0) && api()) {
            int nSilent = (args.Count() == 2 && args.Bool(1)) ? 1 : 0;
            OpenCommand(context, HostCommandUrl(u"nuvaroex://openportal/silent={}&portalurl={}", nSilent,
                                                args.Text(0)));
        }
        SetFlagResult(pResult, true);
        break;
    }
    case 2311:
        if (args.Count() == 6 && args.AllTexts(4) && args.IsInt(4) && args.IsInt(5) && api() &&
            !args.Text(0).empty() && !args.Text(1).empty())
            OpenCommand(
                context,
                HostCommandUrl(
                    u"nuvaroex://openportal/name={}&id={}&picurl={}&portalurl={}&copyrightowner={}&type={}",
                    args.Text(0), args.Text(1), args.Text(2), args.Text(3), static_cast<int>(args.Int(4)),
                    static_cast<int>(args.Int(5))));
        SetFlagResult(pResult, true);
        break;
    case 2318: {
        char szGuid[128] = {};
        base::GetUserGuid(szGuid, sizeof szGuid);
        szGuid[sizeof szGuid - 1] = '\0';
        SetText(pResult, core::FromUtf8(szGuid));
        break;
    }
    case 2323:
        SetText(pResult, ZX_GetServerGuid());
        break;
    case 2327:
        if (args.Count() == 1 && args.IsBool(0) && !IsPortingAppPack())
            if (CNuvaroSystemStart* pStart = context.GetSystemStart())
                pStart->SetAutoRun(args.Bool(0));
        break;
    case 2331:
        if (!IsPortingAppPack())
            if (CNuvaroSystemStart* pStart = context.GetSystemStart())
                SetNumber(pResult, pStart->IsAutoRun() ? 1 : 0);
        break;
    case 2335:
        SetNumber(pResult, NU_GetIsPrivilegeOfNetBar() ? 1 : 0);
        break;
    case 2339:
        if (GetCurrentPlayerState() == 1)
            PlayVideo(context, GetCurrentPlayingCid(), GetCurrentPlayingVid(), 0);
        break;
    case 2343:
        SetText(pResult, ZX_GetCataloxTab());
        break;
    case 2348: {
        std::u16string strInfo = ZX_GetStaisicBasicInfo();
        base::FormUrlEncode(strInfo);
        SetText(pResult, strInfo);
        break;
    }
    case 2352: {
        LONG lBucket = 0;
        CComPtr<IBucketIdService> spBucket;
        if (SUCCEEDED(CreateInstanceFromFile(u"DataServiceLib", hostapi::CLSID_BucketIdService(), nullptr,
                                             kInprocServer, IidOf<IBucketIdService>(),
                                             reinterpret_cast<void**>(&spBucket.p), nullptr)) &&
            spBucket)
            spBucket->GetBucketId(&lBucket);
        SetNumber(pResult, lBucket);
        break;
    }
    case 2356:
    case 2437:
        SetText(pResult, business::GetChannelInfo());
        break;
    case 2360:
        if (args.Count() == 2 && args.AllTexts(2) && !args.Text(0).empty())
            context.PostSetInfo(args.Text(0), args.Text(1));
        SetFlagResult(pResult, true);
        break;
    case 2364:
        if (args.Count() == 1 && args.IsNonEmptyText(0))
            SetText(pResult, business::GetCommonInfoRef(args.Text(0).c_str(), u""));
        else
            SetText(pResult, u"");
        break;
    case 2368:
        if (args.Count() == 6 && args.AllTexts(4) && args.IsInt(4) && args.IsText(5)) {
            LONG lKind = args.Int(4);
            const char16_t* pszAction = lKind == 0 ? u"click" : lKind == 1 ? u"exposure" : u"";
            ReportStatistic(args.Text(0), args.Text(1), args.Text(2), args.Text(3), pszAction, args.Text(5));
        }
        SetFlagResult(pResult, true);
        break;
    case 2372:
        context.OnPageReady();
        break;
    case 2377:
        SetNumber(pResult, IsPortingAppPack() ? 1 : 0);
        break;
    case 2381:
    case 2385:
        if (args.Count() >= 1 && args.IsText(0))
            SetBagResult(pResult, WebResultBag());
        break;
    case 2389:
        if (args.Count() >= 2 && args.AllTexts(2))
            SetBagResult(pResult, WebResultBag());
        break;
    case 2393:
    case 2397:
    case 2401:
    case 2441:
    case 2453:
    case 2457:
        if (IElementReporter* pReporter = Reporter()) {
            SetHostText(pResult, [&](BSTR* p) {
                switch (nMethod) {
                case 2393:
                    pReporter->GetUsid(p);
                    break;
                case 2397:
                    pReporter->GetAppStartTime(p);
                    break;
                case 2401:
                    pReporter->GetCtime(p);
                    break;
                case 2441:
                    pReporter->GetTabExperimentId(p);
                    break;
                case 2453:
                    pReporter->GetWifiMac(p);
                    break;
                default:
                    pReporter->GetWifiSsid(p);
                    break;
                }
            });
        }
        break;
    case 2405:
        SetText(pResult, core::FromUtf8(DravikClient::GetA3()));
        break;
    case 2409:
        if (IUserData* pUserData = GetUserDataObject()) {
            std::u16string strType = MainLoginType(pUserData);
            SetText(pResult, strType.empty() ? u"none" : strType);
        }
        break;
    case 2413:
        SetOpenIdFor(pResult, u"tq");
        break;
    case 2417:
        SetOpenIdFor(pResult, u"zx");
        break;
    case 2421:
        SetText(pResult, base::GetNuvaroFriendlyVersion());
        break;
    case 2425:
        SetText(pResult, GetLaunchCallType());
        break;
    case 2429:
        SetText(pResult, GetLaunchCallFrom());
        break;
    case 2433:
        SetText(pResult, GetLaunchArguments());
        break;
    case 2445:
        SetText(pResult, base::GetDevBrand());
        break;
    case 2449:
        SetText(pResult, base::GetDevModel());
        break;
    case 2461:
        if (args.Count() == 1 && args.IsNonEmptyText(0))
            if (INuvaroMainModule* pMain = context.GetMainModule())
                pMain->OpenHintBrowser(args.Bstr(0));
        break;
    case 2465:
        StorageSave(context, args);
        break;
    case 2469:
        StorageGet(context, args, pResult);
        break;
    default:
        break;
    }
    return true;
}

} // namespace webpage
