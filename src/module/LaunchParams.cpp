/*
 * Turns a launch command's "key=value" text into a LaunchParams record. ParseLaunchCommand builds
 * a CLaunchParse, whose key index views the command, and Run picks a path by the scheme found in
 * the text: image link, main command or toast. Except for an image link, the shared tail keys are
 * then read. Values are written straight into the record, so a replaced text is first moved to a
 * log; on an exception Undo swaps the logged texts back and restores the numbers. The reading
 * order matters, because fallback keys and the play kind depend on fields filled earlier.
 */
#include "module/LaunchParams.h"

#include "NuvaroBase/NuvaroBase.h"
#include "module/LaunchKeyIndex.h"
#include "module/SharedServices.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <utility>

namespace {

using View = std::u16string_view;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Cuts the view at its first character outside a-z, A-Z and 0-9.
void TrimAtNonAlnum(View& text)
{
    // "ab12?x" becomes "ab12", and a text that starts with punctuation becomes empty. "_" and "-"
    // cut too, although "_" is a key character in the index.
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) {
            text = text.substr(0, i);
            return;
        }
    }
}

// clear(text) empties each of the reset's texts.
template <class Clear> void ResetFields(LaunchParams& f, Clear&& clear)
{
    // A parse passes its logged Clear here so that Undo can restore the texts, while
    // ResetLaunchParams passes a plain clear. Fields not listed, such as strTopId or strDefn,
    // survive a reset, so a reader that must not see an old value has to clear them itself.
    clear(f.strSid);
    clear(f.strVideoId);
    clear(f.strVBarId);
    clear(f.strLocalFile);
    clear(f.strLocalLnk);
    clear(f.strMiniPayUrl);
    clear(f.strDiamonPurchase);
    clear(f.strWithPayUrl);
    clear(f.strWithTalkoraPayUrl);
    clear(f.strReportLogId);
    clear(f.strQuestionFeedbackUrl);
    clear(f.strHistoryFeedbackUrl);
    clear(f.strPidFrom);
    clear(f.strSTag);
    clear(f.imageLink.strHead);
    clear(f.imageLink.strName);
    clear(f.imageLink.strImgUrl);
    f.imageLink.bValid = FALSE;
    f.dwZxUin = 0;
    f.nPlayKind = 0;
    f.nActive = f.nSiblingActive = f.nLogin = f.nSilentLogout = f.nChangeAccount = f.nLogout = 0;
    f.nShowGetVipTips = f.nShowVipPromotionDlg = 0;
    f.dwCommand = 0;
    f.nVFormat = f.nPrevFormat = f.nPay = f.nSkipAD = 0;
    f.bCacheSso = f.bTrailer = f.bStopLast = f.bSwitchPortal = f.bUseSimple = f.bAutoNext = FALSE;
    f.bPageLoop = f.bCidLoop = f.bLoop = f.bAutoRun = FALSE;
    f.nForceRefresh = f.nPlayFromMultiScene = 0;
    f.nFeedbackTabIndex = f.nRepairAndFeedbackDlgTabIndex = 0;
    f.bHasStartPos = FALSE;
    f.nAudio = -1;
    f.nShowSetting = 0xFFFFFFFFu;
    // -1 stands for "no start given": ParseCommonTail tries "startpos=" only while nStart is still
    // -1.
    f.nStart = -1;
    // This and bActiveHome are on by default; their readers leave the field alone when the key is
    // absent, so only a key in the command can turn them off.
    f.nTips = 1;
    f.bActiveHome = TRUE;
}

// One parse, written straight into the record. Values are views of the command
// until a text field takes one; every text it replaces is kept aside, with the
// numbers as they were, so that a parse that runs out of memory puts the record
// back as it found it.
class CLaunchParse
{
public:
    // The numbers are copied here, before the first write. The image flag is kept separately
    // because it lies in imageLink, outside LaunchNumbers.
    CLaunchParse(LaunchParams& record, View text)
        : r(record), m_text(text), m_keys(text), m_numbers(record), m_bImageValid(record.imageLink.bValid)
    {
    }

    void Run();
    // Puts back every text, number and flag the parse changed; cannot fail.
    void Undo() noexcept
    {
        // Newest first, because a field may be logged more than once. If "a" was replaced by "b"
        // and then "c", the log holds "a", "b"; undoing gives "b" and finally "a". Swapping
        // strings allocates nothing, which keeps this noexcept.
        for (auto it = m_log.rbegin(); it != m_log.rend(); ++it)
            it->field->swap(it->old);
        // Assigns only the LaunchNumbers part of the record, so the texts just swapped back are
        // not touched.
        static_cast<LaunchNumbers&>(r) = m_numbers;
        r.imageLink.bValid = m_bImageValid;
    }

private:
    struct Replaced
    {
        std::u16string* field = nullptr;
        std::u16string old;
    };

