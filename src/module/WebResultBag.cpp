#include "module/WebResultBag.h"

#include "com/Bstr.h"
#include "core/Utf.h"

#include <json/json.h>

namespace {

// Narrow texts are taken as UTF-8; invalid bytes are replaced so the JSON stays valid UTF-8.
Json::Value Utf8String(const std::string& s)
{
    if (core::IsValidUtf8(s))
        return Json::Value(s);
    return Json::Value(core::ToUtf8(core::FromUtf8(s)));
}

Json::Value ToJson(const WebResultBag& bag);

// Appending to a null value turns it into an array, so an empty list stays null.
template <class List, class Convert> Json::Value JsonList(const List& list, Convert convert)
{
    Json::Value value;
    for (const auto& item : list)
        value.append(convert(item));
    return value;
}

Json::Value ToJson(const WebResultBag& bag)
{
    Json::Value root; // null until the first member turns it into an object
    for (auto& [k, v] : bag.mapWString)
        root[k] = Json::Value(core::ToUtf8(v));
    for (auto& [k, v] : bag.mapString)
        root[k] = Utf8String(v);
    for (auto& [k, v] : bag.mapInt)
        root[k] = Json::Value(Json::Int(v));
    for (auto& [k, v] : bag.mapUInt)
        root[k] = Json::Value(Json::UInt(v));
    for (auto& [k, v] : bag.mapDouble)
        root[k] = Json::Value(v);
    for (auto& [k, v] : bag.mapBool)
        root[k] = Json::Value(v);
    for (auto& [k, v] : bag.mapBag)
        root[k] = ToJson(v);
    for (auto& [k, v] : bag.mapNull)
        root[k] = Json::Value(Json::nullValue);
    for (auto& [k, list] : bag.mapStringList)
        root[k] = JsonList(list, [](const std::string& s) { return Utf8String(s); });
    for (auto& [k, set] : bag.mapWStringSet)
        root[k] = JsonList(set, [](const std::u16string& s) { return Json::Value(core::ToUtf8(s)); });
    for (auto& [k, list] : bag.mapIntList)
        root[k] = JsonList(list, [](int32_t n) { return Json::Value(Json::Int(n)); });
    for (auto& [k, list] : bag.mapUIntList)
        root[k] = JsonList(list, [](uint32_t n) { return Json::Value(Json::UInt(n)); });
    for (auto& [k, list] : bag.mapBagList)
        root[k] = JsonList(list, [](const WebResultBag& b) { return ToJson(b); });
    return root;
}

} // namespace

WebResultBag::WebResultBag()
{
    mapInt["code"] = 0;
}

WebResultBag::WebResultBag(int nCode, const std::u16string& strMessage)
{
    mapInt["code"] = nCode;
    mapWString["msg"] = strMessage;
}

void WebResultBag::Clear()
{
    *this = WebResultBag();
    mapInt.clear();
}

std::string WebResultBagToJson(const WebResultBag& bag)
{
    // Everything else stays at the library's defaults (non-ASCII as \u escapes):
    // pages, servers and signatures compare the exact text.
    Json::StreamWriterBuilder builder;
    builder["commentStyle"] = "None";
    builder["indentation"] = "";
    return Json::writeString(builder, ToJson(bag));
}

BSTR WebResultBagToBstr(const WebResultBag& bag)
{
    std::string text = WebResultBagToJson(bag);
    if (text.empty())
        return SysAllocString(u"{}");
    return SysAllocStringView(core::FromUtf8(text));
}
