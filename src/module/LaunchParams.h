// LaunchParams: the typed record of a host URL command (or of a launch command
// line that holds one), filled by ParseLaunchCommand. A plain value; callers
// build a fresh record for every parse. Any thread, no shared state.
#pragma once

#include "com/Types.h"

#include <string>
#include <string_view>

struct ImageLinkParams
{
    BOOL bValid = FALSE;
    std::u16string strHead;
    std::u16string strName;
    std::u16string strImgUrl;
};

// The record's numbers and flags, in one piece: a parse that fails puts them back at once.
struct LaunchNumbers
{
    DWORD dwZxUin = 0;
    int nAudio = -1;
    int nVFormat = 0;
    int nPrevFormat = 0;
    int nPlayKind = 0; // 1 programme id, 8 video id, 9 vbar id, 10 local file
    UINT nActive = 0;
    UINT nSiblingActive = 0;
    UINT nHidePhone = 0;
    UINT nLogin = 0;
    UINT nSilentLogout = 0;
    UINT nChangeAccount = 0;
    UINT nLogout = 0;
    UINT nShowGetVipTips = 0;
    UINT nShowVipPromotionDlg = 0;
    UINT nTips = 1;
    UINT nShowSetting = 0xFFFFFFFFu;
    DWORD dwCommand = 0;
    int nStart = -1;
    int nPay = 0;
    int nSkipAD = 0;
    BOOL bCacheSso = FALSE;
    BOOL bTrailer = FALSE;
    BOOL bStopLast = FALSE;
    BOOL bSwitchPortal = FALSE;
    BOOL bActiveHome = TRUE;
    BOOL bUseSimple = FALSE;
    BOOL bAutoNext = FALSE;
    BOOL bPageLoop = FALSE;
    BOOL bCidLoop = FALSE;
    BOOL bLoop = FALSE;
    BOOL bOpenKinohallPlayer = FALSE;
    BOOL bKinohallOnNext = FALSE;
    BOOL bKinohallRefresh = FALSE;
    BOOL bPathEncoded = FALSE;
    BOOL bAutoRun = FALSE;
    UINT nForceRefresh = 0;
    UINT nPlayFromMultiScene = 0;
    BOOL bKinohallPlayerRequested = FALSE;
    int nFeedbackTabIndex = 0;
    int nRepairAndFeedbackDlgTabIndex = 0;
    BOOL bIgnoreHistoryVid = FALSE;
    BOOL bForceUpdatePlayerTitle = FALSE;
    BOOL bHasStartPos = FALSE;
    BOOL bSwitchRole = FALSE;
    BOOL bToast = FALSE;
    int nToastDuration = 5;
};

struct LaunchParams : LaunchNumbers
{
    // The members start at the values ResetLaunchParams gives (and every text empty).
    LaunchParams() = default;

    // Puts the per-command fields back to their initial values; the others keep theirs.
    void ResetLaunchParams();
    // Fills the record from the command text, read where it lies. The flag has no
    // effect on parsing. Either every field the command sets is written or,
    // should memory run out, none is.
    void ParseLaunchCommand(std::u16string_view strCommand, BOOL bFlag);

    const std::u16string& GetVideoId() const { return strVideoId; }
    const std::u16string& GetVBarId() const { return strVBarId; }
    const std::u16string& GetTraceId() const { return strTraceId; }
    const std::u16string& GetSceneId() const { return strSceneId; }
    int GetPlayKind() const { return nPlayKind; }

    std::u16string strPid;
    std::u16string strSid;
    std::u16string strChid;
    std::u16string strTvid;
    std::u16string strLocalFile;
    std::u16string strLocalLnk;
    std::u16string strMinVersion;
    std::u16string strVideoId;
    std::u16string strVBarId;
    std::u16string strTopId;
    std::u16string strTraceId;
    std::u16string strSceneId;
    std::u16string strMainTitle;
    std::u16string strIeParam;
    std::u16string strOpenLocal;
    std::u16string strDefn;
    std::u16string strMiniPayUrl;
    ImageLinkParams imageLink;
    std::u16string strWithPayUrl;
    std::u16string strWithTalkoraPayUrl;
    std::u16string strATag;
    std::u16string strReportLogId;
    std::u16string strLogoutTitle;
    std::u16string strReceiver;
    std::u16string strQuestionFeedbackUrl;
    std::u16string strHistoryFeedbackUrl;
    std::u16string strPidFrom;
    std::u16string strSTag;
    std::u16string strRedirect;
    std::u16string strFromWhere;
    std::u16string strUrl;
    std::u16string strMiniModeRect;
    std::u16string strDiamonPurchase;
    std::u16string strToastMsg;
    std::u16string strToastParent;
    std::u16string strHandoffTitle;
    std::u16string strPgType;
    std::u16string strDirList;
};

// Decimal conversions with the 32-bit C runtime's rules: leading blanks and a
// sign are accepted, digits are read as far as they go, no digit gives 0.
// The unsigned form gives all ones on overflow (and wraps a negative value);
// the signed form clamps to the 32-bit range. *pbDigits tells whether a digit was read.
DWORD ParseUnsigned32(std::u16string_view text, bool* pbDigits = nullptr);
int ParseSigned32(std::u16string_view text, bool* pbDigits = nullptr);

// Cuts the text at its first character outside a-z, A-Z and 0-9.
void TrimAtNonAlnum(std::u16string& text);