    void Set(std::u16string& field, View value)
    {
        // An unchanged text costs neither a copy nor a log entry. This also covers clearing a
        // field that is already empty.
        if (value.size() == field.size() && (value.empty() || value == View(field)))
            return;
        // A part of the field's own text (a trim) is copied out before the field is set aside.
        const bool own =
            !field.empty() && value.data() >= field.data() && value.data() <= field.data() + field.size();
        if (own)
            return Take(field, std::u16string(value));
        // A string that cannot take the text is left as it was, and the log puts it back.
        SetAside(field);
        field.assign(value);
    }
    // For a text that is already a string of its own, such as a decoded one. The argument is built
    // before the field is set aside, so a caller may pass a decoding of the field itself.
    void Take(std::u16string& field, std::u16string&& text)
    {
        SetAside(field);
        field = std::move(text);
    }
    void SetAside(std::u16string& field)
    {
        // An empty text (all of a fresh record's) is not moved: there is nothing to keep.
        if (field.empty())
            m_log.emplace_back().field = &field;
        else
            m_log.push_back(Replaced{&field, std::move(field)});
    }

    // The lookups are inlined: most keys are absent, and then the lookup is one
    // byte of the index compared with a constant.
    [[gnu::always_inline]] bool Contains(const LaunchText& what) const { return m_keys.Has(what); }
    // An absent key leaves the field as it was.
    [[gnu::always_inline]] bool Get(const LaunchKey& key, std::u16string& field)
    {
        View value;
        if (!m_keys.Get(key, value))
            return false;
        // A key that is present without a value, as in "sid=&chid=2", empties the field.
        Set(field, value);
        return true;
    }
    [[gnu::always_inline]] bool Get(const LaunchKey& key, View& value) const
    {
        return m_keys.Get(key, value);
    }
    [[gnu::always_inline]] bool GetDecoded(const LaunchKey& key, std::u16string& field, UINT codePage)
    {
        View value;
        if (!m_keys.Get(key, value))
            return false;
        Take(field, base::UrlDecode(value, codePage));
        return true;
    }
    // nonEmpty decides what a key without a value means. With true, "tips=" counts as absent and
    // the field keeps its value; with false, "command=" stores 0. A value without digits, such as
    // "tips=x", stores 0 either way.
    template <class T>
    [[gnu::always_inline]] bool GetUnsigned(const LaunchKey& key, T& field, bool nonEmpty) const
    {
        View value;
        if (!Get(key, value) || (nonEmpty && value.empty()))
            return false;
        field = T(ParseUnsigned32(value));
        return true;
    }
    [[gnu::always_inline]] bool GetSigned(const LaunchKey& key, int& field, bool nonEmpty) const
    {
        View value;
        if (!Get(key, value) || (nonEmpty && value.empty()))
            return false;
        field = ParseSigned32(value);
        return true;
    }
    // A flag is set from a found key: 1 when the value is exactly the expected text.
    [[gnu::always_inline]] void GetFlagWhenFound(const LaunchKey& key, BOOL& field, View on = u"1") const
    {
        // The comparison is exact, so "01" or "true" turns the flag off. An absent key keeps the
        // current value, unlike FlagOf, which then gives FALSE.
        View value;
        if (Get(key, value))
            field = value == on ? TRUE : FALSE;
    }
    // A flag that is 0 when the key is absent.
    [[gnu::always_inline]] BOOL FlagOf(const LaunchKey& key) const
    {
        View value;
        return Get(key, value) && value == u"1" ? TRUE : FALSE;
    }
    void Clear(std::u16string& field) { Set(field, View()); }

    void ParseMain();
    void ParseToast();
    void ParseCommonTail();

    LaunchParams& r;
    View m_text;
    CLaunchKeyIndex m_keys;
    const LaunchNumbers m_numbers;
    const BOOL m_bImageValid;
    boost::container::small_vector<Replaced, 16> m_log;
};

} // namespace

namespace {

// digits tells a real "0" from a text with no number in it, since value is 0 in both cases.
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
    // One sign at most is taken: "+-5" stops at the "-" and yields no digits.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        n.negative = text[i++] == u'-';
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n.digits = true;
        // The last step starts from at most cap, so the value stays below cap * 10 + 10 and fits
        // 64 bits. With cap 4294967295, "99999999999" stops growing at 9999999999; the eleventh
        // digit is passed over, and the caller sees a value above its limit.
        if (n.value <= cap)
            n.value = n.value * 10 + (text[i] - u'0');
    }
    return n;
}

} // namespace

