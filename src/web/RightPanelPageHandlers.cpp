// The brief page's native calls in the right panel: the three names the
// right-panel browser answers itself and its eight page commands, and the
// music-client launch behind "WatchOnNuvaro".
#include "web/RightPanelPageHandlers.h"
#include "toolkit/ProcessLife.h"
#include "web/RightPanelBrowser.h"
#include "web/RightPanelReportTokens.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWeb.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWeb.h"
#include "NuvaroBase/UserGuid.h"
#include "com/Registry.h"
#include "controlbar/MediaCtrlCalls.h"
#include "core/JsonText.h"
#include "core/Utf.h"
#include "dialogs/SoftWareDownloadDlg.h"
#include "log/LogWriter.h"
#include "module/Trace.h"
#include "module/WebResultBag.h"
#include "web/CurrentPlayingInfo.h"
#include "web/ModalWindowNotice.h"
#include "win/FileSystem.h"
#include "win/Shell.h"
#include "win/WindowManager.h"

#include <jsoncpp/json/json.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Script calls from either web view meet in one dispatcher, which drops them after a clear, checks
// that the caller is trusted, and then starts the music client, runs a panel command or asks for a
// dialogue browser. A panel command is found by name, its JSON parameters are parsed where needed,
// and the answer goes into the result variant; the handled flag tells the view whether to go on
// itself. The music-client path reads its settings from remote configuration at each use and
// either launches the installed client or offers the download. The detail manager behind the
// pure-version flag is created once and shared by later calls.
constexpr const char16_t* kModule = u"NuvaroMainModule.dll";
constexpr TraceFile Trace{u"RightPanelPageHandlers.cpp", kModule};
constexpr const char16_t* kDataServiceLib = u"DataServiceLib";
// Same value as CLSCTX_INPROC_SERVER: the manager is loaded into this process.
constexpr DWORD kInprocServer = 1;
// The statistic's parameter text in DownloadMusicClient spells this id out again, so the two must
// change together.
constexpr const char* kDownloadReportId = "ze900002800";

// Reads rgvarg by plain index, without the reversal usual for IDispatch, so the views must deliver
// the page's first argument at index 0. A missing array or an index past cArgs gives null.
const VARIANT* Arg(DISPPARAMS* pArgs, UINT i)
{
    return pArgs && pArgs->rgvarg && i < pArgs->cArgs ? &pArgs->rgvarg[i] : nullptr;
}

UINT ArgCount(DISPPARAMS* pArgs)
{
    return pArgs && pArgs->rgvarg ? pArgs->cArgs : 0;
}

// Only a plain VT_BSTR counts. Numbers, by-reference variants and missing arguments all fail,
// since nothing is coerced.
bool IsTextArg(DISPPARAMS* pArgs, UINT i)
{
    const VARIANT* v = Arg(pArgs, i);
    return v && v->vt == VT_BSTR;
}

// Gives empty text for a missing or non-text argument, so callers that must tell that from a real
// empty string check IsTextArg first.
std::u16string TextArg(DISPPARAMS* pArgs, UINT i)
{
    return IsTextArg(pArgs, i) ? std::u16string(BstrView(Arg(pArgs, i)->bstrVal)) : std::u16string();
}

