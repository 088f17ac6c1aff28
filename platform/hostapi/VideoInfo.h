// Information objects of the video now playing. Kind 1 are the host's COM
// objects (IAllVideoInfo, IVideoInfo); kind 2 are the objects of the separate
// player process (IPCMAllVideoInfo, IPCMVideoInfo), which count references with
// their first two operations and are not COM objects. UI thread.
#pragma once

#include "com/Unknown.h"

struct IVideoInfo : IUnknown
{
    // A named value of the video ("vid", "cid", "title", ...); S_FALSE and an empty text when unknown.
    virtual HRESULT GetInfo(LPCWSTR pszKey, BSTR* pbsValue) = 0;
};
KH_DECLARE_IID(IVideoInfo, "{47C1D0A2-93B5-4E2F-8A6D-1F0B2C9E7A31}");

struct IAllVideoInfo : IUnknown
{
    virtual HRESULT GetInfo(LPCWSTR pszKey, BSTR* pbsValue) = 0;
    // The single video's information; a referenced object or null.
    virtual HRESULT GetCurrentVideoInfo(IVideoInfo** ppInfo) = 0;
    // The integer kind of the current entry; 0 when unknown.
    virtual HRESULT GetKind(LONG* plKind) = 0;
};
KH_DECLARE_IID(IAllVideoInfo, "{8E35F6B9-0C27-4D1A-B4F8-6A2D9E1C5B03}");

struct IPCMVideoInfo
{
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // A named value as UTF-8; empty when unknown.
    virtual bool GetInfo(const char* pszKey, char* pBuffer, size_t cbBuffer) = 0;
};

struct IPCMAllVideoInfo
{
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual bool GetInfo(const char* pszKey, char* pBuffer, size_t cbBuffer) = 0;
    // The single video's information with one added reference, or null.
    virtual IPCMVideoInfo* GetCurrentVideoInfo() = 0;
    virtual LONG GetKind() = 0;
};
