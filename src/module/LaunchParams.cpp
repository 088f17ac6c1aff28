#include "module/LaunchParams.h"

#include "NuvaroBase/NuvaroBase.h"
#include "module/LaunchKeyIndex.h"
#include "module/SharedServices.h"

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool Contains(const CLaunchKeyIndex& keys, std::u16string_view what)
{
    return keys.Contains(what);
}

// An absent key leaves the field as it was.
bool Get(const CLaunchKeyIndex& keys, const LaunchKey& key, std::u16string& field)
{
    return keys.Get(key, field);
}

bool GetDecoded(const CLaunchKeyIndex& keys, const LaunchKey& key, std::u16string& field, UINT codePage)
{
    std::u16string value;
    if (!Get(keys, key, value))
        return false;
    field = base::UrlDecode(value, codePage);
    return true;
}

template <class T>
bool GetUnsigned(const CLaunchKeyIndex& keys, const LaunchKey& key, T& field, bool nonEmpty)
{
    std::u16string value;
    if (!Get(keys, key, value) || (nonEmpty && value.empty()))
        return false;
    field = T(ParseUnsigned32(value));
    return true;
}

bool GetSigned(const CLaunchKeyIndex& keys, const LaunchKey& key, int& field, bool nonEmpty)
{
    std::u16string value;
    if (!Get(keys, key, value) || (nonEmpty && value.empty()))
        return false;
    field = ParseSigned32(value);
    return true;
}

// A flag is set from a found key: 1 when the value is exactly the expected text.
void GetFlagWhenFound(const CLaunchKeyIndex& keys, const LaunchKey& key, BOOL& field,
                      std::u16string_view on = u"1")
{
    std::u16string value;
    if (Get(keys, key, value))
        field = value == on ? TRUE : FALSE;
}

// A flag that is 0 when the key is absent.
BOOL FlagOf(const CLaunchKeyIndex& keys, const LaunchKey& key)
{
    std::u16string value;
    return Get(keys, key, value) && value == u"1" ? TRUE : FALSE;
}

} // namespace

namespace {

struct ScannedNumber
{
    bool negative = false;
    bool digits = false;
    uint64_t value = 0;
};

// Leading blanks, an optional sign and the decimal digits after it, as the C
// runtime reads them; the value stops growing once it is past cap, so that a
// long run of digits saturates instead of wrapping.
ScannedNumber ScanDecimal(std::u16string_view text, uint64_t cap)
{
    ScannedNumber n;
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        n.negative = text[i++] == u'-';
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n.digits = true;
        if (n.value <= cap)
            n.value = n.value * 10 + (text[i] - u'0');
    }
    return n;
}

} // namespace

DWORD ParseUnsigned32(std::u16string_view text, bool* pbDigits)
{
    ScannedNumber n = ScanDecimal(text, 0xFFFFFFFFull);
    if (pbDigits)
        *pbDigits = n.digits;
    if (!n.digits)
        return 0;
    if (n.value > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    DWORD v = DWORD(n.value);
    return n.negative ? DWORD(0u - v) : v;
}

int ParseSigned32(std::u16string_view text, bool* pbDigits)
{
    ScannedNumber n = ScanDecimal(text, 0x80000000ull);
    if (pbDigits)
        *pbDigits = n.digits;
    if (!n.digits)
        return 0;
    if (n.negative)
        return n.value >= 0x80000000ull ? INT32_MIN : int(-int64_t(n.value));
    return n.value > 0x7FFFFFFFull ? INT32_MAX : int(n.value);
}

void TrimAtNonAlnum(std::u16string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) {
            text.resize(i);
            return;
        }
    }
}

LaunchParams::LaunchParams()
{
    bOpenKinohallPlayer = bKinohallOnNext = bKinohallRefresh = bPathEncoded = FALSE;
    nPlayFromMultiScene = 0;
    bKinohallPlayerRequested = FALSE;
    nRepairAndFeedbackDlgTabIndex = 0;
    bIgnoreHistoryVid = bSwitchRole = bToast = FALSE;
    nToastDuration = 5;
    ResetLaunchParams();
}

