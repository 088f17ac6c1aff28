// CLanguageInfoHelper: the spoken-language versions of the current video, as
// the host publishes them in the common information "player_language" (JSON),
// and the one process-wide list of them that the settings panel reads.
// UI thread only; the list is empty at load and dies with the module.
#pragma once

#include "com/Bstr.h"

#include <vector>

// One version: every field may be absent (null); comparisons take absent as empty.
struct LanguageInfo
{
    CComBSTR bstrName;
    CComBSTR bstrCid;
    CComBSTR bstrVid;
};

class CLanguageInfoHelper
{
public:
    // The versions of a "player_language" text, in array order; empty for an empty or bad text.
    static std::vector<LanguageInfo> ParseLanguageInfo(const std::u16string& strText);
    // Replaces the list with the versions of the text.
    static void UpdateLanguageInfo(const std::u16string& strText);
    static std::vector<LanguageInfo> GetLanguageInfoList();
    // The first version that matches by cid (an entry without vid) or by vid; three absent fields when none.
    static LanguageInfo FindLanguageInfo(BSTR bstrCid, BSTR bstrVid);
    static void ClearLanguageInfo();
};
