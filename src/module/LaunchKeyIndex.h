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

constexpr uint32_t HashOf(std::u16string_view name)
{
    uint32_t h = 2166136261u;
    for (char16_t c : name)
        h = (h ^ c) * 16777619u;
    return h;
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
    explicit constexpr LaunchKey(std::u16string_view key) : text(key)
    {
        for (uint32_t k = 0; k < launchkeys::kCount; ++k)
            if (launchkeys::kKeys[k] == key)
                id = k;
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

class CLaunchKeyIndex
{
public:
    explicit CLaunchKeyIndex(std::u16string_view text);

    // Same contract as base::GetKeyValue with the separator "&": true and the
    // value up to the next "&" when the key is found; value untouched otherwise.
    bool Get(const LaunchKey& key, std::u16string& value) const
    {
        // Most keys are absent: answer those without a call.
        if (key.id != launchkeys::kNoKey && m_slots[key.id] == launchkeys::kNoKey)
            return false;
        return _Get(key, value);
    }

    // Whether the text holds what, as a plain substring search would answer;
    // quick for scheme prefixes ("x://...") and for keys with their "=".
    bool Contains(std::u16string_view what) const;

private:
    struct Entry
    {
        std::u16string_view name; // the key's characters, without "="
        uint32_t valueStart;
    };

    bool _Get(const LaunchKey& key, std::u16string& value) const;
    void _Claim(const Entry& entry, char16_t before, uint32_t index);

    std::u16string_view m_text;
    std::vector<Entry> m_entries;                     // in text order
    std::array<uint32_t, launchkeys::kCount> m_slots; // per parser key: its first entry, or kNoKey
    std::vector<uint32_t> m_schemeMarks;              // positions of every "://"
};
