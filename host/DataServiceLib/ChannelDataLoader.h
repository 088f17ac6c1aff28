// Loading the host's channel data: JSON text (the demo data file, a test's own
// data) into Json values, and Json objects into INRData bags. The conversion is
// generic: strings, numbers and booleans become named values, a nested object a
// nested bag, "sub" an object of numbered sub-bags, and the first array member
// the node's child items in order (a second array is traced and skipped).
#pragma once

#include "com/ComPtr.h"
#include "core/NRData.h"

#include <json/json.h>

#include <string>

namespace dataservice {

// Parses text; false with a message in *error on broken JSON or a non-object root.
bool ParseChannelJson(const std::string& text, Json::Value& root, std::string* error);
bool ReadChannelFile(const std::string& path, Json::Value& root, std::string* error);

// Puts the scalar and object members of obj onto node (arrays are left out).
// Names in skip (comma separated, e.g. "items,start") are left out as well.
void PutJsonMembers(INRData* node, const Json::Value& obj, const char* skip = "");
// The whole object with its children.
CComPtr<INRData> JsonToNRData(const Json::Value& obj);

// A scalar member as text ("" when absent or not a scalar).
std::string JsonText(const Json::Value& obj, const char* name);

} // namespace dataservice
