/*
 * Drives a command event sink through connecting, receiving events and disconnecting, against a
 * host shell that records the calls it gets. The fixture hands the tests a command object from a
 * freshly reset host. The tests then compare three things: what the sink received, its cookie and
 * registration id, and the host's call list. Connecting has two halves, the connection point and
 * the registration, and a sink can hold the first without the second.
 */
#include "module/NuvaroCommandEvent.h"

#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "com/ComPtr.h"
#include "hostapi/Statistic.h"

#include <gtest/gtest.h>

namespace {

// Logs connection events in arrival order, so an empty list proves that no other event was routed
// to this override.
class RecordingSink : public CNuvaroCommandEvent
{
public:
    void OnNetConnectionChanged(VARIANT_BOOL bConnected) override
    {
        // Every derived sink reads "connected" as exactly -1.
        connected.push_back(bConnected == -1);
    }
    std::vector<bool> connected;
};

class NuvaroCommandEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostshell::Reset();
        // A fatal failure in SetUp keeps the test body from running with a null command.
        ASSERT_EQ(GetCommuInst(&command), S_OK);
    }
    void TearDown() override { hostshell::Reset(); }

    static std::vector<std::u16string> Calls()
    {
        std::vector<std::u16string> v;
        for (auto& c : hostshell::RecordedCommandCalls())
            v.push_back(c.method);
        return v;
    }

    // Released only when the fixture is destroyed, which is after TearDown has reset the host.
    CComPtr<INuvaroCommand> command;
};

TEST_F(NuvaroCommandEventTest, AdviseRegistersAndUnadviseUndoesBoth)
{
    RecordingSink sink;
    // 0xFEFEFEFE marks a sink that is not connected; it must come back after a disconnect and
    // remain after a failed connect.
    EXPECT_EQ(sink.m_dwEventCookie, 0xFEFEFEFEu);
    sink.AdviseCommand(command);
    EXPECT_NE(sink.m_dwEventCookie, 0xFEFEFEFEu);
    EXPECT_EQ(sink.GetRegistrationId(), 1);
    EXPECT_EQ(hostshell::CommandSinkCount(), 1u);

    // The result is the number of sinks reached, so 1 here and 0 after a disconnect.
    EXPECT_EQ(hostshell::FireNetConnectionChanged(true), 1u);
    EXPECT_EQ(hostshell::FireNetConnectionChanged(false), 1u);
    EXPECT_EQ(sink.connected, (std::vector<bool>{true, false}));

    EXPECT_EQ(sink.UnadviseCommand(command), S_OK);
    EXPECT_EQ(sink.m_dwEventCookie, 0xFEFEFEFEu);
    EXPECT_EQ(sink.GetRegistrationId(), 0);
    EXPECT_EQ(hostshell::CommandSinkCount(), 0u);
    EXPECT_EQ(Calls(), (std::vector<std::u16string>{u"RegisterAdviseCookie", u"UnregisterAdviseCookie"}));
    auto calls = hostshell::RecordedCommandCalls();
    EXPECT_EQ(calls[1].value, 1); // the registration id, not the cookie
}

TEST_F(NuvaroCommandEventTest, NeverAdvisedSinkUnadvisesWithoutCalls)
{
    RecordingSink sink;
    EXPECT_EQ(sink.UnadviseCommand(command), S_OK);
    // With nothing to undo, even a null command counts as success.
    EXPECT_EQ(sink.UnadviseCommand(nullptr), S_OK);
    EXPECT_TRUE(hostshell::RecordedCommandCalls().empty());
}