// pResult must be non-null and already initialised, because VariantClear frees whatever it holds
// before the new string goes in. The new string then belongs to the variant, and whoever owns the
// variant frees it.
void SetTextResult(VARIANT* pResult, std::u16string_view text)
{
    VariantClear(pResult);
    pResult->vt = VT_BSTR;
    pResult->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// Answers with the text form of a default-constructed result bag. The same rules for pResult hold
// as in SetTextResult.
void SetCodeZeroResult(VARIANT* pResult)
{
    VariantClear(pResult);
    pResult->vt = VT_BSTR;
    pResult->bstrVal = WebResultBagToBstr(WebResultBag());
}

bool ParseParams(const std::u16string& strParams, Json::Value* pRoot, const char16_t* function)
{
    return core::ParseJsonText(core::ToUtf8(strParams), pRoot, kModule, function);
}

// A member as text: strings as they are, numbers in decimal; anything else empty.
std::u16string MemberText(const Json::Value& root, const char* name)
{
    // jsoncpp does not allow a lookup by name on an array or a plain value, so such a root counts
    // as having no members.
    if (!root.isObject())
        return {};
    const Json::Value& v = root[name];
    if (v.isString())
        return core::FromUtf8(v.asString());
    if (v.isInt64())
        return core::FromUtf8(std::to_string(v.asInt64()));
    // Reached only by integers above the signed 64-bit range.
    if (v.isUInt64())
        return core::FromUtf8(std::to_string(v.asUInt64()));
    return {};
}

// Gives the member as a 32-bit number, or 0 when it is missing, a string or a boolean. A fraction
// is cut off, so 12.9 becomes 12.
LONG MemberInt(const Json::Value& root, const char* name)
{
    if (!root.isObject())
        return 0;
    const Json::Value& v = root[name];
    if (v.isInt())
        return v.asInt();
    if (v.isNumeric() && !v.isBool()) {
        // Windows' 32-bit clamping.
        const double d = v.asDouble();
        // Casting an out-of-range double to LONG is undefined, so the limits are applied first:
        // 3000000000 becomes 2147483647. The lower limit is written as -2147483647 - 1 because
        // 2147483648 does not fit a 32-bit literal.
        return d >= 2147483647.0 ? 2147483647 : d <= -2147483648.0 ? -2147483647 - 1 : static_cast<LONG>(d);
    }
    return 0;
}

// False for a folder as well as for a path that does not exist, so a launch is tried only on an
// actual file.
bool IsFile(const std::u16string& strPath)
{
    const DWORD attributes = GetFileAttributesW(strPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Changes A to Z only and ignores the locale, which is enough for link schemes.
std::u16string Lower(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

// A new command needs a value here, a row in FindPageCommand's table and a case in
// RunPanelCommand.
enum class PageCommand
{
    SetCurrentVid,
    ChangeVid,
    SetVideoDetail,
    SetNextVid,
    SetPageStyle,
    GetPrevid,
    SetLoadingTimeCost,
    SetCaptionKey,
};

// The match is exact and case-sensitive: "getPrevid" is found, "getPrevId" is not. On a miss
// *pCommand stays unset, so callers may read it only after true.
bool FindPageCommand(std::u16string_view name, PageCommand* pCommand)
{
    static const std::pair<const char16_t*, PageCommand> table[] = {
        {u"setCurrentVid", PageCommand::SetCurrentVid},
        {u"changeVid", PageCommand::ChangeVid},
        {u"setVideoDetail", PageCommand::SetVideoDetail},
        {u"setNextVid", PageCommand::SetNextVid},
        {u"setPageStyle", PageCommand::SetPageStyle},
        {u"getPrevid", PageCommand::GetPrevid},
        {u"setLoadingTimeCost", PageCommand::SetLoadingTimeCost},
        {u"setCaptionKey", PageCommand::SetCaptionKey},
    };
    for (const auto& [text, command] : table)
        if (name == text) {
            *pCommand = command;
            return true;
        }
    return false;
}

} // namespace

namespace rightpanel {

std::u16string GetPlayerIdOfType(LONG nPlayerType)
{
    CComPtr<ICtrl> spCtrl =
        nPlayerType == 2 ? MediaCtrlCalls::TakeMediaCtrl(2) : MediaCtrlCalls::TakeMainMediaCtrl();
    return spCtrl ? MediaCtrlCalls::GetPlayerId(spCtrl) : std::u16string();
}

// Nothing is cached here, so each call asks the remote configuration again. A setting that is
// absent comes back empty, and the callers take empty as "skip this step".
MusicClientConfig GetMusicClientConfig()
{
    MusicClientConfig config;
    config.strProductKey = business::GetRemoteConfig(u"music_client_product_key", u"");
    config.strClientExe = business::GetRemoteConfig(u"music_client_exe", u"");
    config.strDownloaderExe = business::GetRemoteConfig(u"music_client_downloader_exe", u"");
    config.strChannelTag = business::GetRemoteConfig(u"music_client_channel_tag", u"");
    config.strStatisticsExe = business::GetRemoteConfig(u"host_statistics_exe", u"");
    const std::u16string strSchemes = business::GetRemoteConfig(u"music_client_link_schemes", u"");
    size_t start = 0;
    // The bound includes size() so that the last piece, which has no comma after it, goes through
    // the same path. For "ab, Cd" the pieces are "ab" and " Cd", stored as "ab" and "cd"; start
    // then becomes 7, past the size of 6, and the loop ends.
    while (start <= strSchemes.size()) {
        size_t comma = strSchemes.find(u',', start);
        if (comma == std::u16string::npos)
            comma = strSchemes.size();
        std::u16string scheme = strSchemes.substr(start, comma - start);
        // For a piece made only of spaces the search gives npos and the erase empties it. The next
        // line then computes npos + 1, which is 0, and erases from there without harm.
        scheme.erase(0, scheme.find_first_not_of(u' '));
        scheme.erase(scheme.find_last_not_of(u' ') + 1);
        if (!scheme.empty())
            config.linkSchemes.push_back(Lower(scheme));
        start = comma + 1;
    }
    return config;
}

namespace {
std::u16string MusicClientKey(const MusicClientConfig& config)
{
    return u"SOFTWARE\\Norvane\\" + config.strProductKey;
}
} // namespace

bool IsMusicClientInstalled()
{
    const MusicClientConfig config = GetMusicClientConfig();
    // Without a product key the path would end at the parent key, whose presence says nothing
    // about the client.
    if (config.strProductKey.empty())
        return false;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, MusicClientKey(config).c_str(), 0, KEY_READ, &hKey) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

std::u16string GetMusicClientFolder()
{
    const MusicClientConfig config = GetMusicClientConfig();
    if (config.strProductKey.empty())
        return {};
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, MusicClientKey(config).c_str(), 0, KEY_READ, &hKey) !=
        ERROR_SUCCESS)
        return {};
    char16_t szFolder[261] = {};
    DWORD dwType = 0;
    // One character less than the zeroed buffer, so the text stays terminated even if the registry
    // value was stored without a terminator. A longer value makes the query fail and the folder
    // comes back empty.
    DWORD cbData = sizeof(char16_t) * 260;
    const LONG lResult =
        RegQueryValueExW(hKey, u"Install", nullptr, &dwType, reinterpret_cast<BYTE*>(szFolder), &cbData);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
        return {};
    std::u16string strFolder(szFolder);
    if (strFolder.empty())
        return {};
    // Callers append the file name directly, so "D:\Music" must become "D:\Music\".
    if (strFolder.back() != u'\\')
        strFolder += u'\\';
    return strFolder;
}

// "ABC:play" gives the scheme "abc", which must then equal a configured entry. Text with no colon,
// or with the colon first, is refused, and an empty list refuses every link.
bool IsMusicClientLink(const std::u16string& strTarget)
{
    const size_t colon = strTarget.find(u':');
    if (colon == std::u16string::npos || colon == 0)
        return false;
    const std::u16string scheme = Lower(strTarget.substr(0, colon));
    // These are the characters a URI scheme may contain. A space, slash or backslash before the
    // first colon means the text is no link, and the configuration is not even read.
    for (char16_t c : scheme)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))
            return false;
    const auto schemes = GetMusicClientConfig().linkSchemes;
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

} // namespace rightpanel

