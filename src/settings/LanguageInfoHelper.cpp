/*
 * Turns JSON text into language versions and keeps the latest set in one list behind the static
 * methods. An update replaces the whole list, and readers get their results by value, so a later
 * update or clear does not pull entries from under them. Parse failures are traced and give an
 * empty result rather than an error.
 */
#include "settings/LanguageInfoHelper.h"

#include "com/Variant.h"
#include "core/JsonText.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "module/Trace.h"

#include <memory>
#include <string_view>

constexpr TraceFile Trace{u"LanguageInfoHelper.cpp"};

namespace {

std::vector<LanguageInfo>& LanguageList()
{
    static std::vector<LanguageInfo> list;
    return list;
}

// Absent when the member is missing, null or not a string.
CComBSTR StringMember(const Json::Value& item, const char* name)
{
    const Json::Value* v = item.find(name, name + std::char_traits<char>::length(name));
    if (!v || !v->isString())
        return CComBSTR();
    return CComBSTR(core::FromUtf8(v->asString()));
}

bool SameText(BSTR a, BSTR b)
{
    // Null and zero-length count as the same text and are settled before the comparison call: null
    // against an empty string is equal, an empty string against "a" is not.
    const bool emptyA = !a || SysStringLen(a) == 0;
    const bool emptyB = !b || SysStringLen(b) == 0;
    if (emptyA || emptyB)
        return emptyA == emptyB;
    return VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

bool IsEmpty(BSTR b)
{
    return !b || SysStringLen(b) == 0;
}

} // namespace

std::vector<LanguageInfo> CLanguageInfoHelper::ParseLanguageInfo(const std::u16string& strText)
{
    Trace(1, u"CLanguageInfoHelper::ParseLanguageInfo",
          logwriter::FormatPrintf(u"[CLanguageInfoHelper::ParseLanguageInfo]%s", strText.c_str()));
    std::vector<LanguageInfo> result;
    const std::string utf8 = core::ToUtf8(strText);
    Json::Value root;
    if (!core::ParseJsonText(utf8, &root, u"Kinohall.dll", u"CLanguageInfoHelper::ParseLanguageInfo")) {
        Trace(3, u"CLanguageInfoHelper::ParseLanguageInfo",
              u"[error][CLanguageInfoHelper::ParseLanguageInfo]parse");
        return result;
    }
    constexpr std::string_view kLanguages = "languages";
    // The library's find accepts only an object or null value, so a root such as [] has to be
    // turned away first.
    const Json::Value* languages =
        root.isObject() ? root.find(kLanguages.data(), kLanguages.data() + kLanguages.size()) : nullptr;
    if (!languages || !languages->isArray()) {
        Trace(3, u"CLanguageInfoHelper::ParseLanguageInfo",
              u"[error][CLanguageInfoHelper::ParseLanguageInfo]No array");
        return result;
    }
    for (const Json::Value& item : *languages) {
        // An element that is no object carries no version.
        if (!item.isObject())
            continue;
        // An object with none of the three members is still added, with all its fields absent.
        result.push_back({StringMember(item, "name"), StringMember(item, "cid"), StringMember(item, "vid")});
    }
    return result;
}

void CLanguageInfoHelper::UpdateLanguageInfo(const std::u16string& strText)
{
    // Nothing of the old list survives: a text that cannot be parsed leaves the list empty.
    LanguageList() = ParseLanguageInfo(strText);
}

std::vector<LanguageInfo> CLanguageInfoHelper::GetLanguageInfoList()
{
    return LanguageList();
}

LanguageInfo CLanguageInfoHelper::FindLanguageInfo(BSTR bstrCid, BSTR bstrVid)
{
    for (const LanguageInfo& info : LanguageList()) {
        // The cid decides only for an entry without a vid. An entry with cid "c1" and vid "v1" is
        // found by "v1", but not by "c1" alone.
        const bool byCid = info.bstrCid.m_str && IsEmpty(info.bstrVid) && SameText(info.bstrCid, bstrCid);
        if (byCid || SameText(info.bstrVid, bstrVid))
            return info;
    }
    return LanguageInfo();
}

void CLanguageInfoHelper::ClearLanguageInfo()
{
    LanguageList().clear();
}
