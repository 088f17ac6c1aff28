// The kind of the current video from either information holder.
#include "settings/CurrentPlayerState.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "HostShell/HostShellControl.h"
#include "com/ComPtr.h"
#include "hostapi/VideoInfo.h"

#include <gtest/gtest.h>

namespace {

// Both holders and the toggles outlive a test, so each test starts and ends with them reset; a
// video or toggle left behind would otherwise decide the next answer.
class CurrentPlayerStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostshell::Reset();
        businesscontrol::Reset();
    }
    void TearDown() override
    {
        hostshell::Reset();
        businesscontrol::Reset();
    }
};

TEST_F(CurrentPlayerStateTest, NoCurrentVideoIsZero)
{
    EXPECT_EQ(0, GetCurrentPlayerState());
    // An information object without a current video counts as none.
    CComPtr<IAllVideoInfo> sp;
    sp.Attach(hostshell::CreateAllVideoInfo({}, 1, false));
    hostshell::SetCurrentAllVideoInfo(sp);
    EXPECT_EQ(0, GetCurrentPlayerState());
    // The toggle moves the question to the player process's holder, which is empty here, so the
    // answer stays zero.
    businesscontrol::SetToggle(u"IsMainPlayerEnableOpkPlayer", true);
    EXPECT_EQ(0, GetCurrentPlayerState());
}

TEST_F(CurrentPlayerStateTest, HostTypesPassAsTheyComePlayerProcessTypesAreMapped)
{
    // Only the player process's types are translated: 3 becomes 10 and 4 becomes 0, while the
    // host's 3 and 4 come back unchanged.
    struct Case
    {
        LONG playType;
        int host;
        int playerProcess;
    } const cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 10}, {4, 4, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playType);
        // Clears the toggle set by the previous pass. Without this the host check for type 3 would
        // still read the player process's video of type 2.
        businesscontrol::Reset();
        CComPtr<IAllVideoInfo> sp;
        sp.Attach(hostshell::CreateAllVideoInfo({}, 1, true, {c.playType, {}}));
        hostshell::SetCurrentAllVideoInfo(sp);
        EXPECT_EQ(c.host, GetCurrentPlayerState());

        businesscontrol::SetToggle(u"IsMainPlayerEnableOpkPlayer", true);
        IPCMAllVideoInfo* p = businesscontrol::CreateIPCMAllVideoInfo({}, 2, true, {c.playType, {}});
        businesscontrol::SetCurrentIPCMAllVideoInfo(p);
        p->Release();
        EXPECT_EQ(c.playerProcess, GetCurrentPlayerState());
    }
}

} // namespace
