/*
 * Tests the record through which component and host share one element reporter within a process.
 * It is found by a name built from a GUID and the process id, and whichever side comes first, both
 * must end up with the same record. The record can already exist when a test starts, so pointers
 * are compared and not assumed new.
 */
#include "module/SharedInstance.h"

#include "HostShell/HostShellControl.h"
#include "com/Bstr.h"
#include "hostapi/ElementReporter.h"
#include "win/KernelObject.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedInstanceTest, NameIsTheGuidAndTheProcessId)
{
    const std::string pid = std::to_string(GetCurrentProcessId());
    // Decimal digits are ASCII, so copying them one by one into char16_t gives correct text.
    EXPECT_EQ(SharedInstanceName(),
              u"{3E180BF6-4481-45EA-8E17-CEDCB6414907}_" + std::u16string(pid.begin(), pid.end()));
}

TEST(SharedInstanceTest, ComponentFirstThenHost)
{
    ProcessSharedContext* record = GetProcessSharedContext();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetProcessSharedContext(), record);
    hostshell::Reset(); // the host side places its reporter into the record it finds
    ASSERT_NE(record->pElementReporter, nullptr);
    EXPECT_EQ(GetProcessSharedContext()->pElementReporter, record->pElementReporter);
}

TEST(SharedInstanceTest, HostFirstThenComponentAndTheReporterRecords)
{
    hostshell::Reset();
    ProcessSharedContext* record = GetProcessSharedContext();
    IElementReporter* reporter = record->pElementReporter;
    ASSERT_NE(reporter, nullptr);
    EXPECT_EQ(record->uReserved0, 0u);
    EXPECT_EQ(record->uReserved2, 0u);

    // A made-up address, used only for comparison; nothing may dereference it.
    IUnknown* element = reinterpret_cast<IUnknown*>(uintptr_t(0x5000));
    reporter->SetElementId(element, u"button");
    reporter->SetSecondReportPolicy(element, 3);
    reporter->SetThirdReportPolicy(element, 2);
    reporter->SetElementParam(element, u"pgid", u"page_dialog");
    auto r = hostshell::RecordedElementReports();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].method, u"SetElementId");
    EXPECT_EQ(r[0].target, element);
    EXPECT_EQ(r[0].key, u"button");
    EXPECT_EQ(r[1].value, u"3");
    EXPECT_EQ(r[3].key, u"pgid");
    EXPECT_EQ(r[3].value, u"page_dialog");

    hostshell::SetElementReporterValue(u"usid", u"u-1");
    BSTR usid = nullptr;
    reporter->GetUsid(&usid);
    EXPECT_EQ(std::u16string(usid), u"u-1");
    // The caller owns the string that GetUsid hands out.
    SysFreeString(usid);

    // The pointer in the shared record can become null and later return, so users should read it
    // afresh.
    hostshell::SetElementReporterAvailable(false);
    EXPECT_EQ(GetProcessSharedContext()->pElementReporter, nullptr);
    hostshell::Reset();
    EXPECT_EQ(GetProcessSharedContext()->pElementReporter, reporter);
}

TEST(SharedInstanceTest, PublishingTwiceKeepsTheFirstRecord)
{
    ProcessSharedContext* first = GetProcessSharedContext();
    ProcessSharedContext other;
    // `other` is a local; had it been published, later lookups would return a dead stack address.
    PublishSharedInstance(&other); // the mapping exists: nothing is published
    EXPECT_EQ(GetProcessSharedContext(), first);
}

} // namespace
