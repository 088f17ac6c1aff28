#include "module/LaunchKeyIndex.h"

#include "NuvaroBase/NuvaroBase.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using launchkeys::IsKeyChar;

// The parser's keys by the hash of their names, chained in list order.
struct KeyBuckets
{
    static constexpr uint32_t kBuckets = 128;
    std::array<uint32_t, kBuckets> first{};
    std::array<uint32_t, launchkeys::kCount> next{};
    std::array<uint32_t, launchkeys::kCount> hash{};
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
        b.hash[k] = launchkeys::HashOf(b.keys[k].name);
        uint32_t bucket = b.hash[k] % KeyBuckets::kBuckets;
        if (b.first[bucket] == launchkeys::kNoKey)
            b.first[bucket] = k;
        else
            b.next[last[bucket]] = k;
        last[bucket] = k;
    }
    return b;
}

constexpr KeyBuckets kBuckets = MakeBuckets();

constexpr std::array<bool, 128> MakeKeyChars()
{
    std::array<bool, 128> t{};
    for (char16_t c = 0; c < 128; ++c)
        t[c] = launchkeys::IsKeyChar(c);
    return t;
}
constexpr std::array<bool, 128> kKeyChars = MakeKeyChars();

inline bool KeyChar(char16_t c)
{
    return c < 128 && kKeyChars[c];
}

// Where the run of key characters that ends at i starts.
size_t RunStart(std::u16string_view text, size_t i)
{
    size_t start = i;
#if defined(__SSE2__)
    // Eight characters a step: a run's end is a mispredicted branch per character otherwise.
    const __m128i bias = _mm_set1_epi16(short(0x8000));
    while (start >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + start - 8));
        auto within = [&](char16_t first, short count) { // first <= c < first + count
            const __m128i x = _mm_add_epi16(_mm_sub_epi16(v, _mm_set1_epi16(short(first))), bias);
            return _mm_cmplt_epi16(x, _mm_set1_epi16(short(-32768 + count)));
        };
        const __m128i keys =
            _mm_or_si128(_mm_or_si128(within(u'a', 26), within(u'A', 26)),
                         _mm_or_si128(within(u'0', 10), _mm_cmpeq_epi16(v, _mm_set1_epi16(short(u'_')))));
        const unsigned others = ~unsigned(_mm_movemask_epi8(keys)) & 0xFFFFu; // two bits a character
        if (others == 0) {
            start -= 8;
            continue;
        }
        return start - 8 + size_t(31 - __builtin_clz(others)) / 2 + 1;
    }
#endif
    while (start > 0 && KeyChar(text[start - 1]))
        --start;
    return start;
}

// The parser's texts are a few characters: a loop beats a call. From the end,
// where the parser's keys and schemes differ soonest.
inline bool SameText(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return false;
    return true;
}

inline bool EndsWith(std::u16string_view text, std::u16string_view end)
{
    return text.size() >= end.size() && SameText(text.substr(text.size() - end.size()), end);
}

// Where each presence text has its "://" (npos for the keys), and a key's name.
struct PresenceShape
{
    size_t mark;
    std::u16string_view name;
};
constexpr std::array<PresenceShape, launchkeys::kPresenceCount> MakeShapes()
{
    std::array<PresenceShape, launchkeys::kPresenceCount> shapes{};
    for (uint32_t k = 0; k < launchkeys::kPresenceCount; ++k) {
        const std::u16string_view t = launchkeys::kPresenceTexts[k];
        shapes[k].mark = t.find(u"://");
        if (shapes[k].mark == std::u16string_view::npos)
            shapes[k].name = t.substr(0, t.size() - 1);
    }
    return shapes;
}
constexpr auto kShapes = MakeShapes();

template <bool Scheme> constexpr auto ShapedOnes()
{
    std::array<uint32_t, launchkeys::kPresenceCount> ids{};
    size_t n = 0;
    for (uint32_t k = 0; k < launchkeys::kPresenceCount; ++k)
        if ((kShapes[k].mark != std::u16string_view::npos) == Scheme)
            ids[n++] = k;
    return std::pair{ids, n};
}
template <bool Scheme> constexpr auto Shaped()
{
    constexpr auto found = ShapedOnes<Scheme>();
    std::array<uint32_t, found.second> ids{};
    for (size_t i = 0; i < found.second; ++i)
        ids[i] = found.first[i];
    return ids;
}
constexpr auto kSchemeShaped = Shaped<true>();
constexpr auto kKeyShaped = Shaped<false>();

} // namespace