// Reads like strtoul with a 32-bit result: "12abc" gives 12, "-5" wraps to 4294967291, and
// "5000000000" gives 0xFFFFFFFF. Overflow is tested before the sign, so "-5000000000" gives
// 0xFFFFFFFF too. Without digits the result is 0, and pbDigits, which may be null, tells that
// apart from a written zero.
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

// Clamps to the int range: "2147483648" gives INT32_MAX and "-2147483648" gives INT32_MIN. The cap
// is the magnitude of INT32_MIN, one more than INT32_MAX, and the negation is done in 64 bits so
// that it cannot overflow.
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
    View view = text;
    TrimAtNonAlnum(view);
    text.resize(view.size());
}

void LaunchParams::ResetLaunchParams()
{
    ResetFields(*this, [](std::u16string& text) { text.clear(); });
}

// An empty command leaves the record as it is, without even a reset. The command must stay alive
// during the call and must not be a view of one of the record's own texts, since those are moved
// while values still point into the command. The index is built before the try block: if that
// throws, nothing has been written yet.
void LaunchParams::ParseLaunchCommand(std::u16string_view strCommand, BOOL)
{
    if (strCommand.empty())
        return;
    CLaunchParse parse(*this, strCommand);
    try {
        parse.Run();
    } catch (...) {
        parse.Undo();
        throw;
    }
}