namespace nu::detailpage {

void SetDetailPagePureVersion(const std::u16string& strPlayerId, const std::u16string& strVid, BOOL bPure)
{
    static constexpr const char16_t* fn = u"nu::detailpage::SetDetailPagePureVersion";
    Trace(1, fn,
          logwriter::FormatPrintf(u"[info][%s]%s,vid=%s,timecost=%d", fn, strPlayerId.c_str(), strVid.c_str(),
                                  static_cast<int>(bPure)));
    // One per process, kept for its life (never released at exit, when its library may be gone).
    static CComPtr<IPlayerPageDetailInfoMgr>* s_pMgr =
        ui::KeepForProcessLife(new CComPtr<IPlayerPageDetailInfoMgr>);
    CComPtr<IPlayerPageDetailInfoMgr>& spMgr = *s_pMgr;
    // While the pointer is still null, each call tries the creation again, so one failure does not
    // rule out later ones. If it fails, this call's flag is dropped.
    if (!spMgr)
        FileCoCreateInstance(kDataServiceLib, hostapi::CLSID_PlayerPageDetailInfoMgr(), nullptr,
                             kInprocServer, IidOf<IPlayerPageDetailInfoMgr>(),
                             reinterpret_cast<void**>(&spMgr.p));
    if (spMgr)
        spMgr->SetDetailPagePureVersion(CComBSTR(strPlayerId), CComBSTR(strVid), bPure);
}

} // namespace nu::detailpage

