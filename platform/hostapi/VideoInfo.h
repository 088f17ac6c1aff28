// Information objects of the video now playing. Kind 1 are the host's COM
// objects (IAllVideoInfo, IVideoInfo); kind 2 are the objects of the separate
// player process (IPCMAllVideoInfo, IPCMVideoInfo), which count references with
// their first two operations and are not COM objects. UI thread.
#pragma once

#include "com/Unknown.h"

// One definition (format) of the host's current video.
struct IVideoFormat : IUnknown
{
    virtual HRESULT GetName(BSTR* pbstrName) = 0;
    virtual HRESULT GetTextA(BSTR* pbstrText) = 0;
    virtual HRESULT GetTextB(BSTR* pbstrText) = 0;
    // Only the low byte carries the vip mark.
    virtual HRESULT GetVipFlag(LONG* plFlag) = 0;
    // The picture-enhancement value that switching to this definition passes on.
    virtual HRESULT GetEnhance(LONG* plEnhance) = 0;
};
KH_DECLARE_IID(IVideoFormat, "{681CA17E-BE74-42C1-932C-29F0E212F3D2}");

struct IVideoInfo : IUnknown
{
    // A named value of the video ("vid", "cid", "title", ...); S_FALSE and an empty text when unknown.
    virtual HRESULT GetInfo(LPCWSTR pszKey, BSTR* pbsValue) = 0;
    // 1 on demand, 2 live; other values for other kinds.
    virtual HRESULT GetPlayType(LONG* plType) = 0;
    virtual HRESULT GetFormatCount(LONG* plCount) = 0;
    // A referenced format object, or null (S_FALSE) when the index has none.
    virtual HRESULT GetFormat(LONG lIndex, IVideoFormat** ppFormat) = 0;
    // The episode's head and tail skip points in seconds; 0 when it has none.
    virtual HRESULT GetHeadTime(LONG* plSeconds) = 0;
    virtual HRESULT GetTailTime(LONG* plSeconds) = 0;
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

// One definition of the separate player process's current video; texts are
// UTF-8 and live as long as the object.
struct IPCMVideoFormat
{
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual const char* GetName() = 0;
    virtual const char* GetTextB() = 0;
    // Only the low byte carries the vip mark.
    virtual LONG GetVipFlag() = 0;
    // The first value is a live definition's value.
    virtual LONG GetValue1() = 0;
    virtual LONG GetValue2() = 0;
    virtual LONG GetValue3() = 0;
};

struct IPCMVideoInfo
{
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // A named value as UTF-8; empty when unknown.
    virtual bool GetInfo(const char* pszKey, char* pBuffer, size_t cbBuffer) = 0;
    // 1 on demand, 2 live, 3 the player process's own third kind.
    virtual LONG GetPlayType() = 0;
    virtual LONG GetFormatCount() = 0;
    // One reference for the caller, or null when the index has none.
    virtual IPCMVideoFormat* GetFormat(LONG lIndex) = 0;
    // The video's text, allocated by the player-process library: the caller
    // frees it with that library's "FreeU8String". Null when there is none.
    virtual char* GetText() = 0;
    // The episode's head and tail skip points in milliseconds; 0 when it has none.
    virtual LONG GetHeadTime() = 0;
    virtual LONG GetTailTime() = 0;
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
