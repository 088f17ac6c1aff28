// An index of one launch command's "key=value" pairs, built in one pass, that
// answers lookups exactly as base::GetKeyValue searches the text: the first
// match wins, a key starting with a letter, digit or "_" matches only where a
// key can start, and a key with a leading "&" or "/" matches only after that
// character. Every key the parser reads has a slot filled during the pass, so
// a lookup is one array read. The index keeps views into the text: the text
// must outlive it. Any thread; not shared.
#pragma once

#include <boost/container/small_vector.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace launchkeys {

// Every key the launch parser reads, with its "=".
inline constexpr std::u16string_view kKeys[] = {
    u"&img_url=",
    u"&loop=",
    u"&name=",
    u"&pid=",
    u"/pid=",
    u"ForceRefresh=",
    u"KinohallRefresh=",
    u"PlayFromMultiScene=",
    u"ShowGetVipTips=",
    u"ShowVipPromotionDlg=",
    u"SkipAD=",
    u"UseSimple=",
    u"active=",
    u"activeHome=",
    u"atag=",
    u"audio=",
    u"autoRun=",
    u"bAutoNext=",
    u"cachesso=",
    u"changeaccount=",
    u"chid=",
    u"cid=",
    u"cidloop=",
    u"command=",
    u"defn=",
    u"diamonPurchase=",
    u"dir_list=",
    u"duration=",
    u"feedback_tab_index=",
    u"file=",
    u"forceUpdatePlayerTitle=",
    u"fromwhere=",
    u"handoffTitle=",
    u"hidephone=",
    u"history_feedbackurl=",
    u"ieparam=",
    u"ignoreHistoryVid=",
    u"img_url=",
    u"is_encode_video=",
    u"kinohallOnNext=",
    u"localfile=",
    u"locallnk=",
    u"localvideo=",
    u"login=",
    u"logout=",
    u"logoutTitle=",
    u"mainTitle=",
    u"miniModeRect=",
    u"minipayurl=",
    u"minversion=",
    u"msg=",
    u"name=",
    u"openKinohallPlayer=",
    u"openlocal=",
    u"page=",
    u"parent=",
    u"pathencoded=",
    u"pay=",
    u"pidfrom=",
    u"playstatisic=",
    u"prevformat=",
    u"projectid=",
    u"question_feedbackurl=",
    u"receiver=",
    u"redirect=",
    u"repairAndFeedbackDlgTabIndex=",
    u"reportLogID=",
    u"scene_id=",
    u"showsetting=",
    u"sid=",
    u"silentlogout=",
    u"stag=",
    u"start=",
    u"startpos=",
    u"stoplast=",
    u"switchRole=",
    u"switchportal=",
    u"tips=",
    u"topid=",
    u"trace_id=",
    u"trailer=",
    u"tvid=",
    u"url=",
    u"vbarid=",
    u"vformat=",
    u"vid=",
    u"videoid=",
    u"withpayurl=",
    u"withtalkorapayurl=",
    u"zxuin=",
};
inline constexpr uint32_t kCount = uint32_t(std::size(kKeys));
inline constexpr uint32_t kNoKey = 0xFFFFFFFFu;

constexpr bool IsKeyChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Texts whose presence anywhere in the command the parser asks about: schemes
// with their verb, and keys with their "=".
inline constexpr std::u16string_view kPresenceTexts[] = {
    u"nuvaro://sso/",   u"nuvaroex://sso/", u"nuvaro://playlocal/", u"morlette://sso/",
    u"nuvaro://toast/", u"startpos=",       u"switchRole=",
};
inline constexpr uint32_t kPresenceCount = uint32_t(std::size(kPresenceTexts));
static_assert(kPresenceCount <= 32);

// A key name's bucket hash from its length and three of its characters: cheap,
// and it tells the parser's names apart well enough. name is not empty.
constexpr uint32_t HashOf(std::u16string_view name)
{
    const size_t n = name.size();
    return uint32_t(n * 0x9E37u) ^ uint32_t(name[0]) * 31u ^ uint32_t(name[n - 1]) * 0x2F1u ^
           uint32_t(name[n / 2]) * 0x1F5u;
}

// Where text stands in one of the lists above; kNoKey when it does not.
template <size_t N> constexpr uint32_t IdIn(const std::u16string_view (&list)[N], std::u16string_view text)
{
    for (uint32_t k = 0; k < N; ++k)
        if (list[k] == text)
            return k;
    return kNoKey;
}

} // namespace launchkeys