void LaunchParams::ResetLaunchParams()
{
    for (auto* s : {&strSid, &strVideoId, &strVBarId, &strLocalFile, &strLocalLnk, &strMiniPayUrl,
                    &strDiamonPurchase, &strWithPayUrl, &strWithTalkoraPayUrl, &strReportLogId,
                    &strQuestionFeedbackUrl, &strHistoryFeedbackUrl, &strPidFrom, &strSTag})
        s->clear();
    dwZxUin = 0;
    nPlayKind = 0;
    nActive = nSiblingActive = nLogin = nSilentLogout = nChangeAccount = nLogout = 0;
    nShowGetVipTips = nShowVipPromotionDlg = 0;
    dwCommand = 0;
    nVFormat = nPrevFormat = nPay = nSkipAD = 0;
    bCacheSso = bTrailer = bStopLast = bSwitchPortal = bUseSimple = bAutoNext = FALSE;
    bPageLoop = bCidLoop = bLoop = bAutoRun = FALSE;
    nForceRefresh = nPlayFromMultiScene = 0;
    nFeedbackTabIndex = nRepairAndFeedbackDlgTabIndex = 0;
    bHasStartPos = FALSE;
    nAudio = -1;
    nShowSetting = 0xFFFFFFFFu;
    nStart = -1;
    nTips = 1;
    bActiveHome = TRUE;
    imageLink = ImageLinkParams();
}

void LaunchParams::ParseLaunchCommand(std::u16string strCommand, BOOL)
{
    if (strCommand.empty())
        return;
    // Work on a copy and commit at the end, so an allocation failure leaves this record as it was.
    LaunchParams work(*this);
    const std::u16string& text = strCommand;
    const CLaunchKeyIndex keys(text);
    if (Contains(keys, u"nuvaro://sso/") || Contains(keys, u"nuvaroex://sso/") ||
        Contains(keys, u"nuvaro://playlocal/") || Contains(keys, u"morlette://sso/")) {
        work.ResetLaunchParams();
        size_t img = text.find(u"&img_url=");
        if (img != std::u16string::npos && img > 0) {
            size_t name = text.find(u"&name=");
            if (name != std::u16string::npos)
                work.imageLink.strHead = text.substr(0, std::min(img, name));
            std::u16string value;
            if (Get(keys, u"name=", value) && !value.empty())
                work.imageLink.strName = value;
            value.clear();
            if (Get(keys, u"img_url=", value) && !value.empty())
                work.imageLink.strImgUrl = value;
            work.imageLink.bValid =
                !work.imageLink.strName.empty() && !work.imageLink.strImgUrl.empty() ? TRUE : FALSE;
            *this = std::move(work);
            return;
        }
        work._ParseMain(text, keys);
    } else if (Contains(keys, u"nuvaro://toast/")) {
        work._ParseToast(text, keys);
    }
    work._ParseCommonTail(text, keys);
    *this = std::move(work);
}

