/*
 * Asks whichever player back-end is active for the current video's information and wraps the
 * answer in a shared holder. The single-video lookup starts from the holder the first lookup
 * returns and branches on its kind, so the back-end is chosen in one place. A missing object at
 * any step ends in an empty pointer.
 */
#include "module/VideoInfoHelper.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "module/AdoptRef.h"

namespace VideoInfoHelper {

std::shared_ptr<AllVideoInfoPtrWrapper> GetCurrentAllVideoInfo()
{
    if (business::IsMainPlayerEnableOpkPlayer()) {
        // The holder takes its own reference before ours goes.
        CComPtr<IPCMAllVideoInfo> spIpc = Adopt(business::GetCurrentIPCMAllVideoInfo());
        if (!spIpc)
            return {};
        return std::make_shared<AllVideoInfoPtrWrapper>(spIpc.Get());
    }
    CComPtr<IAllVideoInfo> spInfo = Adopt(NU_GetCurrentIAllVideoInfo());
    if (!spInfo)
        return {};
    return std::make_shared<AllVideoInfoPtrWrapper>(spInfo.Get());
}

std::shared_ptr<VideoInfoPtrWrapper> GetCurrentVideoInfo()
{
    auto all = GetCurrentAllVideoInfo();
    if (!all)
        return {};
    if (all->GetKind() == 2) {
        if (!all->m_pIpcInfo)
            return {};
        CComPtr<IPCMVideoInfo> spVideo = Adopt(all->m_pIpcInfo->GetCurrentVideoInfo());
        if (!spVideo)
            return {};
        return std::make_shared<VideoInfoPtrWrapper>(spVideo.Get());
    }
    if (!all->m_pInfo)
        return {};
    CComPtr<IVideoInfo> spVideo;
    // Success with a null object also counts as no information, so a returned holder is never
    // empty.
    if (FAILED(all->m_pInfo->GetCurrentVideoInfo(&spVideo)) || !spVideo)
        return {};
    return std::make_shared<VideoInfoPtrWrapper>(spVideo.Get());
}

} // namespace VideoInfoHelper
