#include "module/LaunchKeyIndex.h"

#include "NuvaroBase/NuvaroBase.h"

#include <algorithm>

namespace {

using launchkeys::IsKeyChar;

// The parser's keys by the hash of their names, chained in list order.
struct KeyBuckets
{
    static constexpr uint32_t kBuckets = 128;
    std::array<uint32_t, kBuckets> first{};
    std::array<uint32_t, launchkeys::kCount> next{};
    std::array<LaunchKey, launchkeys::kCount> keys{};
};

constexpr KeyBuckets MakeBuckets()
{
    KeyBuckets b;
    b.first.fill(launchkeys::kNoKey);
    b.next.fill(launchkeys::kNoKey);
    std::array<uint32_t, KeyBuckets::kBuckets> last{};
    for (uint32_t k = 0; k < launchkeys::kCount; ++k) {
        b.keys[k] = LaunchKey(launchkeys::kKeys[k]);
        uint32_t bucket = launchkeys::HashOf(b.keys[k].name) % KeyBuckets::kBuckets;
        if (b.first[bucket] == launchkeys::kNoKey)
            b.first[bucket] = k;
        else
            b.next[last[bucket]] = k;
        last[bucket] = k;
    }
    return b;
}

constexpr KeyBuckets kBuckets = MakeBuckets();

} // namespace

CLaunchKeyIndex::CLaunchKeyIndex(std::u16string_view text) : m_text(text)
{
    m_slots.fill(launchkeys::kNoKey);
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
            Entry entry{text.substr(i, end - i), uint32_t(end + 1)};
            m_entries.push_back(entry);
            _Claim(entry, i > 0 ? text[i - 1] : char16_t(0), uint32_t(m_entries.size() - 1));
        }
        i = end;
    }
}

void CLaunchKeyIndex::_Claim(const Entry& entry, char16_t before, uint32_t index)
{
    uint32_t bucket = launchkeys::HashOf(entry.name) % KeyBuckets::kBuckets;
    for (uint32_t k = kBuckets.first[bucket]; k != launchkeys::kNoKey; k = kBuckets.next[k]) {
        const LaunchKey& key = kBuckets.keys[k];
        if (m_slots[k] == launchkeys::kNoKey && key.name == entry.name &&
            (!key.before || key.before == before))
            m_slots[k] = index;
    }
}

bool CLaunchKeyIndex::_Get(const LaunchKey& key, std::u16string& value) const
{
    if (key.id == launchkeys::kNoKey)
        return base::GetKeyValue(m_text, key.text, value);
    size_t start = m_entries[m_slots[key.id]].valueStart;
    size_t stop = m_text.find(u'&', start);
    value.assign(m_text.substr(start, stop == std::u16string_view::npos ? stop : stop - start));
    return true;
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
    bool bKeyShape = what.back() == u'=' && !name.empty() && std::all_of(name.begin(), name.end(), IsKeyChar);
    if (bKeyShape) {
        for (const Entry& e : m_entries)
            if (e.name.size() >= name.size() && e.name.substr(e.name.size() - name.size()) == name)
                return true;
        return false;
    }
    return m_text.find(what) != std::u16string_view::npos;
}
