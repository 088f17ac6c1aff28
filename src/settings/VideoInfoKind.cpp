/*
 * Reads the kind through the interface GetInfo gives, and only without one through GetIpcInfo's; a
 * failed GetKind gives 0 without trying the second.
 */
#include "settings/VideoInfoKind.h"

#include "module/VideoInfoHelper.h"

int GetCurrentVideoInfoKind()
{
    std::shared_ptr<AllVideoInfoPtrWrapper> info = VideoInfoHelper::GetCurrentAllVideoInfo();
    if (!info)
        return 0;
    if (IAllVideoInfo* pInfo = info->GetInfo()) {
        LONG lKind = 0;
        return SUCCEEDED(pInfo->GetKind(&lKind)) ? static_cast<int>(lKind) : 0;
    }
    if (IPCMAllVideoInfo* pIpcInfo = info->GetIpcInfo())
        return static_cast<int>(pIpcInfo->GetKind());
    return 0;
}
