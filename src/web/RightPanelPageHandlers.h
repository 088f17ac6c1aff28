// What the right-panel browser's page commands use besides the browser: the
// player id of a player type, the detail page's pure-version flag on the
// process-wide detail manager, and the maker's music client (registry key,
// folder, executable, downloader and link schemes, all host remote
// configuration: "music_client_product_key", "music_client_exe",
// "music_client_downloader_exe", "music_client_channel_tag",
// "music_client_link_schemes" (comma-separated) and "host_statistics_exe").
// UI thread only.
#pragma once

#include "com/Types.h"

#include <string>
#include <vector>

namespace rightpanel {

// ICtrl::GetPlayerId of the player type's control (2 the cinema's, else the main player's); empty without
// one.
std::u16string GetPlayerIdOfType(LONG nPlayerType);

struct MusicClientConfig
{
    std::u16string strProductKey;
    std::u16string strClientExe;
    std::u16string strDownloaderExe;
    std::u16string strChannelTag;
    std::vector<std::u16string> linkSchemes; // lower case
    std::u16string strStatisticsExe;
};
MusicClientConfig GetMusicClientConfig();

// The client's key (HKLM, SOFTWARE\Norvane\ + product key) opens.
bool IsMusicClientInstalled();
// Its "Install" value with a trailing backslash; empty when the key, the value or the text is missing.
std::u16string GetMusicClientFolder();
// A link whose scheme is on the configured list.
bool IsMusicClientLink(const std::u16string& strTarget);

} // namespace rightpanel

namespace nu::detailpage {
// Hands the pure-version flag to the process-wide detail manager (made on first use and kept).
void SetDetailPagePureVersion(const std::u16string& strPlayerId, const std::u16string& strVid, BOOL bPure);
} // namespace nu::detailpage
