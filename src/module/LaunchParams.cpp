#include "module/LaunchParams.h"

#include "NuvaroBase/NuvaroBase.h"
#include "module/SharedServices.h"

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

bool Contains(const std::u16string& text, std::u16string_view what)
{
    return text.find(what) != std::u16string::npos;
}

// An absent key leaves the field as it was.
bool Get(const std::u16string& text, std::u16string_view key, std::u16string& field)
{
    return base::GetKeyValue(text, key, field);
}

bool GetDecoded(const std::u16string& text, std::u16string_view key, std::u16string& field, UINT codePage)
{
    std::u16string value;
    if (!Get(text, key, value))
        return false;
    field = base::UrlDecode(value, codePage);
    return true;
}

template <class T>
bool GetUnsigned(const std::u16string& text, std::u16string_view key, T& field, bool nonEmpty)
{
    std::u16string value;
    if (!Get(text, key, value) || (nonEmpty && value.empty()))
        return false;
    field = T(ParseUnsigned32(value));
    return true;
}

bool GetSigned(const std::u16string& text, std::u16string_view key, int& field, bool nonEmpty)
{
    std::u16string value;
    if (!Get(text, key, value) || (nonEmpty && value.empty()))
        return false;
    field = ParseSigned32(value);
    return true;
}

// A flag is set from a found key: 1 when the value is exactly the expected text.
void GetFlagWhenFound(const std::u16string& text, std::u16string_view key, BOOL& field,
                      std::u16string_view on = u"1")
{
    std::u16string value;
    if (Get(text, key, value))
        field = value == on ? TRUE : FALSE;
}

// A flag that is 0 when the key is absent.
BOOL FlagOf(const std::u16string& text, std::u16string_view key)
{
    std::u16string value;
    return Get(text, key, value) && value == u"1" ? TRUE : FALSE;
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
    if (Contains(text, u"nuvaro://sso/") || Contains(text, u"nuvaroex://sso/") ||
        Contains(text, u"nuvaro://playlocal/") || Contains(text, u"morlette://sso/")) {
        work.ResetLaunchParams();
        size_t img = text.find(u"&img_url=");
        if (img != std::u16string::npos && img > 0) {
            size_t name = text.find(u"&name=");
            if (name != std::u16string::npos)
                work.imageLink.strHead = text.substr(0, std::min(img, name));
            std::u16string value;
            if (Get(text, u"name=", value) && !value.empty())
                work.imageLink.strName = value;
            value.clear();
            if (Get(text, u"img_url=", value) && !value.empty())
                work.imageLink.strImgUrl = value;
            work.imageLink.bValid =
                !work.imageLink.strName.empty() && !work.imageLink.strImgUrl.empty() ? TRUE : FALSE;
            *this = std::move(work);
            return;
        }
        work._ParseMain(text);
    } else if (Contains(text, u"nuvaro://toast/")) {
        work._ParseToast(text);
    }
    work._ParseCommonTail(text);
    *this = std::move(work);
}

void LaunchParams::_ParseMain(const std::u16string& text)
{
    std::u16string value;
    if (Get(text, u"zxuin=", value)) {
        bool digits = false;
        dwZxUin = ParseUnsigned32(value, &digits);
        if (!digits || dwZxUin == 0xFFFFFFFFu)
            dwZxUin = 0;
    }

    Get(text, u"/pid=", strPid);
    if (strPid.empty())
        Get(text, u"&pid=", strPid);

    Get(text, u"sid=", strSid);
    Get(text, u"chid=", strChid);
    if (strSid.empty())
        Get(text, u"projectid=", strSid);

    Get(text, u"videoid=", strVideoId);
    if (strVideoId.empty())
        Get(text, u"vid=", strVideoId);
    Get(text, u"vbarid=", strVBarId);
    if (strVBarId.empty())
        Get(text, u"cid=", strVBarId);

    Get(text, u"topid=", strTopId);
    Get(text, u"trace_id=", strTraceId);
    Get(text, u"scene_id=", strSceneId);
    Get(text, u"ieparam=", strIeParam);
    Get(text, u"tvid=", strTvid);
    Get(text, u"mainTitle=", strMainTitle);
    Get(text, u"logoutTitle=", strLogoutTitle);

    if (!Contains(text, u"nuvaro://playlocal/")) {
        Get(text, u"localvideo=", strLocalFile);
        if (strLocalFile.empty())
            Get(text, u"localfile=", strLocalFile);
        Get(text, u"locallnk=", strLocalLnk);
        if (!strLocalLnk.empty())
            strLocalLnk = base::UrlDecode(strLocalLnk, base::CP_UTF8);
    } else {
        Get(text, u"file=", strLocalFile);
    }

    bPathEncoded = FlagOf(text, u"pathencoded=");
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
            Get(text, u"localfile=", strLocalFile);
            if (bPathEncoded)
                strLocalFile = base::UrlDecode(strLocalFile, base::CP_UTF8);
            if (!strLocalFile.empty() && base::CheckFileExist(strLocalFile))
                nPlayKind = 10;
            if (FlagOf(text, u"is_encode_video="))
                nPlayKind = 10;
        }
    } else if (!strVBarId.empty()) {
        nPlayKind = 9;
    } else if (!strLocalFile.empty()) {
        nPlayKind = 10;
    }

    GetUnsigned(text, u"active=", nActive, false);
    GetUnsigned(text, u"login=", nLogin, false);
    if (!GetUnsigned(text, u"hidephone=", nHidePhone, true))
        nHidePhone = 0;

    GetDecoded(text, u"withpayurl=", strWithPayUrl, base::CP_ACP);
    GetDecoded(text, u"withtalkorapayurl=", strWithTalkoraPayUrl, base::CP_ACP);
    GetDecoded(text, u"redirect=", strRedirect, base::CP_ACP);
    GetDecoded(text, u"fromwhere=", strFromWhere, base::CP_ACP);

    GetUnsigned(text, u"changeaccount=", nChangeAccount, false);
    GetUnsigned(text, u"silentlogout=", nSilentLogout, false);
    GetUnsigned(text, u"ShowVipPromotionDlg=", nShowVipPromotionDlg, false);
    GetUnsigned(text, u"ShowGetVipTips=", nShowGetVipTips, false);
    GetUnsigned(text, u"ForceRefresh=", nForceRefresh, false);
    GetUnsigned(text, u"PlayFromMultiScene=", nPlayFromMultiScene, false);
    GetUnsigned(text, u"logout=", nLogout, false);
    GetFlagWhenFound(text, u"cachesso=", bCacheSso);
    GetFlagWhenFound(text, u"trailer=", bTrailer);
    GetFlagWhenFound(text, u"stoplast=", bStopLast);
    GetFlagWhenFound(text, u"switchportal=", bSwitchPortal);
    GetFlagWhenFound(text, u"activeHome=", bActiveHome);
    GetFlagWhenFound(text, u"UseSimple=", bUseSimple);
    GetFlagWhenFound(text, u"bAutoNext=", bAutoNext);
    GetFlagWhenFound(text, u"page=", bPageLoop, u"loop");
    GetFlagWhenFound(text, u"cidloop=", bCidLoop);
    GetFlagWhenFound(text, u"&loop=", bLoop);

    Get(text, u"minversion=", strMinVersion);
}

