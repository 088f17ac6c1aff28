/*
 * Checks values set up when the module loads: page titles by index, registered window messages,
 * and fixed texts and tables.
 */
#include "module/LoadTimeGlobals.h"

#include "Kinohall/KinohallIds.h"
#include "win/RegisteredMessages.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(LoadTimeGlobals, SettingsPageTitlesByIndex)
{
    struct Case
    {
        int index;
        // An index outside 0 to 4, such as 5 or -1, gives an empty title.
        std::u16string title;
    } cases[] = {{0, u"设置"},     {1, u"弹幕设置"}, {2, u"画面比例"}, {3, u"亮度"},
                 {4, u"播放语言"}, {5, u""},         {-1, u""}};
    for (const Case& c : cases)
        EXPECT_EQ(LookupSettingPageTitle(c.index), c.title) << c.index;
}

TEST(LoadTimeGlobals, TheHostFamilysMessagesAreRegisteredByName)
{
    std::set<UINT> ids;
    for (const regmsg::Entry& e : regmsg::kRegisteredMessages) {
        // Registered messages get ids from 0xC000 up and a failed registration gives 0, so this
        // bound catches failures too. The name is narrowed character by character for the failure
        // text.
        EXPECT_GE(*e.id, 0xC000u) << std::string(e.name, e.name + std::u16string_view(e.name).size());
        // Any other module of the process asking for the name gets the same id.
        EXPECT_EQ(RegisterWindowMessageW(e.name), *e.id);
        ids.insert(*e.id);
    }
    // A set drops duplicates, so 27 entries mean 27 different ids.
    EXPECT_EQ(ids.size(), 27u);
    EXPECT_EQ(regmsg::WM_FULLSCREEN, RegisterWindowMessageW(u"WM_FULLSCREEN"));
}

TEST(LoadTimeGlobals, TablesAndTexts)
{
    EXPECT_EQ(std::u16string_view(kTitleLoadingImage), u"platformres:Kinohall\\Titleloading.png");
    EXPECT_EQ(std::u16string_view(kTitleImage), u"platformres:Kinohall\\title.png");
    EXPECT_EQ(*KinohallConnectionPoints[0], DIID__IKinohallEvents);
    EXPECT_TRUE(DanmuSpeedLabels.empty());
    EXPECT_TRUE(DanmuSpeedBuckets.empty());
}

} // namespace
