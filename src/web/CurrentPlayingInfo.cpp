/*
 * Reads single values of the current video from one of two sources: an in-process information
 * object, or one reached over IPC that fills a byte buffer with UTF-8. The getters pass a key for
 * each source to one shared lookup, which prefers the in-process object and returns UTF-16 text.
 * Only the duration also asks which source answered, because the units differ.
 */
#include "web/CurrentPlayingInfo.h"

#include "com/Bstr.h"
#include "core/Utf.h"
#include "module/VideoInfoHelper.h"

#include <charconv>

namespace {

// The value under key (kind 1) or ipcKey (kind 2, UTF-8) of the current video.
std::u16string CurrentVideoValue(const char16_t* key, const char* ipcKey, int* pnKind = nullptr)
{
    std::shared_ptr<VideoInfoPtrWrapper> info = VideoInfoHelper::GetCurrentVideoInfo();
    if (!info)
        return {};
    if (IVideoInfo* pInfo = info->GetInfo()) {
        if (pnKind)
            *pnKind = 1;
        CComBSTR value;
        if (FAILED(pInfo->GetInfo(key, &value)) || !value.m_str)
            return {};
        return std::u16string(value.m_str, SysStringLen(value.m_str));
    }
    if (IPCMVideoInfo* pIpcInfo = info->GetIpcInfo()) {
        if (pnKind)
            *pnKind = 2;
        char buffer[512] = {};
        if (!pIpcInfo->GetInfo(ipcKey, buffer, sizeof buffer))
            return {};
        // Guarantees a terminator even if the callee filled the whole buffer, so a value is cut at
        // 511 bytes.
        buffer[sizeof buffer - 1] = '\0';
        return core::FromUtf8(buffer);
    }
    return {};
}

// Parsing stops at the first non-digit, so "12.5" gives 12; text without leading digits, or too
// large a number, leaves 0.
LONGLONG ToNumber(const std::u16string& text)
{
    const std::string s = core::ToUtf8(text);
    LONGLONG n = 0;
    std::from_chars(s.data(), s.data() + s.size(), n);
    return n;
}

} // namespace

std::u16string GetCurrentPlayingCid()
{
    return CurrentVideoValue(u"cid", "cid");
}

std::u16string GetCurrentPlayingVid()
{
    return CurrentVideoValue(u"vid", "vid");
}

std::u16string GetCurrentPlayingTitle()
{
    return CurrentVideoValue(u"title", "title");
}

std::u16string GetCurrentPlayingDefinition()
{
    // The separate process names its current format under the same key.
    return CurrentVideoValue(u"definition", "definition");
}

LONGLONG GetCurrentPlayingDuration()
{
    int nKind = 0;
    std::u16string strValue = CurrentVideoValue(u"duration", "durationMs", &nKind);
    // Whole seconds, rounded down: 754321 ms gives 754.
    return nKind == 2 ? ToNumber(strValue) / 1000 : ToNumber(strValue);
}
