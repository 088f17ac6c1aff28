#include "module/LaunchKeyIndex.h"

#include "NuvaroBase/NuvaroBase.h"

#include <algorithm>

namespace {

constexpr auto IsKeyChar = LaunchKey::IsKeyChar;

uint32_t HashOf(std::u16string_view name)
{
    uint32_t h = LaunchKey::kHashSeed;
    for (char16_t c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

} // namespace

CLaunchKeyIndex::CLaunchKeyIndex(std::u16string_view text) : m_text(text)
{
    m_entries.reserve(32);
    std::fill(std::begin(m_first), std::end(m_first), kNone);
    uint32_t last[kBuckets];
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (!IsKeyChar(text[i])) {
            if (text[i] == u':' && text.substr(i, 3) == u"://")
                m_schemeMarks.push_back(uint32_t(i));
            ++i;
            continue;
        }
        // i starts a run of key characters: at the text's start or after a non-key character.
        size_t end = i;
        while (end < n && IsKeyChar(text[end]))
            ++end;
        if (end < n && text[end] == u'=') {
            std::u16string_view name = text.substr(i, end - i);
            size_t bucket = HashOf(name) % kBuckets;
            auto index = uint32_t(m_entries.size());
            m_entries.push_back({name, i > 0 ? text[i - 1] : char16_t(0), uint32_t(end + 1), kNone});
            if (m_first[bucket] == kNone)
                m_first[bucket] = index;
            else
                m_entries[last[bucket]].next = index;
            last[bucket] = index;
        }
        i = end;
    }
}

bool CLaunchKeyIndex::Get(const LaunchKey& key, std::u16string& value) const
{
    if (!key.indexed)
        return _SearchText(key.text, value);
    for (uint32_t k = m_first[key.hash % kBuckets]; k != kNone; k = m_entries[k].next) {
        const Entry& e = m_entries[k];
        if (e.name.size() != key.name.size() || (key.before && e.before != key.before) || e.name != key.name)
            continue;
        size_t stop = m_text.find(u'&', e.valueStart);
        value.assign(
            m_text.substr(e.valueStart, stop == std::u16string_view::npos ? stop : stop - e.valueStart));
        return true;
    }
    return false;
}

bool CLaunchKeyIndex::Contains(std::u16string_view what) const
{
    if (what.empty())
        return true;
    // Every occurrence of a text with "://" has its own "://" among the marks.
    size_t mark = what.find(u"://");
    if (mark != std::u16string_view::npos) {
        for (uint32_t at : m_schemeMarks)
            if (at >= mark && m_text.substr(at - mark, what.size()) == what)
                return true;
        return false;
    }
    // A key's characters followed by "=" end a run of key characters, so any
    // occurrence ends one of the entries' names.
    std::u16string_view name = what.substr(0, what.size() - 1);
    bool bKeyShape = what.back() == u'=' && !name.empty();
    for (char16_t c : name)
        bKeyShape = bKeyShape && IsKeyChar(c);
    if (bKeyShape) {
        for (const Entry& e : m_entries)
            if (e.name.size() >= name.size() && e.name.substr(e.name.size() - name.size()) == name)
                return true;
        return false;
    }
    return m_text.find(what) != std::u16string_view::npos;
}

bool CLaunchKeyIndex::_SearchText(std::u16string_view key, std::u16string& value) const
{
    return base::GetKeyValue(m_text, key, value);
}
