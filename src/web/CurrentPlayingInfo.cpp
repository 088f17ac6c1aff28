#include "web/CurrentPlayingInfo.h"

#include "com/Bstr.h"
#include "core/Utf.h"
#include "module/VideoInfoHelper.h"

namespace {

std::u16string CurrentVideoValue(const char16_t* key)
{
    std::shared_ptr<VideoInfoPtrWrapper> info = VideoInfoHelper::GetCurrentVideoInfo();
    if (!info)
        return {};
    if (IVideoInfo* pInfo = info->GetInfo()) {
        CComBSTR value;
        if (FAILED(pInfo->GetInfo(key, &value)) || !value.m_str)
            return {};
        return std::u16string(value.m_str, SysStringLen(value.m_str));
    }
    if (IPCMVideoInfo* pIpcInfo = info->GetIpcInfo()) {
        char buffer[512] = {};
        const std::string narrowKey = core::ToUtf8(key);
        if (!pIpcInfo->GetInfo(narrowKey.c_str(), buffer, sizeof buffer))
            return {};
        buffer[sizeof buffer - 1] = '\0';
        return core::FromUtf8(buffer);
    }
    return {};
}

} // namespace

std::u16string GetCurrentPlayingVid()
{
    return CurrentVideoValue(u"vid");
}