TEST_F(NuvaroCommandEventTest, SinkWithoutRegistrationIdStillLeavesTheConnectionPoint)
{
    // An id of 0 reads as "not registered", so UnadviseCommand skips UnregisterAdviseCookie but
    // must still drop the connection.
    hostshell::SetNextRegistrationId(0);
    {
        RecordingSink sink;
        sink.AdviseCommand(command);
        EXPECT_EQ(sink.GetRegistrationId(), 0);
        EXPECT_EQ(sink.UnadviseCommand(command), S_OK);
        EXPECT_EQ(Calls(), (std::vector<std::u16string>{u"RegisterAdviseCookie"}));
    }
    // The owner is gone: nothing may reach it any more.
    EXPECT_EQ(hostshell::CommandSinkCount(), 0u);
    EXPECT_EQ(hostshell::FireNetConnectionChanged(true), 0u);
}

TEST_F(NuvaroCommandEventTest, FailedAdviseSkipsRegistration)
{
    RecordingSink sink;
    sink.AdviseCommand(nullptr);
    EXPECT_EQ(sink.m_dwEventCookie, 0xFEFEFEFEu);
    EXPECT_TRUE(hostshell::RecordedCommandCalls().empty());
    EXPECT_EQ(sink.UnadviseCommand(nullptr), S_OK);
}

TEST_F(NuvaroCommandEventTest, OtherEventsAreAcceptedAndIgnored)
{
    RecordingSink sink;
    sink.AdviseCommand(command);
    CComBSTR text(u"t");
    CComVariant disp(static_cast<IDispatch*>(nullptr));
    CComVariant s(static_cast<const OLECHAR*>(text.m_str)), i2, ui4, i4(LONG(7));
    // Tag and value are set by hand so that the argument is exactly a VT_I2.
    i2.vt = VT_I2;
    i2.iVal = 3;
    ui4.vt = VT_UI4;
    ui4.ulVal = 9;
    IDispatch* sinkDispatch = sink.SinkDispatch();
    for (DISPID id : {1, 2, 3}) {
        VARIANT arg = disp;
        // One positional argument, no named ones.
        DISPPARAMS p{&arg, nullptr, 1, 0};
        EXPECT_EQ(sinkDispatch->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr),
                  S_OK);
    }
    EXPECT_EQ(hostshell::FireCommandEvent(4, {s, i2, ui4, i4, i4}), 1u);
    EXPECT_EQ(hostshell::FireCommandEvent(5, {s, i2, ui4, i4}), 1u);
    // An unknown id without arguments is still delivered and accepted.
    EXPECT_EQ(hostshell::FireCommandEvent(99, {}), 1u);
    EXPECT_TRUE(sink.connected.empty());

    // A boolean that is not exactly VARIANT_TRUE counts as disconnected.
    CComVariant odd;
    odd.vt = VT_BOOL;
    odd.boolVal = 1;
    // Event 6 is the one that ends in OnNetConnectionChanged.
    hostshell::FireCommandEvent(6, {odd});
    EXPECT_EQ(sink.connected, (std::vector<bool>{false}));
    sink.UnadviseCommand(command);
}

TEST_F(NuvaroCommandEventTest, SinkAnswersItsInterfaces)
{
    RecordingSink sink;
    IDispatch* d = sink.SinkDispatch();
    void* p = nullptr;
    EXPECT_EQ(d->QueryInterface(DIID__INuvaroCommandEvents(), &p), S_OK);
    EXPECT_EQ(p, d);
    EXPECT_EQ(d->QueryInterface(IidOf<IUnknown>(), &p), S_OK);
    EXPECT_EQ(d->QueryInterface(IidOf<IDispatch>(), &p), S_OK);
    EXPECT_EQ(d->QueryInterface(GUID_NULL, &p), E_NOINTERFACE);
    EXPECT_EQ(d->QueryInterface(IidOf<IStatistic>(), &p), E_NOINTERFACE);
    EXPECT_EQ(d->QueryInterface(IidOf<IUnknown>(), nullptr), E_POINTER);
    // The fixed answer of 1 shows that references are not counted: the local variable decides the
    // sink's lifetime, and the pointers obtained above need no Release.
    EXPECT_EQ(d->AddRef(), 1u);
    EXPECT_EQ(d->Release(), 1u);
}

} // namespace
