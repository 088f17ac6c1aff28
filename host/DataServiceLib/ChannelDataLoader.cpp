/*
 * Turns JSON text into a Json::Value or a channel document, and copies parsed objects into INRData
 * bags. Both value types go through the same templates; the ForEachMember overloads cover the
 * difference in how members are walked, and the public overloads at the end just pick the type.
 * ToNRData and PutMembers call each other: the first makes a node and adds its array items, the
 * second puts the scalars and sends nested objects back to the first. Reading stops at the first
 * failure with a message for the caller, while a bad sub-bag or a second array is traced and
 * skipped.
 */
#include "DataServiceLib/ChannelDataLoader.h"

#include "core/JsonText.h"
#include "core/Utf.h"
#include "log/LogWriter.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dataservice {
namespace {

// The line number logged is that of this call, so the text itself has to say which input was at
// fault.
void TraceError(const std::string& text)
{
    logwriter::WriteLine(u"", u"DataServiceLib.dll", 3, u"ChannelDataLoader.cpp", __LINE__,
                         u"ChannelDataLoader", core::FromUtf8(text));
}

constexpr char16_t kModule[] = u"DataServiceLib.dll";

// Compares whole names against the comma list without copying it: with "items,start", "item" does
// not match. Blanks are not trimmed, and a null list skips nothing.
bool Skipped(std::string_view name, const char* skip)
{
    for (std::string_view list(skip ? skip : ""); !list.empty();) {
        const size_t comma = list.find(',');
        if (list.substr(0, comma) == name)
            return true;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return false;
}

// The members of an object in name order, as fn(name, value).
template <class Fn> void ForEachMember(const Json::Value& obj, Fn&& fn)
{
    if (obj.isObject())
        for (const std::string& name : obj.getMemberNames())
            fn(std::string_view(name), obj[name]);
}
// A document keeps its members sorted by name, so walking by index gives the same order as the
// overload above.
template <class Fn> void ForEachMember(ChannelValue obj, Fn&& fn)
{
    for (uint32_t i = 0, n = obj.isObject() ? obj.size() : 0; i < n; ++i)
        fn(obj.MemberName(i), obj.MemberValue(i));
}

// The order of the tests matters: a whole double counts as an integer, so 3.0 gives "3" and not a
// double's text. Flags become "1" or "0".
template <class Value> std::string ScalarText(const Value& v)
{
    if (v.isString())
        return v.asString();
    if (v.isBool())
        return v.asBool() ? "1" : "0";
    if (v.isInt64())
        return std::to_string(v.asInt64());
    if (v.isUInt64())
        return std::to_string(v.asUInt64());
    if (v.isDouble()) {
        std::ostringstream out;
        // The stream's default precision is six significant digits, so 0.1234567 becomes
        // "0.123457".
        out << v.asDouble();
        return out.str();
    }
    return {};
}

// Declared ahead because PutMembers and ToNRData are mutually recursive.
template <class Value> CComPtr<INRData> ToNRData(const Value& obj);

template <class Value> void PutMembers(INRData* node, const Value& obj, const char* skip)
{
    if (!node || !obj.isObject())
        return;
    ForEachMember(obj, [&](std::string_view name, const Value& v) {
        if (Skipped(name, skip))
            return;
        const std::u16string wname = core::FromUtf8(name);
        if (v.isObject()) {
            if (name == "sub") {
                ForEachMember(v, [&](std::string_view key, const Value& bag) {
                    const std::string text(key);
                    char* end = nullptr;
                    long number = std::strtol(text.c_str(), &end, 10);
                    // strtol must use up the whole key: "12" and "-3" pass, "12a" and an empty key
                    // are traced and left out, as is a value that is not an object.
                    if (text.empty() || *end || !bag.isObject()) {
                        TraceError("sub-bag key is not a number: " + text);
                        return;
                    }
                    node->PutSubData(int(number), ToNRData(bag));
                });
                return;
            }
            node->PutDataW(wname.c_str(), ToNRData(v));
        } else if (v.isInt64() && !v.isString()) {
            // Whole doubles within the int64 range arrive here too, so 3.0 is stored as the
            // integer 3.
            node->PutIntW(wname.c_str(), v.asInt64());
        } else if (v.isBool()) {
            node->PutBoolW(wname.c_str(), v.asBool());
        } else if (!v.isArray() && !v.isNull()) {
            // What remains is a string, a fraction or an integer beyond int64. The last two are
            // stored as text, so 1.5 becomes "1.5".
            node->PutStringW(wname.c_str(), core::FromUtf8(ScalarText(v)).c_str());
        }
    });
}

template <class Value> CComPtr<INRData> ToNRData(const Value& obj)
{
    CComPtr<INRData> node = core::NewNRData();
    if (!obj.isObject())
        return node;
    PutMembers(node.p, obj, "");
    bool haveItems = false;
    ForEachMember(obj, [&](std::string_view name, const Value& v) {
        if (!v.isArray())
            return;
        if (haveItems) {
            TraceError("a node holds one item list; skipped: " + std::string(name));
            return;
        }
        // Set even when the array is empty, so that array still takes the node's one list. Members
        // come in name order, not file order: "items" wins over "rooms" wherever they stand in the
        // text.
        haveItems = true;
        // Items that are not objects are passed over without a trace: [{}, 5, {}] adds two child
        // nodes.
        for (const auto& item : v)
            if (item.isObject())
                node->AddItem(ToNRData(item));
    });
    return node;
}

template <class Value> std::string Text(const Value& obj, const char* name)
{
    // The object test has to come first, because JsonCpp does not allow a member lookup on a
    // string, number or array.
    if (!obj.isObject() || !obj.isMember(name))
        return {};
    const auto& v = obj[name];
    if (v.isArray() || v.isObject() || v.isNull())
        return {};
    return ScalarText(v);
}

bool ReadText(const std::string& path, std::string& text, std::string* error)
{
    // Opened at its end so that tellg gives the file's size; the seek below goes back before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error)
            *error = "cannot open channel data file " + path;
        return false;
    }
    // One buffer of the file's size: a large channel's text is read once, not copied.
    const std::streamoff size = in.tellg();
    // A size of 0, or the -1 of a failed tellg, leaves the text empty and skips the read.
    text.resize(size > 0 ? size_t(size) : 0);
    in.seekg(0);
    if (size > 0 && !in.read(text.data(), size)) {
        if (error)
            *error = "cannot read channel data file " + path;
        return false;
    }
    return true;
}

} // namespace

