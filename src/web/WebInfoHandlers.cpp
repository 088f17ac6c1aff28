// The handlers that answer values: system, network, login and user state, the
// current video, trace ids, device and installation values.
#include "web/WebHandlers.h"

#include "BusinessServices/BusinessServices.h"
#include "DravikSdk/DravikClient.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "com/ComPtr.h"
#include "controlbar/FormatItemFrame.h"
#include "controlbar/MediaCtrlCalls.h"
#include "hostapi/HostWebApi.h"
#include "hostapi/UserData.h"
#include "hostapi/VideoInfo.h"
#include "module/AdoptRef.h"
#include "module/DetailInfoLookup.h"
#include "module/HostNoticeLink.h"
#include "module/LaunchParams.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "settings/CurrentPlayerState.h"
#include "web/CurrentPlayingInfo.h"
#include "web/PersonalAdSwitch.h"
#include "web/WebHandlerAnswers.h"

#include <algorithm>

namespace {

constexpr TraceFile Trace{u"src\\web\\WebInfoHandlers.cpp", u"NuvaroMainModule.dll"};

// The main player's control, made on first use and kept for the process.
ICtrl* MainMediaCtrl()
{
    // The pointer is tested by hand instead of being created in the initializer, so a failed
    // creation is tried again at the next call. The static keeps the reference: callers borrow the
    // raw pointer, must not release it and must expect null.
    static CComPtr<ICtrl> s_spCtrl;
    if (!s_spCtrl)
        s_spCtrl = MediaCtrlCalls::CreateMainMediaCtrl(MediaCtrlCalls::kInprocServer);
    return s_spCtrl;
}

// Gives a null pointer on failure, which ClientVersion and getSystemInfo both test for before they
// use it.
CComPtr<IHostWebApi> CreateHostWebApi()
{
    CComPtr<IHostWebApi> spApi;
    if (FAILED(CreateInstanceFromFile(HostNotice::kHostApiLib, hostapi::CLSID_HostWebApi(), nullptr, 1,
                                      IidOf<IHostWebApi>(), reinterpret_cast<void**>(&spApi), nullptr)))
        spApi.Release();
    return spApi;
}

// A value of the host's current all-video information; empty without one.
std::u16string AllVideoId(LPCWSTR pszKey)
{
    // Adopt takes over the reference the getter hands out, so it is released when this function
    // returns.
    CComPtr<IAllVideoInfo> spInfo = Adopt(NU_GetCurrentIAllVideoInfo());
    return business::NU_GetIDFromIAllVideoInfo(spInfo, pszKey);
}

// The protocol version, asked again while the host has given none.
LONG ClientVersion(IHostWebApi* pApi)
{
    static LONG s_lVersion = 0;
    // Only a positive version ends the asking. If the first call has no API object, it returns 0
    // and the next call asks again; once the host has answered 57, say, 57 is returned without
    // another call.
    if (s_lVersion <= 0 && pApi) {
        LONG lVersion = 0;
        if (SUCCEEDED(pApi->GetProtocalVersion(&lVersion)))
            s_lVersion = lVersion;
    }
    return s_lVersion;
}

// A page that its bridge does not trust gets no device identifier: it gets
// what a host without the value would give.
bool MayReadDeviceIds(const webinterface::HandlerCallContext& context, const char16_t* function)
{
    if (context.bTrustedPage)
        return true;
    Trace(2, function,
          logwriter::FormatPrintf(u"[%s]page not trusted, device identifier withheld", function));
    return false;
}

// The SDK and business getters wrapped with this answer narrow UTF-8 text, while answers to pages
// are UTF-16.
std::u16string Widen(const std::string& text)
{
    return core::FromUtf8(text);
}

} // namespace

bool IsDetailInfoOfCurrentPlay()
{
    // Compares the three ids of the main player with the host's detail record. Without a control
    // there is nothing to compare, and false makes getPlayingVideoInfo leave out the pid.
    ICtrl* pCtrl = MainMediaCtrl();
    if (!pCtrl)
        return false;
    return detailinfo::IsDetailOfPlayback(MediaCtrlCalls::GetPid(pCtrl), MediaCtrlCalls::GetPrimaryId(pCtrl),
                                          MediaCtrlCalls::GetSecondaryId(pCtrl));
}

