/*
 * Keeps two process-wide maps, one from a configured text to its fields and one from the four
 * arguments of a typed lookup to its candidate keys. Lookups copy the stored list out and report
 * whether there was one; storing replaces an earlier list. There is no lock and no size limit, so
 * entries stay until ClearCaches.
 */
#include "cinema/data/CataloxCommonHelper.h"

#include <map>
#include <tuple>

namespace {

using ExKey = std::tuple<std::u16string, std::u16string, int, std::u16string>;

// A function-local static, built on first use, so it does not depend on the initialisation order
// of other globals.
std::map<std::u16string, CCataloxCommonHelper::List>& FieldLists()
{
    static std::map<std::u16string, CCataloxCommonHelper::List> s_lists;
    return s_lists;
}

std::map<ExKey, CCataloxCommonHelper::List>& Candidates()
{
    static std::map<ExKey, CCataloxCommonHelper::List> s_lists;
    return s_lists;
}

} // namespace

bool CCataloxCommonHelper::GetCommonParseAttributeFieldListCache(const std::u16string& fieldSpec, List& out)
{
    // On a miss out keeps what it held before.
    auto it = FieldLists().find(fieldSpec);
    if (it == FieldLists().end())
        return false;
    out = it->second;
    return true;
}

void CCataloxCommonHelper::SetCommonParseAttributeFieldListCache(const std::u16string& fieldSpec, const List& list)
{
    FieldLists()[fieldSpec] = list;
}

bool CCataloxCommonHelper::GetCommonParseAttributeExCache(const std::u16string& key,
                                                          const std::u16string& type, int nTemplate,
                                                          const std::u16string& cname, List& out)
{
    // All four parts must match; an empty type or cname is a key value like any other.
    auto it = Candidates().find(ExKey{key, type, nTemplate, cname});
    if (it == Candidates().end())
        return false;
    out = it->second;
    return true;
}

void CCataloxCommonHelper::SetCommonParseAttributeExCache(const std::u16string& key,
                                                          const std::u16string& type, int nTemplate,
                                                          const std::u16string& cname, const List& list)
{
    Candidates()[ExKey{key, type, nTemplate, cname}] = list;
}

// Costs only a rebuild on the next lookup, as callers fill the maps again after a miss.
void CCataloxCommonHelper::ClearCaches()
{
    FieldLists().clear();
    Candidates().clear();
}