void LaunchParams::_ParseMain(const std::u16string& text, const CLaunchKeyIndex& keys)
{
    std::u16string value;
    if (Get(keys, u"zxuin=", value)) {
        bool digits = false;
        dwZxUin = ParseUnsigned32(value, &digits);
        if (!digits || dwZxUin == 0xFFFFFFFFu)
            dwZxUin = 0;
    }

    Get(keys, u"/pid=", strPid);
    if (strPid.empty())
        Get(keys, u"&pid=", strPid);

    Get(keys, u"sid=", strSid);
    Get(keys, u"chid=", strChid);
    if (strSid.empty())
        Get(keys, u"projectid=", strSid);

    Get(keys, u"videoid=", strVideoId);
    if (strVideoId.empty())
        Get(keys, u"vid=", strVideoId);
    Get(keys, u"vbarid=", strVBarId);
    if (strVBarId.empty())
        Get(keys, u"cid=", strVBarId);

    Get(keys, u"topid=", strTopId);
    Get(keys, u"trace_id=", strTraceId);
    Get(keys, u"scene_id=", strSceneId);
    Get(keys, u"ieparam=", strIeParam);
    Get(keys, u"tvid=", strTvid);
    Get(keys, u"mainTitle=", strMainTitle);
    Get(keys, u"logoutTitle=", strLogoutTitle);

    if (!Contains(keys, u"nuvaro://playlocal/")) {
        Get(keys, u"localvideo=", strLocalFile);
        if (strLocalFile.empty())
            Get(keys, u"localfile=", strLocalFile);
        Get(keys, u"locallnk=", strLocalLnk);
        if (!strLocalLnk.empty())
            strLocalLnk = base::UrlDecode(strLocalLnk, base::CP_UTF8);
    } else {
        Get(keys, u"file=", strLocalFile);
    }

    bPathEncoded = FlagOf(keys, u"pathencoded=");
    if (bPathEncoded)
        strLocalFile = base::UrlDecode(strLocalFile, base::CP_UTF8);

    TrimAtNonAlnum(strVideoId);
    if (!strSid.empty() && !base::IsNumber(strSid))
        strSid.clear();

    if (!strPid.empty()) {
        nPlayKind = 1;
    } else if (!strVideoId.empty()) {
        nPlayKind = 8;
        if (!base::GetOnLine()) {
            Get(keys, u"localfile=", strLocalFile);
            if (bPathEncoded)
                strLocalFile = base::UrlDecode(strLocalFile, base::CP_UTF8);
            if (!strLocalFile.empty() && base::CheckFileExist(strLocalFile))
                nPlayKind = 10;
            if (FlagOf(keys, u"is_encode_video="))
                nPlayKind = 10;
        }
    } else if (!strVBarId.empty()) {
        nPlayKind = 9;
    } else if (!strLocalFile.empty()) {
        nPlayKind = 10;
    }

    GetUnsigned(keys, u"active=", nActive, false);
    GetUnsigned(keys, u"login=", nLogin, false);
    if (!GetUnsigned(keys, u"hidephone=", nHidePhone, true))
        nHidePhone = 0;

    GetDecoded(keys, u"withpayurl=", strWithPayUrl, base::CP_ACP);
    GetDecoded(keys, u"withtalkorapayurl=", strWithTalkoraPayUrl, base::CP_ACP);
    GetDecoded(keys, u"redirect=", strRedirect, base::CP_ACP);
    GetDecoded(keys, u"fromwhere=", strFromWhere, base::CP_ACP);

    GetUnsigned(keys, u"changeaccount=", nChangeAccount, false);
    GetUnsigned(keys, u"silentlogout=", nSilentLogout, false);
    GetUnsigned(keys, u"ShowVipPromotionDlg=", nShowVipPromotionDlg, false);
    GetUnsigned(keys, u"ShowGetVipTips=", nShowGetVipTips, false);
    GetUnsigned(keys, u"ForceRefresh=", nForceRefresh, false);
    GetUnsigned(keys, u"PlayFromMultiScene=", nPlayFromMultiScene, false);
    GetUnsigned(keys, u"logout=", nLogout, false);
    GetFlagWhenFound(keys, u"cachesso=", bCacheSso);
    GetFlagWhenFound(keys, u"trailer=", bTrailer);
    GetFlagWhenFound(keys, u"stoplast=", bStopLast);
    GetFlagWhenFound(keys, u"switchportal=", bSwitchPortal);
    GetFlagWhenFound(keys, u"activeHome=", bActiveHome);
    GetFlagWhenFound(keys, u"UseSimple=", bUseSimple);
    GetFlagWhenFound(keys, u"bAutoNext=", bAutoNext);
    GetFlagWhenFound(keys, u"page=", bPageLoop, u"loop");
    GetFlagWhenFound(keys, u"cidloop=", bCidLoop);
    GetFlagWhenFound(keys, u"&loop=", bLoop);

    Get(keys, u"minversion=", strMinVersion);
}

