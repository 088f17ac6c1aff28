/*
 * Sends statistics reports to the host's statistics object, after adjusting the fields of player
 * and exposure events. ReportStatistic rewrites its own copies of the texts, then asks
 * IsSequencedExposure whether an exposure belongs to the exposure reporter; everything else goes
 * straight to the statistics object. ReportActionId takes a separate, shorter path with one
 * formatted text.
 */
#include "module/ReportStatistic.h"

#include "HostShell/HostShell.h"
#include "com/ComPtr.h"
#include "hostapi/Statistic.h"
#include "log/LogWriter.h"
#include "module/ExposureReporter.h"

#include <unordered_map>

namespace {

// Within this file the values only link the lookup tables to the switch. They must stay distinct
// and non-zero, because Lookup returns 0 for an unknown name.
enum : int
{
    kPageClient = 266,
    kPagePlayer = 270,
    kElementMainplayerUserenter = 273,
    kPageChannelPage = 282,
    kElementAllChannel = 285,
    kPageChannelListPage = 294,
    kPageSearch = 298,
    kPageUserCenter = 302,
};

int Lookup(const std::unordered_map<std::u16string, int>& table, const std::u16string& key)
{
    auto it = table.find(key);
    return it == table.end() ? 0 : it->second;
}

} // namespace

bool IsSequencedExposure(const std::u16string& strPage, const std::u16string& strElement)
{
    static const std::unordered_map<std::u16string, int> pages = {
        {u"client", kPageClient},
        {u"player", kPagePlayer},
        {u"channel_page", kPageChannelPage},
        {u"channel_list_page", kPageChannelListPage},
        {u"search", kPageSearch},
        {u"usercenter", kPageUserCenter},
    };
    switch (Lookup(pages, strPage)) {
    case kPageClient:
    case kPageChannelListPage:
    case kPageSearch:
    case kPageUserCenter:
        return true;
    // On the player page just this one element is sequenced.
    case kPagePlayer: {
        static const std::unordered_map<std::u16string, int> elements = {
            {u"mainplayer_userenter", kElementMainplayerUserenter}};
        return Lookup(elements, strElement) == kElementMainplayerUserenter;
    }
    // The reverse of the player page: every element except all_channel is sequenced, an empty one
    // included.
    case kPageChannelPage: {
        static const std::unordered_map<std::u16string, int> elements = {
            {u"all_channel", kElementAllChannel}};
        return Lookup(elements, strElement) != kElementAllChannel;
    }
    default:
        return false;
    }
}

void ReportStatistic(ReportText page, ReportText module, ReportText area, ReportText element,
                     ReportText action, ReportText extra)
{
    std::u16string& strPage = page.text;
    std::u16string& strModule = module.text;
    std::u16string& strArea = area.text;
    std::u16string& strElement = element.text;
    std::u16string& strAction = action.text;
    std::u16string& strExtra = extra.text;
    // Done before the exposure routing, so sequenced reports carry the mode too. In mini mode, a
    // click with page, module and extra all "player" goes out with "player_minimode" as both
    // module and extra.
    if (strPage == u"player" && strModule == u"player") {
        const std::u16string mode = GetMiniModeGStatus() == 1 ? u"player_minimode" : u"player_normalmode";
        strModule = mode;
        if (strAction == u"click" && strExtra == u"player")
            strExtra = mode;
    }
    if (strAction == u"exposure") {
        if (IsSequencedExposure(strPage, strElement)) {
            GetExposureReporter().Report(strPage, strModule, strArea, strElement, strAction, strExtra);
            return;
        }
        // An exposure sent directly carries its element in the extra field if that is free:
        // element "banner" with no extra becomes extra "banner" with no element. The clear is
        // needed because a moved-from string has unspecified content.
        if (strExtra.empty() && !strElement.empty()) {
            strExtra = std::move(strElement);
            strElement.clear();
        }
    }
    CComPtr<IStatistic> statistic;
    GetStatisticInst(&statistic);
    if (!statistic)
        return;
    statistic->ReportEvent(strPage.c_str(), strModule.c_str(), strArea.c_str(), strElement.c_str(),
                           strAction.c_str(), strExtra.c_str());
}

void ReportActionId(DWORD dwActionId)
{
    CComPtr<IStatistic> statistic;
    GetStatisticInst(&statistic);
    // Checked before the text is built, so without a statistics object nothing is formatted.
    if (!statistic)
        return;
    std::u16string text = logwriter::FormatPrintf(u"cmd=%u", 190u);
    text += logwriter::FormatPrintf(u"&actionid=%lu", dwActionId);
    statistic->Report(kStatisticKindAction, text.c_str());
}
