/*
 * Reduces the current video's play type to one state number: kind 1 passes its value through,
 * while kind 2 is translated, 3 becoming 10 and unlisted values 0.
 */
#include "settings/CurrentPlayerState.h"

#include "module/VideoInfoHelper.h"

int GetCurrentPlayerState()
{
    std::shared_ptr<VideoInfoPtrWrapper> spInfo = VideoInfoHelper::GetCurrentVideoInfo();
    if (!spInfo)
        return 0;
    if (spInfo->GetKind() == 1) {
        IVideoInfo* pInfo = spInfo->GetInfo();
        LONG lType = 0;
        // A failed query gives the same 0 as no video.
        if (!pInfo || FAILED(pInfo->GetPlayType(&lType)))
            return 0;
        return static_cast<int>(lType);
    }
    IPCMVideoInfo* pIpcInfo = spInfo->GetIpcInfo();
    if (!pIpcInfo)
        return 0;
    switch (pIpcInfo->GetPlayType()) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 10;
    default:
        return 0;
    }
}
