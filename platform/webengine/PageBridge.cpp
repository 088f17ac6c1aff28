/*
 * Builds the script that gives a page its window.external, and translates the calls that script
 * makes. A call's arguments are encoded in the page as tagged pairs and sent as the text of a
 * prompt; ParseBridgeCall checks that text and turns it into PageValues, and EncodeBridgeResult
 * writes the answer that the script's decode reads back. The tags are u, z, s, b, i, d and x, so
 * encode and ParseValue must change together, as must EncodeBridgeResult and decode.
 * QuoteForScript and IsScriptName stand apart: one makes a script string literal of a text, the
 * other checks a dotted name.
 */
#include "webengine/PageBridge.h"

#include "core/Utf.h"

#include <json/json.h>

#include <cmath>
#include <limits>
#include <memory>

namespace webengine {

using kp::web::PageValue;

namespace {

Json::StreamWriterBuilder& Writer()
{
    // Made on first use and never freed, so it can still be used while other statics are destroyed
    // at exit. The settings give one line of JSON with non-ASCII text left as UTF-8 bytes, which
    // QuoteForScript relies on when it looks for separators.
    static Json::StreamWriterBuilder* builder = [] {
        auto* b = new Json::StreamWriterBuilder;
        (*b)["indentation"] = "";
        (*b)["emitUTF8"] = true;
        return b;
    }();
    return *builder;
}

std::string ToJson(const Json::Value& value)
{
    return Json::writeString(Writer(), value);
}

// The script; %NAME% fields are filled with JSON values. Everything it calls is
// taken while it runs, before any page script: a page that later replaces
// prompt, JSON, Function.prototype.call, a prototype's toJSON or window.external
// changes nothing the bridge sends, and never sees its frame's marker. The
// payloads are written by hand from primitive values, so no page code runs
// while they are made.
constexpr const char* kScript = R"JS((function () {
  'use strict';
  var PREFIX = %PREFIX%, TOKEN = %TOKEN%, BINDING = %BINDING%, KIND = %KIND%, NAMES = %NAMES%,
      MAXCHARS = %MAXCHARS%;
  var win = window, realPrompt = win.prompt, quote = JSON.stringify, parse = JSON.parse;
  var toNumber = Number, toText = String, finite = isFinite, ErrorType = Error, ProxyType = Proxy;
  var create = Object.create, defineProperty = Object.defineProperty, ElementType = Element;
  var sliceText = Function.prototype.call.bind(String.prototype.slice);
  var notify = win[BINDING];
  try { delete win[BINDING]; } catch (e) {}
  if (typeof notify !== 'function') notify = null;
  // This document's own marker, told to the host once through the hidden binding.
  if (!TOKEN) {
    var words = new Uint32Array(4);
    crypto.getRandomValues(words);
    for (var w = 0; w < 4; w++) TOKEN += (0x100000000 + words[w]).toString(16).slice(1);
    if (notify) notify('{"k":"bridge","m":' + quote(TOKEN) + '}');
  }
  var MARK = PREFIX + TOKEN;
  function encode(v) {
    if (v === undefined) return '["u"]';
    if (v === null) return '["z"]';
    switch (typeof v) {
      case 'string': return '["s",' + quote(v) + ']';
      case 'boolean': return v ? '["b",true]' : '["b",false]';
      case 'number':
        if ((v | 0) === v && !(v === 0 && 1 / v < 0)) return '["i",' + v + ']';
        return finite(v) ? '["d",' + v + ']' : '["d",' + quote(toText(v)) + ']';
      default: return '["x",' + quote(typeof v) + ']';
    }
  }
  function decode(name, r) {
    if (r === null || r === undefined) throw new ErrorType('The host refused the page call ' + name + '.');
    if (r === '') return undefined;
    var v = parse(r);
    switch (v[0]) {
      case 'z': return null;
      case 'd': return typeof v[1] === 'string' ? toNumber(v[1]) : v[1];
      default: return v[1];
    }
  }
  function call(name, args) {
    var list = '';
    var count = args.length;
    for (var i = 0; i < count; i++) list += (i ? ',' : '') + encode(args[i]);
    var text = '{"n":' + quote(name) + ',"a":[' + list + ']}';
    if (text.length > MAXCHARS) text = '{"n":' + quote(sliceText(name, 0, 256)) + ',"over":' + text.length + '}';
    return decode(name, realPrompt(MARK, text));
  }
  var external;
  if (KIND === 'legacy') {
    external = {};
    NAMES.forEach(function (n) { external[n] = function () { return call(n, arguments); }; });
  } else {
    var traps = create(null);
    traps.get = function (t, n) {
      if (typeof n !== 'string' || n === 'then' || n === 'toJSON') return undefined;
      return function () { return call(n, arguments); };
    };
    external = new ProxyType({}, traps);
  }
  try {
    defineProperty(win, 'external', {value: external, configurable: true, enumerable: false, writable: false});
  } catch (e) {}
  if (notify) {
    var closest = Function.prototype.call.bind(Element.prototype.closest);
    document.addEventListener('contextmenu', function (e) {
      var t = e.target, link = t instanceof ElementType ? closest(t, 'a[href]') : null;
      notify('{"k":"menu","x":' + quote(toNumber(e.clientX)) + ',"y":' + quote(toNumber(e.clientY)) +
             ',"tag":' + quote(t && typeof t.tagName === 'string' ? t.tagName : '') +
             ',"href":' + quote(link && typeof link.href === 'string' ? link.href : '') + '}');
    }, true);
    if (KIND !== 'legacy' && win === win.top) {
      // The view belongs to its host: the page's own close asks it, and the page stays until it acts.
      try { win.close = function () { notify('{"k":"close"}'); }; } catch (e) {}
    }
    if (win === win.top) {
      // The engine reports a title only with a navigation; a page may change it at any time.
      var lastTitle = null;
      var sendTitle = function () {
        var t = document.title;
        if (typeof t === 'string' && t !== lastTitle) { lastTitle = t; notify('{"k":"title","t":' + quote(t) + '}'); }
      };
      new MutationObserver(sendTitle).observe(document, {subtree: true, childList: true, characterData: true});
    }
  }
})();
)JS";

