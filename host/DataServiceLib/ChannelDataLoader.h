// Loading the host's channel data: JSON text (the demo data file, a test's own
// data) into a channel document or Json values, and their objects into INRData
// bags. The conversion is generic: strings, numbers and booleans become named
// values, a nested object a nested bag, "sub" an object of numbered sub-bags,
// and the first array member the node's child items in order (a second array
// is traced and skipped). Json values and document values convert alike.
#pragma once

#include "DataServiceLib/ChannelDocument.h"
#include "com/ComPtr.h"
#include "core/NRData.h"

#include <json/json.h>

#include <memory>
#include <string>

namespace dataservice {

// Parses text; false with a message in *error on broken JSON or a non-object root.
bool ParseChannelJson(const std::string& text, Json::Value& root, std::string* error);
bool ReadChannelFile(const std::string& path, Json::Value& root, std::string* error);
// The same for a channel document (null on failure).
std::shared_ptr<const ChannelDocument> ParseChannelDocument(std::string_view text, std::string* error);
std::shared_ptr<const ChannelDocument> ReadChannelDocument(const std::string& path, std::string* error);

// Puts the scalar and object members of obj onto node (arrays are left out).
// Names in skip (comma separated, e.g. "items,start") are left out as well.
void PutJsonMembers(INRData* node, const Json::Value& obj, const char* skip = "");
void PutJsonMembers(INRData* node, ChannelValue obj, const char* skip = "");
// The whole object with its children.
CComPtr<INRData> JsonToNRData(const Json::Value& obj);
CComPtr<INRData> JsonToNRData(ChannelValue obj);

// A scalar member as text ("" when absent or not a scalar).
std::string JsonText(const Json::Value& obj, const char* name);
std::string JsonText(ChannelValue obj, const char* name);

} // namespace dataservice
