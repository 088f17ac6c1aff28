// The host's per-window cache of Direct2D resources (DataServiceLib): brushes
// and other device objects kept per (host window, owner key, kind), and the
// registry of the owners drawing under a window. The presenter keeps its
// brushes here so they live per window. UI thread only.
#pragma once

#include "com/Unknown.h"

struct IHostD2DResourceCache : IUnknown
{
    virtual HRESULT AddOwner(HWND hWnd, const void* pOwnerKey) = 0;
    // Drops the owner and every resource it stored under that window.
    virtual HRESULT RemoveOwner(HWND hWnd, const void* pOwnerKey) = 0;
    // S_FALSE and null when nothing is stored.
    virtual HRESULT GetResource(HWND hWnd, const void* pOwnerKey, LONG lKind, IUnknown** ppResource) = 0;
    virtual HRESULT SetResource(HWND hWnd, const void* pOwnerKey, LONG lKind, IUnknown* pResource) = 0;
    virtual HRESULT GetResourceCount(LONG* plCount) = 0;
};
KH_DECLARE_IID(IHostD2DResourceCache, "{5A1C9E37-8D24-4B6F-A0E3-7C51B2D94F08}");

struct IHostD2DOwnerRegistry : IUnknown
{
    virtual HRESULT AddOwner(HWND hWnd, const void* pOwnerKey) = 0;
    virtual HRESULT RemoveOwner(HWND hWnd, const void* pOwnerKey) = 0;
    // S_OK when registered, S_FALSE when not.
    virtual HRESULT IsOwner(HWND hWnd, const void* pOwnerKey) = 0;
};
KH_DECLARE_IID(IHostD2DOwnerRegistry, "{E47B2D90-16C8-4F3A-9B5D-28F0C6A1E7B4}");

namespace hostapi {
inline const CLSID& CLSID_HostD2DResourceCache()
{
    static const CLSID id = com::MakeGuid("{B3E8F1A6-4C27-4D95-8E60-1F9A7C3D52E1}");
    return id;
}
inline const CLSID& CLSID_HostD2DOwnerRegistry()
{
    static const CLSID id = com::MakeGuid("{7F06C4D2-9B31-4E8A-A5C7-3D2E8B1F6094}");
    return id;
}
} // namespace hostapi