// Replaces only the first match, which is enough because each field stands once in the script. A
// field that is not found leaves the text unchanged.
void Fill(std::string& text, const std::string& field, const std::string& value)
{
    auto at = text.find(field);
    if (at != std::string::npos)
        text.replace(at, field.size(), value);
}

// Reads one tagged pair: 3 arrives as ["i",3], 2.5 as ["d",2.5], and null as ["z"]. The value's
// JSON type must fit its tag, so ["i","3"] is refused as malformed. On false, why is set and out
// may be partly filled, so the caller must drop it.
bool ParseValue(const Json::Value& item, PageValue* out, std::string* why)
{
    if (!item.isArray() || item.size() < 1 || !item[0].isString()) {
        *why = "an argument is not a typed value";
        return false;
    }
    const std::string type = item[0].asString();
    // The u and z tags come without a second element; the shared null stands in for it, and a tag
    // that needs a value then fails its type test.
    const Json::Value& v = item.size() > 1 ? item[1] : Json::Value::nullSingleton();
    if (type == "u") {
        out->type = PageValue::Type::Undefined;
    } else if (type == "z") {
        out->type = PageValue::Type::Null;
    } else if (type == "s" && v.isString()) {
        out->type = PageValue::Type::Text;
        const char* begin = nullptr;
        const char* end = nullptr;
        // Taking both ends keeps a text with a zero character inside whole, where a plain C string
        // would stop at it.
        v.getString(&begin, &end);
        out->text = core::FromUtf8(std::string_view(begin, size_t(end - begin)));
    } else if (type == "b" && v.isBool()) {
        out->type = PageValue::Type::Bool;
        out->b = v.asBool();
    } else if (type == "i" && v.isInt() && v.isIntegral()) {
        // The script uses this tag only for whole numbers that fit 32 bits; 3000000000 comes as d
        // and is read as a double.
        out->type = PageValue::Type::Int;
        out->i = v.asInt();
    } else if (type == "d" && v.isNumeric()) {
        out->type = PageValue::Type::Number;
        out->d = v.asDouble();
    } else if (type == "d" && v.isString()) {
        // JSON has no form for these three values, so the script sends their names as text, and
        // any other text under d is refused.
        const std::string s = v.asString();
        out->type = PageValue::Type::Number;
        if (s == "NaN")
            out->d = std::numeric_limits<double>::quiet_NaN();
        else if (s == "Infinity")
            out->d = std::numeric_limits<double>::infinity();
        else if (s == "-Infinity")
            out->d = -std::numeric_limits<double>::infinity();
        else {
            *why = "a number argument is malformed";
            return false;
        }
    } else if (type == "x") {
        *why = "an argument of type " + (v.isString() ? v.asString().substr(0, 32) : std::string("?")) +
               " cannot cross the bridge (text, numbers, booleans, null and undefined can)";
        return false;
    } else {
        *why = "an argument is malformed";
        return false;
    }
    return true;
}

} // namespace

