#include "module/VideoInfoHelper.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"

namespace VideoInfoHelper {

std::shared_ptr<AllVideoInfoPtrWrapper> GetCurrentAllVideoInfo()
{
    if (business::IsMainPlayerEnableOpkPlayer()) {
        IPCMAllVideoInfo* ipc = business::GetCurrentIPCMAllVideoInfo();
        if (!ipc)
            return {};
        auto result = std::make_shared<AllVideoInfoPtrWrapper>(ipc);
        ipc->Release();
        return result;
    }
    IAllVideoInfo* info = NU_GetCurrentIAllVideoInfo();
    if (!info)
        return {};
    auto result = std::make_shared<AllVideoInfoPtrWrapper>(info);
    info->Release();
    return result;
}

std::shared_ptr<VideoInfoPtrWrapper> GetCurrentVideoInfo()
{
    auto all = GetCurrentAllVideoInfo();
    if (!all)
        return {};
    if (all->GetKind() == 2) {
        if (!all->m_pIpcInfo)
            return {};
        IPCMVideoInfo* video = all->m_pIpcInfo->GetCurrentVideoInfo();
        if (!video)
            return {};
        auto result = std::make_shared<VideoInfoPtrWrapper>(video);
        video->Release();
        return result;
    }
    if (!all->m_pInfo)
        return {};
    IVideoInfo* video = nullptr;
    if (FAILED(all->m_pInfo->GetCurrentVideoInfo(&video)) || !video) {
        if (video)
            video->Release();
        return {};
    }
    auto result = std::make_shared<VideoInfoPtrWrapper>(video);
    video->Release();
    return result;
}

} // namespace VideoInfoHelper
