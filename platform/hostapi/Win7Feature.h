// IWin7Feature: the host's taskbar feature object (thumbnail buttons, progress
// and the flashing of a covered window), bound to the cinema's player window.
// Created from the host's "Win7FeatureLib" library.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct IWin7Feature : IUnknown
{
    virtual HRESULT BindWindow(HWND hWnd, BOOL bBind) = 0;
    virtual HRESULT OnPlayStart() = 0;
    virtual HRESULT OnDelayedStart() = 0;
    virtual HRESULT OnWindowShown(HWND hWnd, BOOL bShown) = 0;
    virtual HRESULT Blink() = 0;
};
KH_DECLARE_IID(IWin7Feature, "{81F0406A-CBAC-4BCB-8349-70CEA7A5BF61}");

namespace hostapi {
inline const CLSID& CLSID_Win7Feature()
{
    static const CLSID id = com::MakeGuid("{2658B6B6-7209-4492-B598-C7B1BAA45F53}");
    return id;
}
constexpr const char16_t* kWin7FeatureLib = u"Win7FeatureLib";
} // namespace hostapi
