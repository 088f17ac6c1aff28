// Holders of the current video's information: kind 1 keeps a host COM object,
// kind 2 an object of the separate player process. A holder owns exactly one
// reference to what it keeps and drops it when it dies; whoever hands it an
// object keeps (and drops) its own reference. Made in shared pointers by
// VideoInfoHelper. UI thread.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/VideoInfo.h"

template <class TCom, class TIpc> class VideoInfoPtrWrapperT
{
public:
    explicit VideoInfoPtrWrapperT(TCom* pInfo) : m_pInfo(pInfo), m_nKind(1) {}
    explicit VideoInfoPtrWrapperT(TIpc* pIpcInfo) : m_pIpcInfo(pIpcInfo), m_nKind(2) {}
    VideoInfoPtrWrapperT(const VideoInfoPtrWrapperT&) = delete;
    VideoInfoPtrWrapperT& operator=(const VideoInfoPtrWrapperT&) = delete;

    // Drops the separate-process object's reference, when one is held.
    void ReleaseIpcInfo() { m_pIpcInfo.Release(); }

    int GetKind() const { return m_nKind; }
    TCom* GetInfo() const { return m_pInfo; }
    TIpc* GetIpcInfo() const { return m_pIpcInfo; }

    // Field order matters to callers: the kind-1 object first, the kind-2 object
    // second (each smart pointer is one plain pointer wide).
    CComPtr<TCom> m_pInfo;
    CComPtr<TIpc> m_pIpcInfo;
    int m_nKind = 0;
};

using AllVideoInfoPtrWrapper = VideoInfoPtrWrapperT<IAllVideoInfo, IPCMAllVideoInfo>;
using VideoInfoPtrWrapper = VideoInfoPtrWrapperT<IVideoInfo, IPCMVideoInfo>;