void LaunchParams::_ParseToast(const std::u16string& text)
{
    bToast = TRUE;
    Get(text, u"msg=", strToastMsg);
    Get(text, u"parent=", strToastParent);
    std::u16string value;
    if (Get(text, u"duration=", value))
        nToastDuration = ParseIntStrict(value);
}

void LaunchParams::_ParseCommonTail(const std::u16string& text)
{
    if (Contains(text, u"morlette://sso/")) {
        GetUnsigned(text, u"active=", nSiblingActive, false);
        Get(text, u"dir_list=", strDirList);
    }
    Get(text, u"atag=", strATag);
    GetUnsigned(text, u"tips=", nTips, true);
    GetUnsigned(text, u"showsetting=", nShowSetting, true);
    Get(text, u"openlocal=", strOpenLocal);
    Get(text, u"url=", strUrl);
    GetUnsigned(text, u"command=", dwCommand, false);

    GetSigned(text, u"start=", nStart, false);
    if (nStart == -1)
        GetSigned(text, u"startpos=", nStart, false);
    GetSigned(text, u"audio=", nAudio, false);
    GetSigned(text, u"vformat=", nVFormat, false);
    GetSigned(text, u"prevformat=", nPrevFormat, false);
    GetSigned(text, u"pay=", nPay, true);
    GetSigned(text, u"SkipAD=", nSkipAD, true);

    strMiniPayUrl.clear();
    Get(text, u"minipayurl=", strMiniPayUrl);
    strDiamonPurchase.clear();
    Get(text, u"diamonPurchase=", strDiamonPurchase);
    strQuestionFeedbackUrl.clear();
    strHistoryFeedbackUrl.clear();
    Get(text, u"question_feedbackurl=", strQuestionFeedbackUrl);
    Get(text, u"history_feedbackurl=", strHistoryFeedbackUrl);
    GetSigned(text, u"feedback_tab_index=", nFeedbackTabIndex, true);
    strDefn.clear();
    Get(text, u"defn=", strDefn);
    strReportLogId.clear();
    Get(text, u"reportLogID=", strReportLogId);

    if (FlagOf(text, u"openKinohallPlayer=")) {
        bOpenKinohallPlayer = TRUE;
        bKinohallPlayerRequested = TRUE;
    } else {
        bOpenKinohallPlayer = FALSE;
    }
    bKinohallRefresh = FlagOf(text, u"KinohallRefresh=");
    bKinohallOnNext = FlagOf(text, u"kinohallOnNext=");

    if (!strReportLogId.empty()) {
        strReceiver.clear();
        Get(text, u"receiver=", strReceiver);
    }
    bIgnoreHistoryVid = FlagOf(text, u"ignoreHistoryVid=");
    GetSigned(text, u"repairAndFeedbackDlgTabIndex=", nRepairAndFeedbackDlgTabIndex, false);
    Get(text, u"pidfrom=", strPidFrom);
    Get(text, u"stag=", strSTag);
    GetFlagWhenFound(text, u"forceUpdatePlayerTitle=", bForceUpdatePlayerTitle);
    GetFlagWhenFound(text, u"autoRun=", bAutoRun);
    bHasStartPos = Contains(text, u"startpos=") ? TRUE : FALSE;
    Get(text, u"miniModeRect=", strMiniModeRect);
    bSwitchRole = Contains(text, u"switchRole=") ? TRUE : FALSE;
    GetDecoded(text, u"handoffTitle=", strHandoffTitle, base::CP_UTF8);

    std::u16string statistics;
    if (GetDecoded(text, u"playstatisic=", statistics, base::CP_UTF8)) {
        std::u16string pgType;
        if (Get(statistics, u"pg_type=", pgType))
            strPgType = base::UrlDecode(pgType, base::CP_UTF8);
    }
}