void LaunchParams::_ParseToast(const std::u16string& text, const CLaunchKeyIndex& keys)
{
    bToast = TRUE;
    Get(keys, u"msg=", strToastMsg);
    Get(keys, u"parent=", strToastParent);
    std::u16string value;
    if (Get(keys, u"duration=", value))
        nToastDuration = ParseIntStrict(value);
}

void LaunchParams::_ParseCommonTail(const std::u16string& text, const CLaunchKeyIndex& keys)
{
    if (Contains(keys, u"morlette://sso/")) {
        GetUnsigned(keys, u"active=", nSiblingActive, false);
        Get(keys, u"dir_list=", strDirList);
    }
    Get(keys, u"atag=", strATag);
    GetUnsigned(keys, u"tips=", nTips, true);
    GetUnsigned(keys, u"showsetting=", nShowSetting, true);
    Get(keys, u"openlocal=", strOpenLocal);
    Get(keys, u"url=", strUrl);
    GetUnsigned(keys, u"command=", dwCommand, false);

    GetSigned(keys, u"start=", nStart, false);
    if (nStart == -1)
        GetSigned(keys, u"startpos=", nStart, false);
    GetSigned(keys, u"audio=", nAudio, false);
    GetSigned(keys, u"vformat=", nVFormat, false);
    GetSigned(keys, u"prevformat=", nPrevFormat, false);
    GetSigned(keys, u"pay=", nPay, true);
    GetSigned(keys, u"SkipAD=", nSkipAD, true);

    strMiniPayUrl.clear();
    Get(keys, u"minipayurl=", strMiniPayUrl);
    strDiamonPurchase.clear();
    Get(keys, u"diamonPurchase=", strDiamonPurchase);
    strQuestionFeedbackUrl.clear();
    strHistoryFeedbackUrl.clear();
    Get(keys, u"question_feedbackurl=", strQuestionFeedbackUrl);
    Get(keys, u"history_feedbackurl=", strHistoryFeedbackUrl);
    GetSigned(keys, u"feedback_tab_index=", nFeedbackTabIndex, true);
    strDefn.clear();
    Get(keys, u"defn=", strDefn);
    strReportLogId.clear();
    Get(keys, u"reportLogID=", strReportLogId);

    if (FlagOf(keys, u"openKinohallPlayer=")) {
        bOpenKinohallPlayer = TRUE;
        bKinohallPlayerRequested = TRUE;
    } else {
        bOpenKinohallPlayer = FALSE;
    }
    bKinohallRefresh = FlagOf(keys, u"KinohallRefresh=");
    bKinohallOnNext = FlagOf(keys, u"kinohallOnNext=");

    if (!strReportLogId.empty()) {
        strReceiver.clear();
        Get(keys, u"receiver=", strReceiver);
    }
    bIgnoreHistoryVid = FlagOf(keys, u"ignoreHistoryVid=");
    GetSigned(keys, u"repairAndFeedbackDlgTabIndex=", nRepairAndFeedbackDlgTabIndex, false);
    Get(keys, u"pidfrom=", strPidFrom);
    Get(keys, u"stag=", strSTag);
    GetFlagWhenFound(keys, u"forceUpdatePlayerTitle=", bForceUpdatePlayerTitle);
    GetFlagWhenFound(keys, u"autoRun=", bAutoRun);
    bHasStartPos = Contains(keys, u"startpos=") ? TRUE : FALSE;
    Get(keys, u"miniModeRect=", strMiniModeRect);
    bSwitchRole = Contains(keys, u"switchRole=") ? TRUE : FALSE;
    GetDecoded(keys, u"handoffTitle=", strHandoffTitle, base::CP_UTF8);

    std::u16string statistics;
    if (GetDecoded(keys, u"playstatisic=", statistics, base::CP_UTF8)) {
        std::u16string pgType;
        if (base::GetKeyValue(statistics, u"pg_type=", pgType))
            strPgType = base::UrlDecode(pgType, base::CP_UTF8);
    }
}
