// The definitions (formats) of the video now playing, for the definition
// panel: a live list or an on-demand list, read from the host's own
// information object or from the separate player process's, always in the
// reverse of the host's index order. A missing holder, object or format only
// shortens the list. UI thread.
#pragma once

#include <string>
#include <vector>

struct LiveFormatInfo
{
    int nVip = 0; // the low byte of the source's flag
    std::u16string strTextA;
    std::u16string strName;
    std::u16string strTextB;
    int nValue = 0;
};

struct VodFormatInfo
{
    std::u16string strName;
    int nValue1 = 0;
    int nValue2 = 0;
    int nValue3 = 0;
    int nVip = 0; // the low byte of the source's flag
    int nEnhance = 0;
};

namespace VideoInfoHelper {

// From the player process while the main player runs on the playback kit
// (business::IsMainPlayerEnableOpkPlayer), else from the host; the same for both players.
std::vector<LiveFormatInfo> GetCurrentLiveFormatInfo();
std::vector<VodFormatInfo> GetCurrentVodFormatInfo();

std::vector<LiveFormatInfo> GetCurrentLiveFormatInfoFromOpkPlayer();
// Drops "uhd" unless the playback kit runs in a sub-process.
std::vector<VodFormatInfo> GetFormatInfoFromOpkPlayer();
// Empty unless the host reports a live video (play type 2).
std::vector<LiveFormatInfo> GetCurrentLiveFormatInfoFromHost();
std::vector<VodFormatInfo> GetVodFormatInfoFromHost();

} // namespace VideoInfoHelper

// Frees one UTF-8 text that came from the player process, through that
// library's "FreeU8String"; without the library or the export the text stays.
void ReleaseIpcPlayerU8String(char* pszText);
