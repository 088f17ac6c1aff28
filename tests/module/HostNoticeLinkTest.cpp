// The component's link to the host's notice centre: subscriptions end with the
// link, notices go out without a sender, and everything is skipped without a
// centre.
#include "module/HostNoticeLink.h"
#include "HostApi/HostApiControl.h"

#include <gtest/gtest.h>

namespace {

// The control's state outlives a single test, so it is reset on both sides: a test neither
// inherits subscriptions or notices nor leaves a missing centre behind.
class HostNoticeLinkTest : public ::testing::Test
{
protected:
    void SetUp() override { hostapicontrol::Reset(); }
    void TearDown() override { hostapicontrol::Reset(); }
};

TEST_F(HostNoticeLinkTest, SubscribesHearsAndEndsEverySubscriptionWhenDestroyed)
{
    std::vector<std::u16string> heard;
    // Outlives the link on purpose: after the scope it only serves to ask which subscriptions are
    // left under it.
    IObserver* face = nullptr;
    {
        CHostNoticeLink link([&](const std::u16string& name, const std::u16string& value) {
            heard.push_back(name + u"=" + value);
        });
        face = link.Observer();
        // Construction alone does not fetch a centre; the subscriptions that follow do.
        EXPECT_FALSE(link.HasCenter());
        EXPECT_EQ(S_OK, link.AddObserver(u"SetInfo_player_language"));
        EXPECT_EQ(S_OK, link.AddObserver(u"SetEnable_player_setting_language"));
        EXPECT_EQ(S_OK, link.AddObserver(u"PlayerProgressReady"));
        EXPECT_EQ(3u, hostapicontrol::SubscribedNames(face).size());
        hostapicontrol::Publish(u"SetEnable_player_setting_language", u"1");
        // Checked right after Publish with no wait, so delivery has to happen within that call.
        EXPECT_EQ(std::vector<std::u16string>{u"SetEnable_player_setting_language=1"}, heard);

        EXPECT_EQ(S_OK, link.RemoveObserver(u"PlayerProgressReady"));
        // Publish returns how many observers it reached, hence zero for a name just removed.
        EXPECT_EQ(0u, hostapicontrol::Publish(u"PlayerProgressReady", u""));
        EXPECT_EQ(S_OK, link.NotifyObservers(u"ClickDanmuSetting", u"{\"setting_type\":1}"));
    }
    EXPECT_TRUE(hostapicontrol::SubscribedNames(face).empty());
    EXPECT_EQ(0u, hostapicontrol::Publish(u"SetInfo_player_language", u""));
    // Still the one notice from before: nothing arrived after the removal, from the link's own
    // NotifyObservers, or after the link's end.
    EXPECT_EQ(1u, heard.size());

    EXPECT_TRUE(HostNotice::NotifyObservers(u"MainPlayerReplay", u""));
    auto notices = hostapicontrol::RecordedNotices();
    // Only the two NotifyObservers calls are recorded, one from the link and one from the free
    // function; what the test itself published is not among them.
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(u"ClickDanmuSetting", notices[0].name);
    EXPECT_EQ(u"{\"setting_type\":1}", notices[0].value);
    EXPECT_EQ(u"MainPlayerReplay", notices[1].name);
    for (const auto& n : notices) {
        EXPECT_EQ(nullptr, n.sender);
        EXPECT_EQ(nullptr, n.second);
    }
}

TEST_F(HostNoticeLinkTest, WithoutACentreEveryUseIsSkipped)
{
    hostapicontrol::SetObserverCenterAvailable(false);
    int calls = 0;
    CHostNoticeLink link([&](const std::u16string&, const std::u16string&) { ++calls; });
    EXPECT_FALSE(link.EnsureCenter());
    // S_FALSE is a success code, so a caller testing with SUCCEEDED does not take a missing centre
    // for an error.
    EXPECT_EQ(S_FALSE, link.AddObserver(u"PlayerProgressReady"));
    EXPECT_EQ(S_FALSE, link.NotifyObservers(u"MainPlayerReplay", u""));
    EXPECT_EQ(S_FALSE, link.RemoveAllObservers());
    EXPECT_FALSE(HostNotice::NotifyObservers(u"MainPlayerReplay", u""));
    EXPECT_TRUE(hostapicontrol::RecordedNotices().empty());
    EXPECT_EQ(0u, hostapicontrol::SubscriberCount(u"PlayerProgressReady"));
    // Once the host has a centre again, the link makes one on its next need.
    hostapicontrol::SetObserverCenterAvailable(true);
    EXPECT_EQ(S_OK, link.AddObserver(u"PlayerProgressReady"));
    hostapicontrol::Publish(u"PlayerProgressReady", u"");
    // The earlier skipped calls delivered nothing, so the single notice is the only one counted.
    EXPECT_EQ(1, calls);
}

} // namespace
