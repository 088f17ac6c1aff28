// The notices that bracket a page's modal dialog.
#include "web/ModalWindowNotice.h"
#include "HostApi/HostApiControl.h"

#include <gtest/gtest.h>

namespace {

TEST(ModalWindowNoticeTest, BracketsTheDialogWithItsKind)
{
    hostapicontrol::Reset();
    {
        ModalWindowNotice notice(u"HintDlg");
        auto notices = hostapicontrol::RecordedNotices();
        ASSERT_EQ(1u, notices.size());
        EXPECT_EQ(u"NewModalWindow", notices[0].name);
        EXPECT_EQ(u"HintDlg", notices[0].value);
    }
    auto notices = hostapicontrol::RecordedNotices();
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(u"CloseModalWindow", notices[1].name);
    EXPECT_EQ(u"HintDlg", notices[1].value);
    EXPECT_EQ(nullptr, notices[1].sender);
    hostapicontrol::Reset();
}

TEST(ModalWindowNoticeTest, NothingSentWithoutACentre)
{
    hostapicontrol::Reset();
    hostapicontrol::SetObserverCenterAvailable(false);
    {
        ModalWindowNotice notice(u"MessageBox");
        // The centre coming back meanwhile does not make the closing notice appear alone.
        hostapicontrol::SetObserverCenterAvailable(true);
    }
    EXPECT_TRUE(hostapicontrol::RecordedNotices().empty());
    hostapicontrol::Reset();
}

} // namespace