// Fills the script for one kind of bridge. Each value goes in as JSON, which is also a valid
// script literal, so quotes and backslashes in it cannot end the string early. With an empty token
// the script makes its own marker, four random words of 8 hex digits each, 32 in all, and reports
// it through the binding. The names matter only to the legacy kind, which gets one function per
// name; the other kind answers to nearly any name through a proxy.
std::string MakeBridgeScript(kp::web::BridgeKind kind, const std::vector<std::u16string>& names,
                             const std::string& markerPrefix, const std::string& binding,
                             const BridgeLimits& limits, const std::string& token)
{
    Json::Value list(Json::arrayValue);
    for (auto& n : names)
        list.append(core::ToUtf8(n));
    std::string script = kScript;
    Fill(script, "%PREFIX%", ToJson(markerPrefix));
    Fill(script, "%TOKEN%", ToJson(token));
    Fill(script, "%BINDING%", ToJson(binding));
    // These are script literals already, quotes included, so they skip ToJson.
    Fill(script, "%KIND%", kind == kp::web::BridgeKind::Legacy ? "'legacy'" : "'webview'");
    Fill(script, "%NAMES%", ToJson(list));
    Fill(script, "%MAXCHARS%", std::to_string(limits.maxPageChars));
    return script;
}

// Checks run from cheap to costly: size before parsing, argument count before the arguments are
// read. False comes with a reason for the caller, who may pass null for either output. The text
// comes from the page, so nothing about its form is assumed.
bool ParseBridgeCall(std::string_view payload, const BridgeLimits& limits, BridgeCall* call,
                     std::string* refusal)
{
    auto refuse = [&](std::string why) {
        if (refusal)
            *refusal = std::move(why);
        return false;
    };
    // Counted in UTF-8 bytes, while the script's own limit counts UTF-16 units; a text within the
    // one can still be over the other.
    if (payload.size() > limits.maxPayloadBytes)
        return refuse("the call is " + std::to_string(payload.size()) + " bytes, over the limit of " +
                      std::to_string(limits.maxPayloadBytes));
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 8; // a call is two levels deep
    // With this, a call that names a key twice fails to parse; otherwise the last value would
    // silently win.
    builder["rejectDupKeys"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool wellFormed = false;
    try {
        wellFormed = reader->parse(payload.data(), payload.data() + payload.size(), &root, &errors);
    } catch (const std::exception&) {
        wellFormed = false; // nested past the stack limit
    }
    if (!wellFormed || !root.isObject())
        return refuse("the call is not a JSON object");
    // On a Json::Value that is not const, a missing key yields a new null member, so the type test
    // also covers a call without a name. The reference stays valid when later lookups add members.
    const Json::Value& name = root["n"];
    if (!name.isString() || name.asString().empty())
        return refuse("the call has no method name");
    std::u16string wideName = core::FromUtf8(name.asString());
    if (wideName.size() > limits.maxNameChars)
        return refuse("the method name is longer than " + std::to_string(limits.maxNameChars) +
                      " characters");
    // The script sends this key in place of the arguments when a call is too long, so it has to be
    // handled before the argument list is required.
    if (root.isMember("over"))
        return refuse(
            "the call to " + name.asString() + " is " +
            (root["over"].isNumeric() ? std::to_string(root["over"].asLargestUInt()) : std::string("?")) +
            " characters, over the limit of " + std::to_string(limits.maxPageChars));
    const Json::Value& args = root["a"];
    if (!args.isArray())
        return refuse("the call to " + name.asString() + " has no argument list");
    // Keeps the resize below within the limit, however many arguments the page passed.
    if (args.size() > limits.maxArgs)
        return refuse("the call to " + name.asString() + " has " + std::to_string(args.size()) +
                      " arguments, more than " + std::to_string(limits.maxArgs));
    BridgeCall parsed;
    parsed.name = std::move(wideName);
    parsed.args.resize(args.size());
    for (Json::ArrayIndex i = 0; i < args.size(); ++i) {
        std::string why;
        // Positions in the reason count from 1: a bad args[0] is reported as argument 1. The first
        // bad argument refuses the whole call.
        if (!ParseValue(args[i], &parsed.args[i], &why))
            return refuse("argument " + std::to_string(i + 1) + " of " + name.asString() + ": " + why);
    }
    // Handed over only when every argument has been read, so a refused call leaves the caller's
    // object as it was.
    if (call)
        *call = std::move(parsed);
    return true;
}

// The answer uses the same tags as the arguments: the number 7 of type Int becomes ["i",7] and the
// text ok becomes ["s","ok"].
std::string EncodeBridgeResult(const PageValue& value)
{
    Json::Value out(Json::arrayValue);
    switch (value.type) {
    case PageValue::Type::Undefined:
        // The script's decode reads an empty answer as undefined. A null answer from the prompt
        // means something else there: it makes the page's call throw.
        return "";
    case PageValue::Type::Null:
        out.append("z");
        break;
    case PageValue::Type::Bool:
        out.append("b");
        out.append(value.b);
        break;
    case PageValue::Type::Int:
        out.append("i");
        out.append(value.i);
        break;
    case PageValue::Type::Number:
        out.append("d");
        // Sent by name, since JSON cannot hold them; decode turns text under d back into a number.
        if (std::isnan(value.d))
            out.append("NaN");
        else if (std::isinf(value.d))
            out.append(value.d > 0 ? "Infinity" : "-Infinity");
        else
            out.append(value.d);
        break;
    case PageValue::Type::Text:
        out.append("s");
        out.append(core::ToUtf8(value.text));
        break;
    }
    return ToJson(out);
}

// Returns a complete literal with its quotes, so the caller must not add its own. JSON escaping
// deals with quotes, backslashes and control characters.
std::string QuoteForScript(std::u16string_view text)
{
    std::string quoted = ToJson(Json::Value(core::ToUtf8(text)));
    // Line and paragraph separators end a line in older script engines; escape them anyway.
    std::string out;
    out.reserve(quoted.size());
    for (size_t i = 0; i < quoted.size(); ++i) {
        // U+2028 and U+2029 are the UTF-8 bytes E2 80 A8 and E2 80 A9. Each such group of three
        // becomes a six-character escape, and the index skips the two bytes already used.
        if (i + 2 < quoted.size() && uint8_t(quoted[i]) == 0xE2 && uint8_t(quoted[i + 1]) == 0x80 &&
            (uint8_t(quoted[i + 2]) == 0xA8 || uint8_t(quoted[i + 2]) == 0xA9)) {
            out += uint8_t(quoted[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += quoted[i];
        }
    }
    return out;
}

// Accepts dotted paths of ASCII identifiers: a.b1 passes, while 1a, a..b and a. do not. Letters
// outside ASCII are refused although script itself allows them, and reserved words are not looked
// for.
bool IsScriptName(std::u16string_view name)
{
    if (name.empty() || name.size() > 256)
        return false;
    // True while the next character must begin a part, which rules out a digit or a dot there.
    bool start = true;
    for (char16_t c : name) {
        bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
        bool digit = c >= u'0' && c <= u'9';
        if (c == u'.') {
            if (start)
                return false;
            start = true;
        } else if (letter || (digit && !start)) {
            start = false;
        } else {
            return false;
        }
    }
    // Still true after a trailing dot, so a name that ends in one is refused.
    return !start;
}

} // namespace webengine
