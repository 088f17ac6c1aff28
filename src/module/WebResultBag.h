// WebResultBag: the result that web handlers and page commands hand back to
// pages, thirteen ordered maps keyed by UTF-8 names, one per value type, with
// "code" = 0 from construction. A plain value type; any thread.
#pragma once

#include "com/Types.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct WebResultBag
{
    WebResultBag();
    WebResultBag(int nCode, const std::u16string& strMessage);

    // Empties every map, "code" included.
    void Clear();

    std::map<std::string, std::u16string> mapWString;
    std::map<std::string, std::string> mapString;
    std::map<std::string, int32_t> mapInt;
    std::map<std::string, uint32_t> mapUInt;
    std::map<std::string, double> mapDouble;
    std::map<std::string, bool> mapBool;
    std::map<std::string, WebResultBag> mapBag;
    std::map<std::string, std::set<std::u16string>> mapWStringSet;
    std::map<std::string, std::vector<std::string>> mapStringList;
    std::map<std::string, std::vector<int32_t>> mapIntList;
    std::map<std::string, std::vector<uint32_t>> mapUIntList;
    std::map<std::string, std::vector<WebResultBag>> mapBagList;
    std::map<std::string, int> mapNull; // the value is ignored: the key is written as null
};

// The bag's compact JSON as UTF-8: members sorted by key, no blanks. A key in
// several maps keeps the value of the map written last (nulls win over plain
// values, lists over nulls). Non-ASCII text is written as \u escapes (UTF-16
// units, as the JSON library does by default); bytes of a narrow text that are
// not UTF-8 become U+FFFD. An empty list is written as null, and so is a bag
// with every map empty.
std::string WebResultBagToJson(const WebResultBag& bag);
// The same text as a new BSTR ("{}" should the text be empty); the caller frees it.
BSTR WebResultBagToBstr(const WebResultBag& bag);