// Page calls

void CRightPanelBrowser::OnJSInvoke(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult, int* pnHandled)
{
    _DispatchPageCall(u"CRightPanelBrowser::OnJSInvoke", bstrMethod, pArgs, pResult, pnHandled);
}

void CRightPanelBrowser::OnWebkit3JSInvoke(BSTR bstrName, DISPPARAMS* pArgs, VARIANT* pResult, int* pnHandled)
{
    _DispatchPageCall(u"CRightPanelBrowser::OnWebkit3JSInvoke", bstrName, pArgs, pResult, pnHandled);
}

void CRightPanelBrowser::_DispatchPageCall(const char16_t* function, BSTR bstrMethod, DISPPARAMS* pArgs,
                                           VARIANT* pResult, int* pnHandled)
{
    // The flag is the only way to tell the view that a call was taken, so without it nothing is
    // run.
    if (!pnHandled)
        return;
    const std::u16string_view name = BstrView(bstrMethod);
    // Marking the call as handled also keeps the view from running its own answer for a page that
    // is already closed.
    if (m_bCleared) {
        // The page that was open when the panel was cleared (a close, a failed load) still calls.
        Trace(1, function,
              logwriter::Format(u"[{}]page call {} after clear, ignored", std::u16string(function),
                                std::u16string(name)));
        *pnHandled = 1;
        return;
    }
    // The panel's own answers reach the host and the shell: for the page its view trusts only.
    auto trusted = [&] {
        // The check is made on the view that Create selected, and only once a branch below has
        // recognised the call, so calls left to the view do not pass through it here.
        return m_bUseWebView2 ? m_oBrowser3.CheckTrustedCaller(name) : m_oBrowser.CheckTrustedCaller(name);
    };
    if (name == u"WatchOnNuvaro") {
        // The call counts as handled even when the caller is not trusted, so a refusal does not
        // fall through to the view. Without two text arguments the flag is left as it was.
        if (IsTextArg(pArgs, 0) && IsTextArg(pArgs, 1)) {
            *pnHandled = 1;
            if (trusted())
                _WatchOnNuvaro(pArgs);
        }
    } else if (name == u"CallHandler") {
        PageCommand command;
        // The order matters: trust is checked last, and only for a command that belongs to the
        // panel. Any other "CallHandler" command reaches RunPanelCommand, gets 0 and goes on to
        // the view. A refused panel command is marked handled with pResult untouched.
        if (IsTextArg(pArgs, 0) && pResult && FindPageCommand(TextArg(pArgs, 0), &command) && !trusted()) {
            *pnHandled = 1;
            return;
        }
        *pnHandled = RunPanelCommand(pArgs, pResult);
    } else if (name == u"OpenDialogueWebBrowser") {
        // This branch leaves *pnHandled alone whether or not the notice is sent. An address that
        // is empty after decoding is dropped.
        if (IsTextArg(pArgs, 0) && trusted()) {
            const std::u16string strUrl = base::URLDecodeUTF8(TextArg(pArgs, 0));
            if (!strUrl.empty())
                NotifyOpenDialogueWebBrowser(strUrl);
        }
    }
}

