#include "module/DetailInfoLookup.h"

#include "DataServiceLib/DetailInfoControl.h"
#include "support/FreshProcess.h"
#include "win/Library.h"

#include <gtest/gtest.h>

namespace {

using hostapi::DetailRecord;

struct MatchCase
{
    DetailRecord record;
    bool bExpected;
};

TEST(DetailInfoLookup, RecordMatchingRule)
{
    const MatchCase cases[] = {
        {{1, u"A", u"", u"", u""}, true},   // kind 1, id 1 equals a
        {{1, u"X", u"B", u"", u""}, false}, // id 1 set but different: id 2 is not tried
        {{1, u"", u"B", u"", u""}, true},   // id 1 empty, id 2 equals b
        {{1, u"", u"", u"", u""}, false},   // both empty
        {{1, u"a", u"", u"", u""}, false},  // exact comparison
        {{3, u"A", u"", u"", u""}, false},  // kind 3 reads ids 3 and 4
        {{3, u"", u"", u"A", u""}, true},     {{3, u"", u"", u"", u"B"}, true},
        {{2, u"A", u"B", u"A", u"B"}, false}, // other kinds never match
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(detailinfo::RecordMatchesPlayback(&c.record, u"A", u"B"), c.bExpected)
            << c.record.nKind << " " << std::string(c.record.strId1.begin(), c.record.strId1.end());
    EXPECT_FALSE(detailinfo::RecordMatchesPlayback(nullptr, u"A", u"B"));
}

TEST(DetailInfoLookup, LooksUpTheHostRecordOfThePlayId)
{
    detail_info::ClearRecords();
    ASSERT_NE(detailinfo::GetHostDetailInfoMgr(), nullptr);
    EXPECT_FALSE(detailinfo::IsDetailOfPlayback(u"pid-1", u"A", u"B"));
    detail_info::SetRecord(u"pid-1", {1, u"A", u"", u"", u""});
    EXPECT_TRUE(detailinfo::IsDetailOfPlayback(u"pid-1", u"A", u"B"));
    EXPECT_FALSE(detailinfo::IsDetailOfPlayback(u"pid-2", u"A", u"B"));
    detail_info::ClearRecords();
}

// The entry point is kept for the process once found, so this runs in a fresh one.
TEST(DetailInfoLookup, ALibraryWithoutTheExportIsGivenBack)
{
    khtest::ExpectInFreshProcess(u"null null loads=0 found", [] {
        win::PlantLibrary(u"DataServiceLib", {});
        std::u16string seen = detailinfo::GetHostDetailInfoMgr() ? u"found " : u"null ";
        seen += detailinfo::GetHostDetailInfoMgr() ? u"found " : u"null ";
        seen += u"loads=" + core::FromUtf8(std::to_string(win::PlantedLoads(u"DataServiceLib")));
        // Asked again once the real library answers.
        win::UnplantLibrary(u"DataServiceLib");
        return seen + (detailinfo::GetHostDetailInfoMgr() ? u" found" : u" null");
    });
}

} // namespace
