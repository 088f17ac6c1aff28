/*
 * Turns a page's JSON parameter text into typed arguments and host command URLs. ParseParams
 * records whether there was text and whether it parsed, and the other readers check that status
 * before they touch the root. Most members go through MemberText, which converts what JsonCpp can
 * convert and throws on the rest; account switching instead ignores members of the wrong type.
 * Game arguments are filled in two steps, first the operation and then, where needed, the record.
 */
#include "web/WebHandlerArgs.h"

#include "com/Bstr.h"
#include "core/JsonText.h"
#include "core/Utf.h"
#include "module/HostCommandUrl.h"

#include <algorithm>

namespace webargs {
namespace {

// Members of switchAccount are taken only when present, non-empty and of their type.
bool HasTyped(const Json::Value& root, const char* pszKey, bool (Json::Value::*isType)() const)
{
    // The type test comes before any conversion, so "silent":"1" or a number too large for an int
    // falls back to the default instead of throwing.
    if (!root.isMember(pszKey))
        return false;
    const Json::Value& v = root[pszKey];
    return !v.empty() && (v.*isType)();
}

// Changes only A to Z and does not depend on the locale, so "Refresh" becomes "refresh" on every
// system.
void LowerAscii(std::u16string& text)
{
    for (auto& c : text)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
}

} // namespace

// A null pointer is told apart from an empty text, which still goes to the parser. The explicit
// length means the text needs no terminator.
ParsedParams ParseParams(const char16_t* pszText, size_t cchText, const char16_t* pszFunction)
{
    ParsedParams result;
    if (!pszText) {
        result.status = ParamStatus::NullText;
        return result;
    }
    const std::string strUtf8 = core::ToUtf8(std::u16string_view(pszText, cchText));
    result.status = core::ParseJsonText(strUtf8, &result.root, u"NuvaroMainModule.dll", pszFunction)
                        ? ParamStatus::Parsed
                        : ParamStatus::NotJson;
    return result;
}

ParsedParams ParseParams(BSTR bstrParams, const char16_t* pszFunction)
{
    // SysStringLen gives 0 for a null BSTR, so null needs no test here and comes back as NullText.
    return ParseParams(bstrParams, SysStringLen(bstrParams), pszFunction);
}

std::u16string MemberText(const Json::Value& root, const char* pszKey)
{
    // The const lookup adds no member and yields null for a missing one, which converts to an
    // empty string. The number 12 becomes "12", while an array or object throws.
    return core::FromUtf8(root[pszKey].asString());
}

// Unparsed parameters still give a usable command, only with an empty parent.
std::u16string LoginCommand(const ParsedParams& params, bool bLogout)
{
    std::u16string strParent;
    if (params.status == ParamStatus::Parsed)
        strParent = MemberText(params.root, "parent");
    return bLogout ? HostCommandUrl(u"nuvaro://sso/logout=1&parent={}", strParent)
                   : HostCommandUrl(u"nuvaro://sso/login=1&parent={}", strParent);
}

std::u16string SwitchAccountCommand(const ParsedParams& params)
{
    std::u16string strParent;
    LONG lSilent = 0, lHidePhone = 0;
    if (params.status == ParamStatus::Parsed) {
        const Json::Value& root = params.root;
        if (HasTyped(root, "parent", &Json::Value::isString))
            strParent = core::FromUtf8(root["parent"].asString());
        if (HasTyped(root, "silent", &Json::Value::isInt))
            lSilent = root["silent"].asInt();
        if (HasTyped(root, "hidephone", &Json::Value::isInt))
            lHidePhone = root["hidephone"].asInt();
    }
    return HostCommandUrl(u"nuvaro://sso/changeaccount=1&parent={}&silentlogout={}&hidephone={}", strParent,
                          lSilent, lHidePhone);
}

std::u16string VipPurchaseCommand(std::u16string strPageUrl)
{
    return HostCommandUrl(u"nuvaro://sso/minipayurl={}", strPageUrl);
}

std::u16string PlayCommand(const ParsedParams& params)
{
    if (params.status != ParamStatus::Parsed)
        return {};
    const Json::Value& root = params.root;
    // "expansion" is the page's own list of key=value pairs that opens the
    // command; it is passed as given. Every single value is encoded.
    const std::u16string strExpansion = MemberText(root, "expansion");
    const std::u16string strLid = MemberText(root, "lid");
    const std::u16string strCid = MemberText(root, "cid");
    const std::u16string strVid = MemberText(root, "vid");
    // Read before the branches, so a value that cannot convert throws even for a stream or portal
    // that has no use for it. Missing counts as 0.
    const LONG lStart = root["startTime"].asInt();
    if (!strCid.empty() || !strVid.empty()) {
        // A negative start means the beginning, not a huge unsigned offset.
        std::u16string strCommand = HostCommandUrl(
            u"nuvaro://sso/{}&start={}", HostCommandVerbatim{strExpansion}, std::max<LONG>(lStart, 0));
        if (!strLid.empty())
            strCommand += HostCommandUrl(u"&lid={}", strLid);
        if (!strCid.empty())
            strCommand += HostCommandUrl(u"&cid={}", strCid);
        if (!strVid.empty())
            strCommand += HostCommandUrl(u"&vid={}", strVid);
        return strCommand;
    }
    const std::u16string strPid = MemberText(root, "pid");
    const std::u16string strMid = MemberText(root, "mid");
    const std::u16string strStreamId = MemberText(root, "streamid");
    const std::u16string strDefn = MemberText(root, "defn");
    // A pid or mid alone is not enough to play: without a stream id only the source URL counts.
    if (strStreamId.empty()) {
        const std::u16string strSourceUrl = MemberText(root, "sourceUrl");
        if (strSourceUrl.empty())
            return {};
        return HostCommandUrl(u"nuvaroex://openportal/{}&portalurl={}", HostCommandVerbatim{strExpansion},
                              strSourceUrl);
    }
    return HostCommandUrl(u"nuvaro://sso/{}&pid={}&mid={}&sid={}&defn={}", HostCommandVerbatim{strExpansion},
                          strPid, strMid, strStreamId, strDefn);
}

// Unlike PlayCommand, parsed parameters without a keyword still give a command, with empty values.
std::u16string SearchCommand(const ParsedParams& params)
{
    if (params.status != ParamStatus::Parsed)
        return {};
    const std::u16string strKeyword = MemberText(params.root, "keyword");
    const std::u16string strQs = MemberText(params.root, "qs");
    return HostCommandUrl(u"nuvaro://openSearchPage/keyword={}&qs={}", strKeyword, strQs);
}

bool AdSwitchDevice(const ParsedParams& params)
{
    // The status is tested first, so the root is read only after a good parse. A non-zero number
    // counts as true.
    return params.status == ParamStatus::Parsed && params.root["device"].asBool();
}

// {"oper":"Download","gametype":0,"gameId":7} gives "download", 3 and "7". The record's members
// keep their defaults until ReadGameRecordArgs fills them.
GameOperArgs ReadGameOperArgs(const ParsedParams& params)
{
    GameOperArgs args;
    if (params.status != ParamStatus::Parsed)
        return args;
    const Json::Value& root = params.root;
    args.strOper = MemberText(root, "oper");
    LowerAscii(args.strOper);
    args.lGameType = root["gametype"].asInt();
    if (args.lGameType == 0)
        args.lGameType = 3;
    args.strGameId = MemberText(root, "gameId");
    return args;
}

// Adds to arguments already read and leaves the operation, game type and game id as they are.
// JsonCpp matches names by exact case, so the small k in "ExistRootkey" and "OpenRootkey" matters.
void ReadGameRecordArgs(const ParsedParams& params, bool bWithSource, GameOperArgs& args)
{
    if (params.status != ParamStatus::Parsed)
        return;
    const Json::Value& root = params.root;
    args.strUrl = MemberText(root, "url");
    args.strGameName = MemberText(root, "gameName");
    args.strGamePic = MemberText(root, "gamePic");
    args.strMd5 = MemberText(root, "md5");
    args.strExistRootKey = MemberText(root, "ExistRootkey");
    args.strExistSubKey = MemberText(root, "ExistSubKey");
    args.strExistKeyName = MemberText(root, "ExistKeyName");
    args.strOpenRootKey = MemberText(root, "OpenRootkey");
    args.strOpenSubKey = MemberText(root, "OpenSubKey");
    args.strOpenKeyName = MemberText(root, "OpenKeyName");
    args.strOpenAppendPath = MemberText(root, "OpenAppendPath");
    args.strGamePackageName = MemberText(root, "gamePackageName");
    args.strExt1 = MemberText(root, "Ext1");
    args.strExt2 = MemberText(root, "Ext2");
    args.strExt3 = MemberText(root, "Ext3");
    // Without the source flag the member is not read at all, so a gamesrc of the wrong type cannot
    // throw.
    args.lGameSrc = bWithSource ? root["gamesrc"].asInt() : 0;
}

LONG ReadRemoveTask(const ParsedParams& params)
{
    return params.status == ParamStatus::Parsed ? params.root["removeTask"].asInt() : 0;
}

std::u16string GameDownloadListCommand(const GameOperArgs& args)
{
    // The name comes from ReadGameRecordArgs; after ReadGameOperArgs alone it is still empty.
    return HostCommandUrl(u"nuvaro://GameDownloadList/gamename={}", args.strGameName);
}

} // namespace webargs