namespace webinterface {

BSTR getSystemInfo(BSTR, const HandlerCallContext& context)
{
    // Kept from the first call: the client's version, build and OS do not change
    // while it runs. The untrusted answer is the same text without the device id.
    static std::u16string s_strSystemInfo, s_strSystemInfoUntrusted;
    // Both texts are made together, so the one that is tested also tells whether the other exists.
    // The JSON has at least its member names and is never empty once built.
    if (s_strSystemInfo.empty()) {
        CComPtr<IHostWebApi> spApi = CreateHostWebApi();
        WebResultBag bag;
        // Clamped at 0 before the cast, because a negative LONG would wrap: -1 would reach the
        // page as 4294967295.
        bag.mapUInt["clientVersion"] = static_cast<uint32_t>(std::max<LONG>(ClientVersion(spApi), 0));
        std::u16string strDescription;
        if (spApi) {
            CComBSTR bstrDescription;
            // On failure or a null text the description stays empty, and the member is still
            // written.
            if (SUCCEEDED(spApi->GetVersionDescription(&bstrDescription)) && bstrDescription.m_str)
                strDescription.assign(BstrView(bstrDescription.m_str));
        }
        bag.mapWString["clientBuildVersion"] = strDescription;
        bag.mapWString["osVersion"] = base::GetOsVersionNumber();
        bag.mapWString["deviceUuid"] = business::GetDeviceGuidStr();
        s_strSystemInfo = core::FromUtf8(WebResultBagToJson(bag));
        // The full text is already serialised, so blanking the member now changes only the second
        // one. Swapping these steps would take the device id out of both.
        bag.mapWString["deviceUuid"] = u"";
        s_strSystemInfoUntrusted = core::FromUtf8(WebResultBagToJson(bag));
    }
    // Tested after the texts are built, not before: a first call from an untrusted page also
    // prepares the full text for later callers, but returns the blanked one.
    if (!MayReadDeviceIds(context, u"webinterface::getSystemInfo"))
        return webanswer::Plain(s_strSystemInfoUntrusted);
    return webanswer::Plain(s_strSystemInfo);
}

BSTR getNetworkInfo(BSTR, const HandlerCallContext&)
{
    WebResultBag bag;
    bag.mapInt["status"] = base::GetOnLine();
    bag.mapWString["type"] = u"LAN";
    return webanswer::Json(bag);
}

BSTR getLoginStatus(BSTR, const HandlerCallContext&)
{
    WebResultBag bag;
    // Only the value 3 is reported as 1; each other value becomes -1. The function called is the
    // outer GetLoginStatus, which differs from this handler by its capital letter alone.
    bag.mapInt["status"] = GetLoginStatus() == 3 ? 1 : -1;
    return webanswer::Json(bag);
}

BSTR getUserType(BSTR, const HandlerCallContext&)
{
    // Two sources can make the user a vip: a non-zero vip state, or else the type text "2". The
    // second is asked when the first fails as well as when it is 0. Without a user data object the
    // answer is 0.
    int nVip = 0;
    if (IUserData* pUserData = GetUserDataObject()) {
        LONG lVip = 0;
        if (SUCCEEDED(pUserData->GetVipState(&lVip)) && lVip != 0) {
            nVip = 1;
        } else {
            CComBSTR bstrType;
            if (SUCCEEDED(pUserData->GetUserTypeText(&bstrType)) && BstrView(bstrType.m_str) == u"2")
                nVip = 1;
        }
    }
    WebResultBag bag;
    bag.mapInt["vip"] = nVip;
    return webanswer::Json(bag);
}

BSTR getPlayingVideoInfo(BSTR, const HandlerCallContext&)
{
    WebResultBag bag;
    // The player state decides which members the page gets: 1 gives cid, vid, long and def, 2
    // gives pid and sid, and any other state gives just the bag's own members.
    switch (GetCurrentPlayerState()) {
    case 1: {
        bag.mapWString["cid"] = AllVideoId(u"cid");
        const std::u16string strVid = AllVideoId(u"vid");
        // A vid that merely repeats the cid is reported as empty: cid "abc" with vid "abc" gives
        // vid "". The cid must therefore be in the bag before this line.
        bag.mapWString["vid"] = strVid == bag.mapWString["cid"] ? std::u16string() : strVid;
        bag.mapUInt["long"] = static_cast<uint32_t>(GetCurrentPlayingDuration());
        bag.mapWString["def"] = GetCurrentPlayingDefinition();
        // The pid comes from the main player's control, so it is added only while the host's
        // detail record matches that player. Otherwise the member is absent, not empty.
        if (IsDetailInfoOfCurrentPlay())
            bag.mapWString["pid"] = MediaCtrlCalls::GetPid(MainMediaCtrl());
        break;
    }
    case 2:
        bag.mapWString["pid"] = AllVideoId(u"pid");
        bag.mapWString["sid"] = AllVideoId(u"sid");
        break;
    default:
        break;
    }
    return webanswer::Json(bag);
}

BSTR getMyVideoNum(BSTR, const HandlerCallContext&)
{
    return webanswer::Json(WebResultBag());
}

BSTR getTraceInfo(BSTR, const HandlerCallContext&)
{
    const char16_t* function = u"webinterface::getTraceInfo";
    // A control made for this call: the kept one may belong to an earlier playback.
    CComPtr<ICtrl> spCtrl = MediaCtrlCalls::CreateMainMediaCtrl(MediaCtrlCalls::kInprocServer);
    // An empty URL covers both a control that could not be made and a player without a play
    // command. The page then gets a bag without scene_id and trace_id.
    const std::u16string strUrl = spCtrl ? MediaCtrlCalls::GetPlayCommandUrl(spCtrl) : std::u16string();
    if (strUrl.empty())
        return webanswer::Json(WebResultBag());
    LaunchParams launch;
    launch.ParseLaunchCommand(strUrl, TRUE);
    WebResultBag bag;
    bag.mapWString["scene_id"] = launch.GetSceneId();
    bag.mapWString["trace_id"] = launch.GetTraceId();
    // Serialised once, so the trace line and the page carry the same text.
    const std::u16string strJson = core::FromUtf8(WebResultBagToJson(bag));
    Trace(1, function, logwriter::FormatPrintf(u"[callers][%s]params=%s", function, strJson.c_str()));
    return webanswer::Plain(strJson);
}

BSTR getAdRecommendationSwitch(BSTR, const HandlerCallContext&)
{
    WebResultBag bag;
    // Drops what a new bag starts with, so the answer is made of the "device" member alone.
    bag.Clear();
    bag.mapBool["device"] = GetPersonalAdLocalSwitch();
    return webanswer::Json(bag);
}

BSTR getCurrentCid(BSTR, const HandlerCallContext&)
{
    return webanswer::Plain(GetCurrentPlayingCid());
}

BSTR getCurrentVid(BSTR, const HandlerCallContext&)
{
    return webanswer::Plain(GetCurrentPlayingVid());
}

BSTR getCurrentTitle(BSTR, const HandlerCallContext&)
{
    return webanswer::Plain(GetCurrentPlayingTitle());
}

BSTR isTqMiniGameEnable(BSTR, const HandlerCallContext&)
{
    // A bare "1" or "0", not a JSON bag, so a page must compare it as text.
    return webanswer::Plain(business::IsTqMiniGameEnable() ? u"1" : u"0");
}

BSTR getVelmi32(BSTR, const HandlerCallContext& context)
{
    // Tested before the value is fetched, so a refused call does not even ask the SDK. The page
    // gets empty text; getVelmi, getMacList, getSession and getAdUnionId below follow the same
    // order.
    if (!MayReadDeviceIds(context, u"webinterface::getVelmi32"))
        return webanswer::Plain(u"");
    return webanswer::Plain(Widen(DravikClient::GetA3()));
}

BSTR getVelmi(BSTR, const HandlerCallContext& context)
{
    if (!MayReadDeviceIds(context, u"webinterface::getVelmi"))
        return webanswer::Plain(u"");
    return webanswer::Plain(Widen(business::GetVelmi36()));
}

BSTR getChannelInfo(BSTR, const HandlerCallContext&)
{
    return webanswer::Plain(business::GetChannelInfo());
}

BSTR getMacList(BSTR, const HandlerCallContext& context)
{
    if (!MayReadDeviceIds(context, u"webinterface::getMacList"))
        return webanswer::Plain(u"");
    return webanswer::Plain(GetAllMac());
}

BSTR getSession(BSTR, const HandlerCallContext& context)
{
    if (!MayReadDeviceIds(context, u"webinterface::getSession"))
        return webanswer::Plain(u"");
    return webanswer::Plain(business::GetNetBarSession());
}

BSTR getDovSdkVersion(BSTR, const HandlerCallContext&)
{
    return webanswer::Plain(Widen(business::GetAdSdkVersion()));
}

BSTR getAdUnionId(BSTR, const HandlerCallContext& context)
{
    if (!MayReadDeviceIds(context, u"webinterface::getAdUnionId"))
        return webanswer::Plain(u"");
    return webanswer::Plain(Widen(business::GetAdSdkUnionId()));
}

BSTR getGamrikSDKVersion(BSTR, const HandlerCallContext&)
{
    return webanswer::Plain(Widen(business::GetGamrikSDKVersion()));
}

BSTR getAdTqGameAuthStatus(BSTR, const HandlerCallContext&)
{
    // Status 1 gives "1" and each other status, 0 included, gives "2".
    return webanswer::Plain(business::GetAdTqGameAuthStatus() == 1 ? u"1" : u"2");
}

} // namespace webinterface