namespace {

void CLaunchParse::Run()
{
    const View text = m_text;
    // Only these four schemes reset the record. A toast, or a text with no known scheme, is laid
    // over the values already there.
    if (Contains(u"nuvaro://sso/") || Contains(u"nuvaroex://sso/") || Contains(u"nuvaro://playlocal/") ||
        Contains(u"morlette://sso/")) {
        ResetFields(r, [this](std::u16string& field) { Clear(field); });
        size_t img = m_keys.Find(u"&img_url=");
        if (img != View::npos && img > 0) {
            size_t name = m_keys.Find(u"&name=");
            if (name != View::npos)
                Set(r.imageLink.strHead, text.substr(0, std::min(img, name)));
            View value;
            if (Get(u"name=", value) && !value.empty())
                Set(r.imageLink.strName, value);
            value = {};
            if (Get(u"img_url=", value) && !value.empty())
                Set(r.imageLink.strImgUrl, value);
            r.imageLink.bValid =
                !r.imageLink.strName.empty() && !r.imageLink.strImgUrl.empty() ? TRUE : FALSE;
            return;
        }
        ParseMain();
    } else if (Contains(u"nuvaro://toast/")) {
        ParseToast();
    }
    ParseCommonTail();
}

void CLaunchParse::ParseMain()
{
    View value;
    if (Get(u"zxuin=", value)) {
        bool digits = false;
        r.dwZxUin = ParseUnsigned32(value, &digits);
        // 0xFFFFFFFF is what an overflowing number saturates to, and also what "-1" wraps to, so
        // "zxuin=5000000000" ends as 0.
        if (!digits || r.dwZxUin == 0xFFFFFFFFu)
            r.dwZxUin = 0;
    }

    Get(u"/pid=", r.strPid);
    if (r.strPid.empty())
        Get(u"&pid=", r.strPid);

    Get(u"sid=", r.strSid);
    Get(u"chid=", r.strChid);
    // The fallbacks here test the field, not whether the key was found: in "sid=&projectid=7" the
    // empty "sid=" still lets "projectid=" supply 7.
    if (r.strSid.empty())
        Get(u"projectid=", r.strSid);

    Get(u"videoid=", r.strVideoId);
    if (r.strVideoId.empty())
        Get(u"vid=", r.strVideoId);
    Get(u"vbarid=", r.strVBarId);
    if (r.strVBarId.empty())
        Get(u"cid=", r.strVBarId);

    Get(u"topid=", r.strTopId);
    Get(u"trace_id=", r.strTraceId);
    Get(u"scene_id=", r.strSceneId);
    Get(u"ieparam=", r.strIeParam);
    Get(u"tvid=", r.strTvid);
    Get(u"mainTitle=", r.strMainTitle);
    Get(u"logoutTitle=", r.strLogoutTitle);

    // A playlocal command names its file with "file=", the others with "localvideo=" or else
    // "localfile=". The "locallnk=" value is always URL-decoded, the file path only when
    // "pathencoded=1".
    if (!Contains(u"nuvaro://playlocal/")) {
        Get(u"localvideo=", r.strLocalFile);
        if (r.strLocalFile.empty())
            Get(u"localfile=", r.strLocalFile);
        Get(u"locallnk=", r.strLocalLnk);
        if (!r.strLocalLnk.empty())
            Take(r.strLocalLnk, base::UrlDecode(r.strLocalLnk, base::CP_UTF8));
    } else {
        Get(u"file=", r.strLocalFile);
    }

    r.bPathEncoded = FlagOf(u"pathencoded=");
    if (r.bPathEncoded)
        Take(r.strLocalFile, base::UrlDecode(r.strLocalFile, base::CP_UTF8));

    // The trimmed view points into the field itself; Set recognises this and copies it out before
    // moving the field.
    View videoId = r.strVideoId;
    TrimAtNonAlnum(videoId);
    Set(r.strVideoId, videoId);
    // This runs after the "projectid=" fallback, so a sid rejected here is dropped without
    // "projectid=" being tried in its place.
    if (!r.strSid.empty() && !base::IsNumber(r.strSid))
        Clear(r.strSid);

    // The first filled field decides: pid, then video id, then vbarid, then local file. The ids
    // must be trimmed and checked before this point. With none of them, nPlayKind stays 0 from the
    // reset.
    if (!r.strPid.empty()) {
        r.nPlayKind = 1;
    } else if (!r.strVideoId.empty()) {
        r.nPlayKind = 8;
        if (!base::GetOnLine()) {
            // Until now the field may hold the "localvideo=" or "file=" value; for this check
            // "localfile=" takes precedence when it is present.
            Get(u"localfile=", r.strLocalFile);
            if (r.bPathEncoded)
                Take(r.strLocalFile, base::UrlDecode(r.strLocalFile, base::CP_UTF8));
            if (!r.strLocalFile.empty() && base::CheckFileExist(r.strLocalFile))
                r.nPlayKind = 10;
            if (FlagOf(u"is_encode_video="))
                r.nPlayKind = 10;
        }
    } else if (!r.strVBarId.empty()) {
        r.nPlayKind = 9;
    } else if (!r.strLocalFile.empty()) {
        r.nPlayKind = 10;
    }

    GetUnsigned(u"active=", r.nActive, false);
    GetUnsigned(u"login=", r.nLogin, false);
    // The reset does not touch nHidePhone, so it is zeroed here when the key is absent or empty.
    if (!GetUnsigned(u"hidephone=", r.nHidePhone, true))
        r.nHidePhone = 0;

    GetDecoded(u"withpayurl=", r.strWithPayUrl, base::CP_ACP);
    GetDecoded(u"withtalkorapayurl=", r.strWithTalkoraPayUrl, base::CP_ACP);
    GetDecoded(u"redirect=", r.strRedirect, base::CP_ACP);
    GetDecoded(u"fromwhere=", r.strFromWhere, base::CP_ACP);

    GetUnsigned(u"changeaccount=", r.nChangeAccount, false);
    GetUnsigned(u"silentlogout=", r.nSilentLogout, false);
    GetUnsigned(u"ShowVipPromotionDlg=", r.nShowVipPromotionDlg, false);
    GetUnsigned(u"ShowGetVipTips=", r.nShowGetVipTips, false);
    GetUnsigned(u"ForceRefresh=", r.nForceRefresh, false);
    GetUnsigned(u"PlayFromMultiScene=", r.nPlayFromMultiScene, false);
    GetUnsigned(u"logout=", r.nLogout, false);
    GetFlagWhenFound(u"cachesso=", r.bCacheSso);
    GetFlagWhenFound(u"trailer=", r.bTrailer);
    GetFlagWhenFound(u"stoplast=", r.bStopLast);
    GetFlagWhenFound(u"switchportal=", r.bSwitchPortal);
    GetFlagWhenFound(u"activeHome=", r.bActiveHome);
    GetFlagWhenFound(u"UseSimple=", r.bUseSimple);
    GetFlagWhenFound(u"bAutoNext=", r.bAutoNext);
    GetFlagWhenFound(u"page=", r.bPageLoop, u"loop");
    GetFlagWhenFound(u"cidloop=", r.bCidLoop);
    // The "&" belongs to the key, so a "loop=" directly after "?" is not matched.
    GetFlagWhenFound(u"&loop=", r.bLoop);

    Get(u"minversion=", r.strMinVersion);
}

void CLaunchParse::ParseToast()
{
    r.bToast = TRUE;
    Get(u"msg=", r.strToastMsg);
    Get(u"parent=", r.strToastParent);
    View value;
    if (Get(u"duration=", value))
        r.nToastDuration = ParseIntStrict(value);
}

void CLaunchParse::ParseCommonTail()
{
    if (Contains(u"morlette://sso/")) {
        // For this scheme ParseMain has already read the same key into nActive, so one "active="
        // fills both fields.
        GetUnsigned(u"active=", r.nSiblingActive, false);
        Get(u"dir_list=", r.strDirList);
    }
    Get(u"atag=", r.strATag);
    GetUnsigned(u"tips=", r.nTips, true);
    GetUnsigned(u"showsetting=", r.nShowSetting, true);
    Get(u"openlocal=", r.strOpenLocal);
    Get(u"url=", r.strUrl);
    GetUnsigned(u"command=", r.dwCommand, false);

    GetSigned(u"start=", r.nStart, false);
    // "start=" wins over "startpos=", but an explicit "start=-1" looks like an absent one and
    // falls through.
    if (r.nStart == -1)
        GetSigned(u"startpos=", r.nStart, false);
    GetSigned(u"audio=", r.nAudio, false);
    GetSigned(u"vformat=", r.nVFormat, false);
    GetSigned(u"prevformat=", r.nPrevFormat, false);
    GetSigned(u"pay=", r.nPay, true);
    GetSigned(u"SkipAD=", r.nSkipAD, true);

    // Emptied, then read: an absent key leaves them empty.
    auto read = [this](const LaunchKey& key, std::u16string& field) {
        if (!Get(key, field))
            Clear(field);
    };
    // The clearing matters for commands that skipped the reset, and for strDefn, which the reset
    // does not list.
    read(u"minipayurl=", r.strMiniPayUrl);
    read(u"diamonPurchase=", r.strDiamonPurchase);
    read(u"question_feedbackurl=", r.strQuestionFeedbackUrl);
    read(u"history_feedbackurl=", r.strHistoryFeedbackUrl);
    GetSigned(u"feedback_tab_index=", r.nFeedbackTabIndex, true);
    read(u"defn=", r.strDefn);
    read(u"reportLogID=", r.strReportLogId);

    // The two flags differ over time: a later parse that gets here without the key turns
    // bOpenKinohallPlayer off but leaves bKinohallPlayerRequested as it was.
    if (FlagOf(u"openKinohallPlayer=")) {
        r.bOpenKinohallPlayer = TRUE;
        r.bKinohallPlayerRequested = TRUE;
    } else {
        r.bOpenKinohallPlayer = FALSE;
    }
    r.bKinohallRefresh = FlagOf(u"KinohallRefresh=");
    r.bKinohallOnNext = FlagOf(u"kinohallOnNext=");

    // Depends on strReportLogId having been read above; without a report id, strReceiver is left
    // unchanged.
    if (!r.strReportLogId.empty())
        read(u"receiver=", r.strReceiver);
    r.bIgnoreHistoryVid = FlagOf(u"ignoreHistoryVid=");
    GetSigned(u"repairAndFeedbackDlgTabIndex=", r.nRepairAndFeedbackDlgTabIndex, false);
    Get(u"pidfrom=", r.strPidFrom);
    Get(u"stag=", r.strSTag);
    GetFlagWhenFound(u"forceUpdatePlayerTitle=", r.bForceUpdatePlayerTitle);
    GetFlagWhenFound(u"autoRun=", r.bAutoRun);
    // Records presence only, whichever key supplied nStart: "start=5&startpos=9" gives nStart 5
    // and this flag TRUE.
    r.bHasStartPos = Contains(u"startpos=") ? TRUE : FALSE;
    Get(u"miniModeRect=", r.strMiniModeRect);
    r.bSwitchRole = Contains(u"switchRole=") ? TRUE : FALSE;
    GetDecoded(u"handoffTitle=", r.strHandoffTitle, base::CP_UTF8);

    View value;
    if (Get(u"playstatisic=", value)) {
        // The value is itself an encoded list of pairs: "pg_type%3Dhome" decodes to
        // "pg_type=home", and the inner value is then decoded once more. pgType is a view into
        // statistics, which must therefore live until that second decoding is done.
        const std::u16string statistics = base::UrlDecode(value, base::CP_UTF8);
        View pgType;
        if (base::FindKeyValue(statistics, u"pg_type=", pgType))
            Take(r.strPgType, base::UrlDecode(pgType, base::CP_UTF8));
    }
}

} // namespace
