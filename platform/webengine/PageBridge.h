// The page side of the bridge: the script injected before any page script, the
// messages a page call carries through prompt() and the result sent back. Pure
// functions, so that bad input is tested without a browser.
//
// The page object is window.external in both kinds: with the registered names
// only (Legacy), or a proxy on which any name can be called (Webview; "then"
// and "toJSON" excepted so that awaiting or serialising it makes no call).
#pragma once

#include "kp/KPPageEngine.h"

#include <string>
#include <string_view>
#include <vector>

namespace webengine {

struct BridgeLimits
{
    size_t maxArgs = 64;
    size_t maxNameChars = 256;
    size_t maxPayloadBytes = size_t(4) << 20; // the JSON of one call, as the engine receives it
    size_t maxPageChars = size_t(1) << 20;    // the script refuses longer calls before sending them
    size_t maxResultBytes = size_t(16) << 20;
};

struct BridgeCall
{
    std::u16string name;
    std::vector<kp::web::PageValue> args;
};

// Each document the script runs in makes its own marker (markerPrefix and a
// random token: the prompt message of its bridge calls) and tells the host
// through binding, the Runtime binding the script hides and uses for its
// notices ({"k":"bridge","m":token}, context menu, title). A non-empty token is
// used as it is and not told: for a document whose marker the host already has.
std::string MakeBridgeScript(kp::web::BridgeKind kind, const std::vector<std::u16string>& names,
                             const std::string& markerPrefix, const std::string& binding,
                             const BridgeLimits& limits, const std::string& token = {});

// False with the reason for anything but a well-formed call within the limits.
bool ParseBridgeCall(std::string_view payload, const BridgeLimits& limits, BridgeCall* call,
                     std::string* refusal);

// The prompt answer for a result: "" for Undefined, else the typed JSON the script decodes.
std::string EncodeBridgeResult(const kp::web::PageValue& value);

// A JavaScript string literal (JSON-quoted, UTF-8) for host-to-page arguments.
std::string QuoteForScript(std::u16string_view text);

// A dotted script name (Nuvaro_OnObserve, app.events.notify): what CallFunction may call.
bool IsScriptName(std::u16string_view name);

} // namespace webengine