// Does no trust check of its own; _DispatchPageCall makes it beforehand, and any other caller has
// to do the same.
int CRightPanelBrowser::RunPanelCommand(DISPPARAMS* pArgs, VARIANT* pResult)
{
    // Traced under the page method's name, as the panel's log has always shown it.
    static constexpr const char16_t* fn = u"CRightPanelBrowser::CallHandler";
    if (!IsTextArg(pArgs, 0) || !pResult)
        return 0;
    const std::u16string strCommand = TextArg(pArgs, 0);
    Trace(1, fn, logwriter::FormatPrintf(u"[info][%s]%s", fn, strCommand.c_str()));
    PageCommand command;
    if (!FindPageCommand(strCommand, &command))
        return 0;
    // The command is ours but has no text parameters: it counts as handled, so the view does not
    // try it, and pResult is left as it was.
    if (!IsTextArg(pArgs, 1))
        return 1;
    const std::u16string strParams = TextArg(pArgs, 1);

    // Each case fills pResult, so the page gets an answer even when its JSON is bad or the detail
    // manager is missing. setCurrentVid, changeVid, setVideoDetail and setNextVid only trace and
    // answer.
    switch (command) {
    case PageCommand::SetCurrentVid:
        Trace(1, fn,
              logwriter::FormatPrintf(u"[info][%s]curvid=%s, %s", fn, GetCurrentPlayingVid().c_str(),
                                      strParams.c_str()));
        SetCodeZeroResult(pResult);
        break;
    case PageCommand::ChangeVid:
        Trace(1, fn, logwriter::FormatPrintf(u"[info][%s]%s", fn, strParams.c_str()));
        SetTextResult(pResult, u"");
        break;
    case PageCommand::SetVideoDetail:
        Trace(1, fn, logwriter::FormatPrintf(u"[info][%s]quick_play = %d", fn, 0));
        SetCodeZeroResult(pResult);
        break;
    case PageCommand::SetNextVid:
        Trace(1, fn, logwriter::Format(u"[{}]param={}", std::u16string(fn), strParams));
        SetTextResult(pResult, u"");
        break;
    case PageCommand::SetPageStyle: {
        Json::Value root;
        if (ParseParams(strParams, &root, fn)) {
            const std::u16string strVid = MemberText(root, "vid");
            const std::string strStyle = core::ToUtf8(MemberText(root, "pageStyle"));
            // MemberText accepts both forms, so "pageStyle": 8255737 and "pageStyle": "8255737"
            // both give TRUE. Any other value, or none, gives FALSE, and that is passed on too;
            // only a parse failure skips the call.
            const BOOL bPure = std::atoi(strStyle.c_str()) == 8255737 ? TRUE : FALSE;
            nu::detailpage::SetDetailPagePureVersion(_PlayerIdOfType(), strVid, bPure);
        }
        SetCodeZeroResult(pResult);
        break;
    }
    case PageCommand::GetPrevid: {
        CComBSTR bstrPrev;
        // Without the manager the string stays empty, and the page receives empty text.
        if (m_spDetailInfoMgr)
            m_spDetailInfoMgr->GetPrevVid(CComBSTR(_PlayerIdOfType()), &bstrPrev.m_str);
        const std::u16string strPrev(BstrView(bstrPrev.m_str));
        Trace(1, fn, logwriter::FormatPrintf(u"[info][%s]%s", fn, strPrev.c_str()));
        SetTextResult(pResult, strPrev);
        break;
    }
    case PageCommand::SetLoadingTimeCost: {
        Trace(1, fn, logwriter::Format(u"[{}]param={}", std::u16string(fn), strParams));
        Json::Value root;
        // A missing or non-numeric "time" is still reported, as 0. The command answers the same
        // whether or not the manager was called.
        if (ParseParams(strParams, &root, fn) && m_spDetailInfoMgr)
            m_spDetailInfoMgr->SetLoadingTimeCost(CComBSTR(_PlayerIdOfType()), MemberInt(root, "time"));
        SetCodeZeroResult(pResult);
        break;
    }
    case PageCommand::SetCaptionKey: {
        Json::Value root;
        std::u16string strKey;
        if (ParseParams(strParams, &root, fn) && root.isObject() && root["captionKey"].isString())
            strKey = core::FromUtf8(root["captionKey"].asString());
        // Runs even when parsing failed or "captionKey" is not a string, so bad parameters
        // overwrite the stored key with empty text. The page gets back the text that was stored.
        business::SetCommonInfo(u"CaptionKey", strKey.c_str(), 1, nullptr);
        SetTextResult(pResult, strKey);
        break;
    }
    }
    return 1;
}

std::u16string CRightPanelBrowser::_PlayerIdOfType()
{
    return rightpanel::GetPlayerIdOfType(m_nPlayerType);
}

