#include "com/ComPtr.h"
#include "core/Clock.h"
#include "core/NRData.h"
#include "core/NRTimer.h"
#include "core/Utf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
    core::AdvanceClock(350);
    std::vector<std::pair<UINT, uint64_t>> want{{2, 100}, {2, 200}, {1, 300}, {2, 300}};
    EXPECT_EQ(t.ticks, want);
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
    EXPECT_EQ(item->GetIntW(u"room_id", &n), S_OK);
    EXPECT_EQ(n, 42);
    CComBSTR s;
    EXPECT_EQ(item->GetString(u"missing", &s), S_FALSE);
    EXPECT_EQ(s.m_str, nullptr);
    CComBSTR name(u"room_id"), def(u"x");
    item->GetStringDef(name, &s, def);
    EXPECT_EQ(s.Str(), u"42");
}

} // namespace
