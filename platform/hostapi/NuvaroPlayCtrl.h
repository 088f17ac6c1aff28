// INuvaroPlayCtrl: the host's play control (MediaHostLib) that the player
// container hosts inside the cinema window; it plays host play commands and
// reports through _IPlayerEvents (dispid 2 carries the message codes).
#pragma once

#include "com/Unknown.h"

struct IKPFrame;

struct INuvaroPlayCtrl : IUnknown
{
    virtual HRESULT Create(HWND hParent) = 0;
    virtual HRESULT GetHwnd(HWND* phWnd) = 0;
    virtual HRESULT BindToFrame(IKPFrame* pParent) = 0;
    virtual HRESULT ShowWindow(int nCmdShow) = 0;
    virtual HRESULT Destroy() = 0;
    virtual HRESULT Play(BSTR bstrCommand) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Refresh() = 0;
    virtual HRESULT GetVideoWidth(LONG* plWidth) = 0;
    virtual HRESULT GetVideoHeight(LONG* plHeight) = 0;
    virtual HRESULT GetPlayState(LONG* plState) = 0; // PlayStatus values
    virtual HRESULT IsFullScreen(VARIANT_BOOL* pbFull) = 0;
    virtual HRESULT GetVideoHwnd(HWND* phWnd) = 0;
    virtual HRESULT GetInputHwnd(HWND* phWnd) = 0;
    virtual HRESULT SetCtrlBarVisible(BOOL bVisible) = 0;
    virtual HRESULT OnWindowMoved() = 0;
    virtual HRESULT SetMonitor(HMONITOR hMonitor) = 0;
    virtual HRESULT SaveState(LONG* plState) = 0;
    virtual HRESULT RestoreState(LONG lState) = 0;
    // Set-up values the player passes once; their meaning is the host's.
    virtual HRESULT SetPlayerKind(LONG lKind) = 0;
    virtual HRESULT SetAutoStart(LONG lAutoStart) = 0;
    virtual HRESULT SetShowControls(LONG lShow) = 0;
    virtual HRESULT SetAcceptInput(LONG lAccept) = 0;
};
KH_DECLARE_IID(INuvaroPlayCtrl, "{675FDFC8-3499-4ED5-9AC0-729C46254E90}");

struct _IPlayerEvents : IDispatch
{
};
KH_DECLARE_IID(_IPlayerEvents, "{35DC65E9-0DC6-4C94-A47E-569D9250B3A5}");

// _IPlayerEvents dispid 2 (I4 code, VARIANT value): the codes the player reads.
namespace PlayerMsg {
constexpr DISPID kDispidOnMsg = 2;
constexpr LONG Playing = 1;
constexpr LONG Paused = 2;
constexpr LONG Stopped = 3;
constexpr LONG FullScreen = 6; // value VT_BOOL
constexpr LONG MouseMove = 9;
constexpr LONG MouseLeave = 11;
constexpr LONG Activate = 12;
constexpr LONG DataReady = 15;
constexpr LONG RatioChanged = 17;
constexpr LONG Resumed = 31;
constexpr LONG HideBackground = 54;
constexpr LONG ShowWindow = 1002;
constexpr LONG PlayNext = 1123;
} // namespace PlayerMsg

namespace hostapi {
inline const CLSID& CLSID_NuvaroPlayCtrl()
{
    static const CLSID id = com::MakeGuid("{11F2A418-94B2-4E16-9B0C-B00C0435F903}");
    return id;
}
} // namespace hostapi
