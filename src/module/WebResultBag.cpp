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
    for (auto& [k, list] : bag.mapStringList) {
        Json::Value a(Json::arrayValue);
        for (auto& s : list)
            a.append(Utf8String(s));
        root[k] = a;
    }
    for (auto& [k, set] : bag.mapWStringSet) {
        Json::Value a(Json::arrayValue);
        for (auto& s : set)
            a.append(Json::Value(core::ToUtf8(s)));
        root[k] = a;
    }
    for (auto& [k, list] : bag.mapIntList) {
        Json::Value a(Json::arrayValue);
        for (auto n : list)
            a.append(Json::Value(Json::Int(n)));
        root[k] = a;
    }
    for (auto& [k, list] : bag.mapUIntList) {
        Json::Value a(Json::arrayValue);
        for (auto n : list)
            a.append(Json::Value(Json::UInt(n)));
        root[k] = a;
    }
    for (auto& [k, list] : bag.mapBagList) {
        Json::Value a(Json::arrayValue);
        for (auto& b : list)
            a.append(ToJson(b));
        root[k] = a;
    }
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
    Json::StreamWriterBuilder builder;
    builder["commentStyle"] = "None";
    builder["indentation"] = "";
    // Pages read the text as UTF-8; escaping every non-ASCII character would only grow it.
    builder["emitUTF8"] = true;
    return Json::writeString(builder, ToJson(bag));
}

BSTR WebResultBagToBstr(const WebResultBag& bag)
{
    std::string text = WebResultBagToJson(bag);
    if (text.empty())
        return SysAllocString(u"{}");
    return SysAllocStringView(core::FromUtf8(text));
}