CLaunchKeyIndex::CLaunchKeyIndex(std::u16string_view text) : m_text(text)
{
    m_slots.fill(kNoSlot);
    const size_t n = text.size();
    // Keys end at an "=" and schemes have a "://": the pass looks for those, and a
    // key's characters are the run of key characters before its "=".
    auto visit = [&](size_t i) {
        if (text[i] == u'=') {
            const size_t start = RunStart(text, i);
            if (start == i)
                return;
            const std::u16string_view name = text.substr(start, i - start);
            Entry& entry = m_entries.emplace_back();
            entry.nameLength = uint32_t(i - start);
            entry.valueStart = uint32_t(i + 1);
            _Claim(name, start > 0 ? text[start - 1] : char16_t(0), uint32_t(m_entries.size() - 1));
            // A key with its "=" occurs wherever a run of key characters ending in its name meets an "=".
            for (uint32_t k : kKeyShaped)
                if (EndsWith(name, kShapes[k].name))
                    m_present |= 1u << k;
        } else if (i + 2 < n && text[i + 1] == u'/' && text[i + 2] == u'/') {
            m_schemeMarks.push_back(uint32_t(i));
            for (uint32_t k : kSchemeShaped) {
                const size_t mark = kShapes[k].mark;
                const std::u16string_view scheme = launchkeys::kPresenceTexts[k];
                if (i >= mark && SameText(text.substr(i - mark, scheme.size()), scheme))
                    m_present |= 1u << k;
            }
        }
    };
    size_t i = 0;
#if defined(__SSE2__)
    // Eight characters a step, looking only at the "=" and ":" among them.
    const __m128i equals = _mm_set1_epi16(short(u'=')), colon = _mm_set1_epi16(short(u':'));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, equals), _mm_cmpeq_epi16(v, colon))));
        for (; mask; mask &= mask - 1, mask &= mask - 1) // two mask bits a character
            visit(i + size_t(__builtin_ctz(mask)) / 2);
    }
#endif
    for (; i < n; ++i)
        if (text[i] == u'=' || text[i] == u':')
            visit(i);
    if (m_bCrowded)
        std::replace(m_slots.begin(), m_slots.end(), kNoSlot, kSearchSlot);
}

void CLaunchKeyIndex::_Claim(std::u16string_view name, char16_t before, uint32_t index)
{
    const uint32_t hash = launchkeys::HashOf(name);
    for (uint32_t k = kBuckets.first[hash % KeyBuckets::kBuckets]; k != launchkeys::kNoKey;
         k = kBuckets.next[k]) {
        if (kBuckets.hash[k] != hash || m_slots[k] != kNoSlot)
            continue;
        const LaunchKey& key = kBuckets.keys[k];
        if ((!key.before || key.before == before) && SameText(key.name, name)) {
            if (index >= kSearchSlot)
                m_bCrowded = true;
            else
                m_slots[k] = uint8_t(index);
        }
    }
}

bool CLaunchKeyIndex::_Get(uint32_t id, std::u16string_view keyText, std::u16string_view& value) const
{
    if (id == launchkeys::kNoKey || m_slots[id] >= kSearchSlot)
        return base::FindKeyValue(m_text, keyText, value);
    size_t start = m_entries[m_slots[id]].valueStart;
    size_t stop = m_text.find(u'&', start);
    value = m_text.substr(start, stop == std::u16string_view::npos ? stop : stop - start);
    return true;
}

size_t CLaunchKeyIndex::Find(const LaunchKey& key) const
{
    // Such a key's characters after its "&" or "/" are a whole run of key characters before an "=".
    if (key.before && key.id != launchkeys::kNoKey && !m_bCrowded) {
        const uint8_t slot = m_slots[key.id];
        return slot >= kSearchSlot ? std::u16string_view::npos : m_entries[slot].valueStart - key.text.size();
    }
    return m_text.find(key.text);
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
            if (EndsWith(_Name(e), name))
                return true;
        return false;
    }
    return m_text.find(what) != std::u16string_view::npos;
}
