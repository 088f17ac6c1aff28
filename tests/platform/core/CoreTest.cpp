/*
 * Checks the manual clock with its timers and posted tasks, the UTF-8/UTF-16 conversions, and the
 * NRData tree. The clock tests share a fixture that switches to manual time, so a timer or posted
 * task runs inside AdvanceClock and its tick can be checked to the millisecond. The NRData tests
 * build a list, read items back through the interface and compare raw pointers, which shows that
 * list and item refer to the same objects rather than to copies.
 */
#include "com/ComPtr.h"
#include "core/Clock.h"
#include "core/NRData.h"
#include "core/NRTimer.h"
#include "core/Utf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stores each tick as the id plus the milliseconds since construction. Release only counts down
// and deletes nothing, so the object can live on the stack, and refs shows how many references the
// timer code holds.
class RecordingTimer : public INRTimerCallback
{
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT OnTimer(UINT id) override
    {
        ticks.push_back({id, core::NowMs() - start});
        return S_OK;
    }
    std::vector<std::pair<UINT, uint64_t>> ticks;
    uint64_t start = core::NowMs();
    ULONG refs = 0;
};

struct ClockTest : ::testing::Test
{
    void SetUp() override { core::UseManualClock(true); }
};

TEST_F(ClockTest, TimersFireInDueOrderAndReplaceBySameId)
{
    RecordingTimer t;
    NRTimer::SetTimeout(300, &t, 1);
    NRTimer::SetInterval(100, &t, 2);
    NRTimer::SetTimeout(50, &t, 3);
    NRTimer::SetTimeout(500, &t, 3); // replaces the 50 ms timeout
    // The interval fires at 100, 200 and 300, with the next due at 400. Timeout 1 is due at 300
    // and comes before the interval's tick of that moment. Id 3 now waits until 500, so it adds
    // nothing.
    core::AdvanceClock(350);
    std::vector<std::pair<UINT, uint64_t>> want{{2, 100}, {2, 200}, {1, 300}, {2, 300}};
    EXPECT_EQ(t.ticks, want);
    // Id 0 erases every timer of this callback: interval 2 and timeout 3 are both pending here,
    // yet no reference remains and a further 1000 ms adds no tick.
    NRTimer::EraseTimerCallback(&t, 0);
    EXPECT_EQ(t.refs, 0u);
    core::AdvanceClock(1000);
    EXPECT_EQ(t.ticks.size(), 4u);
}

TEST_F(ClockTest, PostedTasksRunOnAdvance)
{
    int ran = 0;
    core::PostTask([&] { ++ran; });
    core::AdvanceClock(0);
    EXPECT_EQ(ran, 1);
}

TEST(Utf, RoundTripsAndReplacesMalformedInput)
{
    EXPECT_EQ(core::ToUtf8(u"人在看"), "人在看");
    EXPECT_EQ(core::FromUtf8("a\xF0\x9F\x8E\xAC"), u"a\U0001F3AC");
    EXPECT_EQ(core::FromUtf8("\xC3"), u"\uFFFD");
    // A three-byte character cut after two bytes gives one U+FFFD per byte, not one for the whole
    // fragment.
    EXPECT_EQ(core::FromUtf8("\xE4\xBA"), u"\uFFFD\uFFFD");
    EXPECT_FALSE(core::IsValidUtf8("\xC0\xAF")); // overlong
    EXPECT_EQ(core::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(NRData, ValuesItemsAndHolders)
{
    auto list = core::NewNRData();
    auto item = core::NewNRData();
    item->PutStringW(u"room_id", u"42");
    list->AddItem(item);
    int index = -1;
    item->GetIndex(&index);
    EXPECT_EQ(index, 0);
    CComPtr<INRData> holder;
    item->GetControlList(&holder);
    EXPECT_EQ(holder.p, list.p);
    LONGLONG n = 0;
    // The value was stored as text; the integer getter converts it.
    EXPECT_EQ(item->GetIntW(u"room_id", &n), S_OK);
    EXPECT_EQ(n, 42);
    CComBSTR s;
    EXPECT_EQ(item->GetString(u"missing", &s), S_FALSE);
    EXPECT_EQ(s.m_str, nullptr);
    CComBSTR name(u"room_id"), def(u"x");
    item->GetStringDef(name, &s, def);
    EXPECT_EQ(s.Str(), u"42");
}

// Items made on first read are items like the others: counted before they are
// made, made once, held by the list at their place; an item put in place of
// another leaves the old one without a list.
TEST(NRData, LazyItemsAreMadeOnceWhenReadAndSetItemReplaces)
{
    auto list = core::NewNRData();
    auto card = core::NewNRData();
    list->AddItem(card);
    std::vector<int> made;
    ASSERT_EQ(core::AddLazyItems(list, 3,
                                 [&made](int i) {
                                     made.push_back(i);
                                     auto item = core::NewNRData();
                                     item->PutIntW(u"n", i);
                                     return item;
                                 }),
              S_OK);
    int count = 0;
    list->GetCount(&count);
    // One real item plus three lazy ones, counted while made is still empty.
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(made.empty());
    CComPtr<INRData> a, again, holder;
    // The card takes place 0, so place 2 is the maker's index 1.
    ASSERT_EQ(list->GetItem(2, &a), S_OK);
    list->GetItem(2, &again);
    EXPECT_EQ(a.p, again.p);
    EXPECT_EQ(made, std::vector<int>{1});
    LONGLONG n = -1;
    a->GetIntW(u"n", &n);
    EXPECT_EQ(n, 1);
    int index = -1;
    a->GetIndex(&index);
    EXPECT_EQ(index, 2);
    a->GetControlList(&holder);
    EXPECT_EQ(holder.p, list.p);
    CComPtr<INRData> past;
    EXPECT_EQ(list->GetItem(4, &past), S_FALSE);

    auto fresh = core::NewNRData();
    EXPECT_EQ(core::SetItem(list, 0, fresh), S_OK);
    CComPtr<INRData> first, cardHolder;
    list->GetItem(0, &first);
    EXPECT_EQ(first.p, fresh.p);
    card->GetControlList(&cardHolder);
    EXPECT_EQ(cardHolder.p, nullptr);
    EXPECT_EQ(core::SetItem(list, 9, fresh), E_INVALIDARG);

    // Items added after the lazy ones come after them; clearing forgets the maker.
    list->AddItem(core::NewNRData());
    list->GetCount(&count);
    EXPECT_EQ(count, 5);
    list->ClearItems();
    list->GetCount(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(made, std::vector<int>{1});
}

} // namespace
