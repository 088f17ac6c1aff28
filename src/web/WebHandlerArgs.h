// The page's side of the web handlers: reading their parameter text (JSON from
// a page) and building the host URL commands from it. Pure functions with no
// host calls, so that they can be tested and fuzzed on their own. Reads of a
// member of the wrong JSON type throw Json::Exception, as JsonCpp does; the
// dispatcher answers those. Any thread.
#pragma once

#include "com/Types.h"

#include <json/json.h>

#include <string>
#include <string_view>

namespace webargs {

enum class ParamStatus
{
    Parsed,
    NullText, // the page passed no parameter text at all
    NotJson,  // includes texts too large or too deeply nested to read
};

struct ParsedParams
{
    ParamStatus status = ParamStatus::NotJson;
    Json::Value root;
};

// UTF-16 to UTF-8, then the project's JSON reading (core::ParseJsonText), which
// traces a refused text under the handler's function name.
ParsedParams ParseParams(const char16_t* pszText, size_t cchText, const char16_t* pszFunction);
ParsedParams ParseParams(BSTR bstrParams, const char16_t* pszFunction);

// A member "as text": JsonCpp's string conversion, UTF-8 to UTF-16; empty when
// the member is missing or null.
std::u16string MemberText(const Json::Value& root, const char* pszKey);

// "nuvaro://sso/login=1&parent=..." (or logout); an empty parent unless parsed.
std::u16string LoginCommand(const ParsedParams& params, bool bLogout);
std::u16string SwitchAccountCommand(const ParsedParams& params);
std::u16string VipPurchaseCommand(std::u16string strPageUrl);
// The play command of parsed parameters; empty when there is nothing to play.
std::u16string PlayCommand(const ParsedParams& params);
// The search page command of parsed parameters.
std::u16string SearchCommand(const ParsedParams& params);
// "device" as a boolean, false when missing.
bool AdSwitchDevice(const ParsedParams& params);

// What "gameOper" reads from its parameters. Each operation reads only its
// own members, so a stray member of another type does not fail it.
struct GameOperArgs
{
    std::u16string strOper; // lower-cased
    LONG lGameType = 3;     // 0 or missing becomes 3
    std::u16string strGameId;
    // The task record's members (download and refresh).
    LONG lGameSrc = 0;
    std::u16string strUrl, strGameName, strGamePic, strMd5;
    std::u16string strExistRootKey, strExistSubKey, strExistKeyName;
    std::u16string strOpenRootKey, strOpenSubKey, strOpenKeyName, strOpenAppendPath;
    std::u16string strGamePackageName, strExt1, strExt2, strExt3;
};
// "oper", "gametype" and "gameId".
GameOperArgs ReadGameOperArgs(const ParsedParams& params);
// The record's texts, and "gamesrc" when bWithSource.
void ReadGameRecordArgs(const ParsedParams& params, bool bWithSource, GameOperArgs& args);
LONG ReadRemoveTask(const ParsedParams& params);
// "nuvaro://GameDownloadList/gamename=..." for the game's name.
std::u16string GameDownloadListCommand(const GameOperArgs& args);

} // namespace webargs