bool ParseChannelJson(const std::string& text, Json::Value& root, std::string* error)
{
    Json::Value parsed;
    std::string reason;
    if (!core::ParseJsonText(text, &parsed, kModule, u"ParseChannelJson", {}, &reason)) {
        if (error)
            *error = "broken channel data: " + reason;
        return false;
    }
    if (!parsed.isObject()) {
        if (error)
            *error = "channel data is not a JSON object";
        return false;
    }
    // The caller's root is replaced only here, after both checks, so a failure leaves its earlier
    // value in place.
    root = std::move(parsed);
    return true;
}

bool ReadChannelFile(const std::string& path, Json::Value& root, std::string* error)
{
    std::string text;
    return ReadText(path, text, error) && ParseChannelJson(text, root, error);
}

// Passes the same function name as ParseChannelJson and gives the same messages, so both routes
// report a refusal alike.
std::shared_ptr<const ChannelDocument> ParseChannelDocument(std::string_view text, std::string* error)
{
    std::string reason;
    std::shared_ptr<const ChannelDocument> doc =
        ChannelDocument::Parse(text, kModule, u"ParseChannelJson", {}, &reason);
    if (!doc) {
        if (error)
            *error = "broken channel data: " + reason;
        return nullptr;
    }
    if (!doc->Root().isObject()) {
        if (error)
            *error = "channel data is not a JSON object";
        return nullptr;
    }
    return doc;
}

// The file's text is freed on return; that works because the document keeps its own copy of the
// strings and names it needs.
std::shared_ptr<const ChannelDocument> ReadChannelDocument(const std::string& path, std::string* error)
{
    std::string text;
    return ReadText(path, text, error) ? ParseChannelDocument(text, error) : nullptr;
}

void PutJsonMembers(INRData* node, const Json::Value& obj, const char* skip)
{
    PutMembers(node, obj, skip);
}
void PutJsonMembers(INRData* node, ChannelValue obj, const char* skip)
{
    PutMembers(node, obj, skip);
}

CComPtr<INRData> JsonToNRData(const Json::Value& obj)
{
    return ToNRData(obj);
}
CComPtr<INRData> JsonToNRData(ChannelValue obj)
{
    return ToNRData(obj);
}

std::string JsonText(const Json::Value& obj, const char* name)
{
    return Text(obj, name);
}
std::string JsonText(ChannelValue obj, const char* name)
{
    return Text(obj, name);
}

} // namespace dataservice