// Without an installed client the first two arguments become the caption and content of the
// download dialogue. With one, exactly three arguments open the link in the third, and any other
// count just starts the client.
void CRightPanelBrowser::_WatchOnNuvaro(DISPPARAMS* pArgs)
{
    static constexpr const char16_t* fn = u"CRightPanelBrowser::_WatchOnNuvaro";
    if (!rightpanel::IsMusicClientInstalled()) {
        DownloadMusicClient(base::URLDecodeUTF8(TextArg(pArgs, 0)), base::URLDecodeUTF8(TextArg(pArgs, 1)));
        return;
    }
    if (ArgCount(pArgs) != 3) {
        const std::u16string strExe = rightpanel::GetMusicClientConfig().strClientExe;
        const std::u16string strFolder = rightpanel::GetMusicClientFolder();
        // Both parts must be known and the file must exist; otherwise the call ends without a
        // message.
        if (!strExe.empty() && !strFolder.empty() && IsFile(strFolder + strExe))
            ShellExecuteW(GetDesktopWindow(), u"open", (strFolder + strExe).c_str(), nullptr, nullptr,
                          SW_SHOW);
        return;
    }
    // Decoding comes before the scheme check so that the text checked is the very text opened:
    // "abc%3Aplay" is judged as "abc:play". A third argument that is not text comes out empty and
    // ends the call.
    const std::u16string strTarget = base::URLDecodeUTF8(TextArg(pArgs, 2));
    if (strTarget.empty())
        return;
    if (!rightpanel::IsMusicClientLink(strTarget)) {
        // Only the client's own links: a page must not start programs or open files.
        Trace(1, fn, logwriter::Format(u"[{}]target refused: {}", std::u16string(fn), strTarget));
        return;
    }
    ShellExecuteW(GetDesktopWindow(), u"open", strTarget.c_str(), nullptr, nullptr, SW_SHOW);
}

// Blocks in a modal dialogue, so the panel's state may have changed by the time it returns; the
// code after it uses no members of the browser.
void CRightPanelBrowser::DownloadMusicClient(const std::u16string& strCaption,
                                             const std::u16string& strContent)
{
    static constexpr const char16_t* fn = u"CRightPanelBrowser::DownloadMusicClient";
    if (IsPortingAppPack()) {
        Trace(1, fn, logwriter::Format(u"[{}]store edition, no download", std::u16string(fn)));
        return;
    }
    if (strContent.empty() || strCaption.empty())
        return;
    {
        // The block limits the notice to the dialogue's lifetime. It is destroyed after dlg, both
        // on the early return and before the programs below are started.
        ModalWindowNotice notice(u"MessageBox");
        CSoftWareDownloadDlg dlg(business::GetNuvaroDlgHwnd(), strContent.c_str(), strCaption.c_str(),
                                 u"下载客户端");
        // Any result other than 1 ends here, with neither the downloader nor the statistic
        // started.
        if (dlg.DoModal() != 1)
            return;
    }
    const rightpanel::MusicClientConfig config = rightpanel::GetMusicClientConfig();
    const std::u16string strExeFolder = base::GetExeFolder();
    // A missing downloader does not stop the statistic below. The name is joined without a
    // separator, so the folder must already end in a backslash.
    if (!config.strDownloaderExe.empty() && IsFile(strExeFolder + config.strDownloaderExe)) {
        // With the tag "abc" this gives "-name abc -channelid 14". The tag is not quoted, so one
        // containing a space would be split into two arguments.
        const std::u16string strParams = u"-name " + config.strChannelTag + u" -channelid 14";
        ShellExecuteW(nullptr, u"open", (strExeFolder + config.strDownloaderExe).c_str(), strParams.c_str(),
                      nullptr, SW_HIDE);
    }
    if (!config.strStatisticsExe.empty() && IsFile(strExeFolder + config.strStatisticsExe)) {
        // Zeroed first, so the text is empty rather than random if no id is written.
        char szGuid[50] = {};
        base::GetUserGuid(szGuid, sizeof(szGuid));
        const std::u16string strToken = core::FromUtf8(FindReportToken(kDownloadReportId));
        const std::u16string strGuid = core::FromUtf8(szGuid);
        const std::u16string strParams =
            logwriter::FormatPrintf(u"vrepid=ze900002800&token=%s&iSta=3555&idx=30&int1=3&str1=%s&int6=1",
                                    strToken.c_str(), strGuid.c_str());
        ShellExecuteW(nullptr, u"open", (strExeFolder + config.strStatisticsExe).c_str(), strParams.c_str(),
                      nullptr, SW_HIDE);
    }
}