// A key as the parser writes it ("vid=", "&loop="), read at compile time when
// written as a literal.
struct LaunchKey
{
    constexpr LaunchKey() = default;
    template <size_t N>
    consteval LaunchKey(const char16_t (&key)[N]) : LaunchKey(std::u16string_view(key, N - 1))
    {
    }
    // For keys known only at run time; a key outside the parser's list is
    // answered by searching the text.
    explicit constexpr LaunchKey(std::u16string_view key)
        : text(key), id(launchkeys::IdIn(launchkeys::kKeys, key))
    {
        name = text;
        if (name.size() < 2 || name.back() != u'=') {
            id = launchkeys::kNoKey;
            return;
        }
        name.remove_suffix(1);
        if (!launchkeys::IsKeyChar(name.front())) {
            before = name.front();
            name.remove_prefix(1);
        }
        for (char16_t c : name)
            if (!launchkeys::IsKeyChar(c))
                id = launchkeys::kNoKey;
        if (name.empty())
            id = launchkeys::kNoKey;
    }

    std::u16string_view text; // the whole key, "=" included
    std::u16string_view name; // without a leading "&" or "/" and without "="
    char16_t before = 0;      // the leading "&" or "/", 0 when the key needs a key start
    uint32_t id = launchkeys::kNoKey;
};

// One of the presence texts, found at compile time when written as a literal.
struct LaunchText
{
    template <size_t N>
    consteval LaunchText(const char16_t (&text)[N]) : LaunchText(std::u16string_view(text, N - 1))
    {
    }
    // A text outside the list is answered by searching the command.
    explicit constexpr LaunchText(std::u16string_view what)
        : text(what), id(launchkeys::IdIn(launchkeys::kPresenceTexts, what))
    {
    }

    std::u16string_view text;
    uint32_t id = launchkeys::kNoKey;
};

class CLaunchKeyIndex
{
public:
    explicit CLaunchKeyIndex(std::u16string_view text);

    // Same contract as base::GetKeyValue with the separator "&": true and the
    // value up to the next "&" when the key is found; value untouched otherwise.
    bool Get(const LaunchKey& key, std::u16string& value) const
    {
        std::u16string_view view;
        if (!Get(key, view))
            return false;
        value.assign(view);
        return true;
    }
    // The value as a view of the text.
    [[gnu::always_inline]] bool Get(const LaunchKey& key, std::u16string_view& value) const
    {
        // Most keys are absent: answer those without a call.
        if (key.id != launchkeys::kNoKey && m_slots[key.id] == kNoSlot)
            return false;
        return _Get(key.id, key.text, value); // by value: the caller's key stays a constant
    }

    // Where a key written with its leading "&" or "/" first occurs, as a plain
    // search for its whole text finds it; npos when it does not occur.
    size_t Find(const LaunchKey& key) const;

    // Whether the text holds what, as a plain substring search would answer;
    // quick for scheme prefixes ("x://...") and for keys with their "=".
    bool Contains(std::u16string_view what) const;
    // The same, answered from the pass that built the index for the presence texts.
    [[gnu::always_inline]] bool Has(const LaunchText& what) const
    {
        return what.id != launchkeys::kNoKey ? (m_present >> what.id & 1u) != 0 : Contains(what.text);
    }

private:
    struct Entry // the key's characters end just before the "=" that precedes valueStart
    {
        uint32_t nameLength;
        uint32_t valueStart;
    };
    std::u16string_view _Name(const Entry& e) const
    {
        return m_text.substr(e.valueStart - 1 - e.nameLength, e.nameLength);
    }

    bool _Get(uint32_t id, std::u16string_view keyText, std::u16string_view& value) const;
    void _Claim(std::u16string_view name, char16_t before, uint32_t index);

    // Room for the keys and schemes of any ordinary command: building the index allocates nothing.
    std::u16string_view m_text;
    boost::container::small_vector<Entry, 32> m_entries; // in text order
    // Per parser key: its first entry, or kNoSlot when it is absent. An entry past
    // the slots' reach makes the index crowded: the keys without a slot are then
    // kSearchSlot, searched in the text.
    static constexpr uint8_t kNoSlot = 0xFF;
    static constexpr uint8_t kSearchSlot = 0xFE;
    std::array<uint8_t, launchkeys::kCount> m_slots;
    bool m_bCrowded = false;
    boost::container::small_vector<uint32_t, 4> m_schemeMarks; // positions of every "://"
    uint32_t m_present = 0;                                    // bit k: kPresenceTexts[k] occurs
};
