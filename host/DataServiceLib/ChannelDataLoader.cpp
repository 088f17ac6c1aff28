#include "DataServiceLib/ChannelDataLoader.h"

#include "core/JsonText.h"
#include "core/Utf.h"
#include "log/LogWriter.h"

#include <fstream>
#include <memory>
#include <sstream>

namespace dataservice {
namespace {

void TraceError(const std::string& text)
{
    logwriter::WriteLine(u"", u"DataServiceLib.dll", 3, u"ChannelDataLoader.cpp", __LINE__,
                         u"ChannelDataLoader", core::FromUtf8(text));
}

bool Skipped(const std::string& name, const char* skip)
{
    std::string list = std::string(",") + (skip ? skip : "") + ",";
    return list.find("," + name + ",") != std::string::npos;
}

std::string ScalarText(const Json::Value& v)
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
        out << v.asDouble();
        return out.str();
    }
    return {};
}

} // namespace

bool ParseChannelJson(const std::string& text, Json::Value& root, std::string* error)
{
    Json::Value parsed;
    std::string reason;
    if (!core::ParseJsonText(text, &parsed, u"DataServiceLib.dll", u"ParseChannelJson", {}, &reason)) {
        if (error)
            *error = "broken channel data: " + reason;
        return false;
    }
    if (!parsed.isObject()) {
        if (error)
            *error = "channel data is not a JSON object";
        return false;
    }
    root = std::move(parsed);
    return true;
}

bool ReadChannelFile(const std::string& path, Json::Value& root, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open channel data file " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseChannelJson(text.str(), root, error);
}

void PutJsonMembers(INRData* node, const Json::Value& obj, const char* skip)
{
    if (!node || !obj.isObject())
        return;
    for (const std::string& name : obj.getMemberNames()) {
        if (Skipped(name, skip))
            continue;
        const Json::Value& v = obj[name];
        const std::u16string wname = core::FromUtf8(name);
        if (v.isObject()) {
            if (name == "sub") {
                for (const std::string& key : v.getMemberNames()) {
                    char* end = nullptr;
                    long number = std::strtol(key.c_str(), &end, 10);
                    if (key.empty() || *end || !v[key].isObject()) {
                        TraceError("sub-bag key is not a number: " + key);
                        continue;
                    }
                    node->PutSubData(int(number), JsonToNRData(v[key]));
                }
                continue;
            }
            node->PutDataW(wname.c_str(), JsonToNRData(v));
        } else if (v.isInt64() && !v.isString()) {
            node->PutIntW(wname.c_str(), v.asInt64());
        } else if (v.isBool()) {
            node->PutBoolW(wname.c_str(), v.asBool());
        } else if (!v.isArray() && !v.isNull()) {
            node->PutStringW(wname.c_str(), core::FromUtf8(ScalarText(v)).c_str());
        }
    }
}

CComPtr<INRData> JsonToNRData(const Json::Value& obj)
{
    CComPtr<INRData> node = core::NewNRData();
    if (!obj.isObject())
        return node;
    PutJsonMembers(node, obj);
    bool haveItems = false;
    for (const std::string& name : obj.getMemberNames()) {
        const Json::Value& v = obj[name];
        if (!v.isArray())
            continue;
        if (haveItems) {
            TraceError("a node holds one item list; skipped: " + name);
            continue;
        }
        haveItems = true;
        for (const Json::Value& item : v) {
            if (item.isObject())
                node->AddItem(JsonToNRData(item));
        }
    }
    return node;
}

std::string JsonText(const Json::Value& obj, const char* name)
{
    if (!obj.isObject() || !obj.isMember(name))
        return {};
    const Json::Value& v = obj[name];
    if (v.isArray() || v.isObject() || v.isNull())
        return {};
    return ScalarText(v);
}

} // namespace dataservice
