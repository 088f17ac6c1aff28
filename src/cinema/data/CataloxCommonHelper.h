// CCataloxCommonHelper: the caches of the configured-attribute lookups, the field
// list of an attribute text and the candidate keys of a typed lookup. Keyed on
// the texts they were built from, so a cached entry always equals a fresh build.
// UI thread.
#pragma once

#include <string>
#include <vector>

class CCataloxCommonHelper
{
public:
    using List = std::vector<std::u16string>;

    // False when nothing is cached under the key.
    static bool GetCommonParseAttributeFieldListCache(const std::u16string& fieldSpec, List& out);
    static void SetCommonParseAttributeFieldListCache(const std::u16string& fieldSpec, const List& list);
    static bool GetCommonParseAttributeExCache(const std::u16string& key, const std::u16string& type,
                                               int nTemplate, const std::u16string& cname, List& out);
    static void SetCommonParseAttributeExCache(const std::u16string& key, const std::u16string& type,
                                               int nTemplate, const std::u16string& cname, const List& list);
    static void ClearCaches();
};
