// Holders of the current video's information: kind 1 keeps a host COM object,
// kind 2 an object of the separate player process. A holder owns exactly one
// reference to what it keeps and drops it when it dies; whoever hands it an
// object keeps (and drops) its own reference. Made in shared pointers by
// VideoInfoHelper. UI thread.
#pragma once

#include "hostapi/VideoInfo.h"

template <class TCom, class TIpc> class VideoInfoPtrWrapperT
{
public:
    explicit VideoInfoPtrWrapperT(TCom* pInfo) : m_pInfo(pInfo), m_nKind(1)
    {
        if (m_pInfo)
            m_pInfo->AddRef();
    }
    explicit VideoInfoPtrWrapperT(TIpc* pIpcInfo) : m_pIpcInfo(pIpcInfo), m_nKind(2)
    {
        if (m_pIpcInfo)
            m_pIpcInfo->AddRef();
    }
    ~VideoInfoPtrWrapperT()
    {
        if (m_pInfo)
            m_pInfo->Release();
        ReleaseIpcInfo();
    }
    VideoInfoPtrWrapperT(const VideoInfoPtrWrapperT&) = delete;
    VideoInfoPtrWrapperT& operator=(const VideoInfoPtrWrapperT&) = delete;

    // Drops the separate-process object's reference, when one is held.
    void ReleaseIpcInfo()
    {
        if (m_pIpcInfo) {
            m_pIpcInfo->Release();
            m_pIpcInfo = nullptr;
        }
    }

    int GetKind() const { return m_nKind; }
    TCom* GetInfo() const { return m_pInfo; }
    TIpc* GetIpcInfo() const { return m_pIpcInfo; }

    // Field order matters to callers: the kind-1 object first, the kind-2 object second.
    TCom* m_pInfo = nullptr;
    TIpc* m_pIpcInfo = nullptr;
    int m_nKind = 0;
};

using AllVideoInfoPtrWrapper = VideoInfoPtrWrapperT<IAllVideoInfo, IPCMAllVideoInfo>;
using VideoInfoPtrWrapper = VideoInfoPtrWrapperT<IVideoInfo, IPCMVideoInfo>;
