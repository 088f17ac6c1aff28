// IKinohallModel: the dual interface through which the host drives the
// cinema. Slots: IUnknown's three, IDispatch's four, then these seventeen in
// this order; the dispids are 1 to 17 in the same order.
#pragma once

#include "Kinohall/KinohallIds.h"
#include "com/Unknown.h"

struct IKinohallModel : IDispatch
{
    virtual HRESULT Initialize() = 0;
    // A query string of key=value pairs joined by "&" ("roomid=", "kinohallOnNext=", ...).
    virtual HRESULT OpenKinohall(BSTR bstrQuery) = 0;
    virtual HRESULT TranslateKeyMessage(UINT uMsg, UINT wParam, LONG lParam) = 0;
    // S_OK when the player is full screen; the pointed-to value is not written.
    virtual HRESULT IsPlayerFullScreen(BOOL* pbFullScreen) = 0;
    virtual HRESULT IsPlayerCreated(BOOL* pbCreated) = 0;
    virtual HRESULT IsPlayerVisible(BOOL* pbVisible) = 0;
    virtual HRESULT ClosePlayer() = 0;
    virtual HRESULT RefreshPlayList() = 0;
    virtual HRESULT ShowPlayer(BOOL bShow) = 0;
    virtual HRESULT ShowTopBar(BOOL bShow) = 0;
    virtual HRESULT GetPlayState(LONG* plState) = 0;
    virtual HRESULT HideTemporarily(BOOL bHide) = 0;
    virtual HRESULT SaveOrRestorePlayerState(BOOL bSave) = 0;
    virtual HRESULT Uninitialize() = 0;
    virtual HRESULT Activate() = 0;
    virtual HRESULT GetIsMainPlayerPlayed(BOOL* pbPlayed) = 0;
    virtual HRESULT ForwardToMediaControl(LONG lParam1, LONG lParam2) = 0;
};
KH_DECLARE_IID(IKinohallModel, "{B702D069-0D4F-4D28-9474-6A54D425D9C9}");

namespace kinohall_dispid {
constexpr DISPID Initialize = 1;
constexpr DISPID OpenKinohall = 2;
constexpr DISPID TranslateKeyMessage = 3;
constexpr DISPID IsPlayerFullScreen = 4;
constexpr DISPID IsPlayerCreated = 5;
constexpr DISPID IsPlayerVisible = 6;
constexpr DISPID ClosePlayer = 7;
constexpr DISPID RefreshPlayList = 8;
constexpr DISPID ShowPlayer = 9;
constexpr DISPID ShowTopBar = 10;
constexpr DISPID GetPlayState = 11;
constexpr DISPID HideTemporarily = 12;
constexpr DISPID SaveOrRestorePlayerState = 13;
constexpr DISPID Uninitialize = 14;
constexpr DISPID Activate = 15;
constexpr DISPID GetIsMainPlayerPlayed = 16;
constexpr DISPID ForwardToMediaControl = 17;
} // namespace kinohall_dispid
