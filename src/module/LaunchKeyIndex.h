// An index of one launch command's "key=value" pairs, built in one pass, that
// answers lookups exactly as base::GetKeyValue searches the text: the first
// match wins, a key starting with a letter, digit or "_" matches only where a
// key can start, and a key with a leading "&" or "/" matches only after that
// character. The index keeps views into the text: the text must outlive it.
// Any thread; not shared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A key as the parser writes it ("vid=", "&loop="), read once at compile time.
struct LaunchKey
{
    template <size_t N>
    consteval LaunchKey(const char16_t (&key)[N]) : LaunchKey(std::u16string_view(key, N - 1))
    {
    }
    // For keys known only at run time.
    explicit constexpr LaunchKey(std::u16string_view key) : text(key)
    {
        name = text;
        if (name.size() < 2 || name.back() != u'=') {
            indexed = false;
            return;
        }
        name.remove_suffix(1);
        if (!IsKeyChar(name.front())) {
            before = name.front();
            name.remove_prefix(1);
        }
        indexed = !name.empty();
        for (char16_t c : name) {
            indexed = indexed && IsKeyChar(c);
            hash = (hash ^ c) * 16777619u;
        }
    }

    static constexpr bool IsKeyChar(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    }
    static constexpr uint32_t kHashSeed = 2166136261u;

    std::u16string_view text; // the whole key, "=" included
    std::u16string_view name; // the key's characters without a leading "&" or "/" and "="
    char16_t before = 0;      // the leading "&" or "/", 0 when the key needs a key start
    bool indexed = true;      // false: the key has a shape the index does not split on
    uint32_t hash = kHashSeed;
};

class CLaunchKeyIndex
{
public:
    explicit CLaunchKeyIndex(std::u16string_view text);

    // Same contract as base::GetKeyValue with the separator "&": true and the
    // value up to the next "&" when the key is found; value untouched otherwise.
    bool Get(const LaunchKey& key, std::u16string& value) const;

    // Whether the text holds what, as a plain substring search would answer;
    // quick for scheme prefixes ("x://...") and for keys with their "=".
    bool Contains(std::u16string_view what) const;

private:
    struct Entry
    {
        std::u16string_view name; // the key's characters, without "="
        char16_t before;          // the character before it, 0 at the start
        uint32_t valueStart;
        uint32_t next; // the next entry of the same bucket, in text order; kNone ends
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr size_t kBuckets = 64;

    bool _SearchText(std::u16string_view key, std::u16string& value) const;

    std::u16string_view m_text;
    std::vector<Entry> m_entries;        // in text order
    uint32_t m_first[kBuckets];          // the first entry of each bucket of name hashes
    std::vector<uint32_t> m_schemeMarks; // positions of every "://"
};
