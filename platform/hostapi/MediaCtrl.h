// The host's media controls: ICtrl (main player) and IKinohallCtrl (the cinema;
// the same slots, so the cinema's control can be called through ICtrl). One
// object per control per process (MediaControlLib); NU_GetMainMediaCtrl and
// NU_GetKinohallMediaCtrl (HostShell) hand out the same objects. Events go to
// sinks advised through IConnectionPointContainer for _ICtrlEvents or
// _IKinohallCtrlEvents, as dispatch calls with the arguments last first.
#pragma once

#include "com/Unknown.h"

struct ICtrl : IUnknown
{
    virtual HRESULT GetPlayerId(BSTR* pbstrPlayerId) = 0;
    virtual HRESULT SetPlayCtrl(IUnknown* pPlayCtrl) = 0; // null unbinds
    virtual HRESULT ExecCommand(UINT uCommandId) = 0;
    // S_OK when the control consumed the message (wheel, keys), else S_FALSE.
    virtual HRESULT HandleWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
    // A subscribed command comes back as OnCommandNotify whenever it runs.
    virtual HRESULT SubscribeCommand(UINT uCommandId, LONG lSubscribe) = 0;
    virtual HRESULT SetPlayerType(LONG lType) = 0;
    virtual HRESULT ShowCtrlBar(LONG lKind) = 0;
    virtual HRESULT SetVideoScale(LONG lMode) = 0;
    virtual HRESULT GetVideoScale(LONG* plMode) = 0;
    virtual HRESULT GetPlayType(LONG* plType) = 0; // 1 on demand, 2 live
    virtual HRESULT GetVolume(LONG* plVolume) = 0;
    virtual HRESULT SetVolume(LONG lVolume) = 0; // 0 to 1000
    virtual HRESULT SwitchFormat(BSTR bstrFormat, LONG lEnhance, LONG lFlag1, LONG lFlag2) = 0;
    virtual HRESULT GetCurrentFormat(LONG* plEnhance, BSTR* pbstrFormat) = 0;
    virtual HRESULT NotifyClose(LONG lReason) = 0;
    virtual HRESULT NotifyMouseInside(BSTR bstrArea, BOOL bInside) = 0;
    // VARIANT_TRUE: the bars stay, the programme list stays closed.
    virtual HRESULT GetHoldState(VARIANT_BOOL* pbHold) = 0;
    virtual HRESULT SetPlayParam(BSTR bstrPlayParam) = 0;
    // Fires the current state to the advised sinks.
    virtual HRESULT SyncState() = 0;
    virtual HRESULT ForwardNotice(LONG lNotice, LONG lValue) = 0;
    virtual HRESULT GetPlayCommandUrl(BSTR* pbstrUrl) = 0;
    virtual HRESULT Prepare() = 0;
    // Each out pointer may be null.
    virtual HRESULT GetCtrlState(UINT uCtrlId, LONG* pl1, LONG* pl2, LONG* pl3, LONG* pl4) = 0;
    virtual HRESULT GetPrimaryId(BSTR* pbstrId) = 0;
    virtual HRESULT GetSecondaryId(BSTR* pbstrId) = 0;
    virtual HRESULT GetPlaySpeed(float* pfRate) = 0;
    virtual HRESULT GetPid(BSTR* pbstrPid) = 0;
    virtual HRESULT GetAdInfo(IUnknown** ppAdInfo) = 0;
    virtual HRESULT GetFeatureFlags(LONG* plFlags) = 0; // bit value 2: speed choice allowed
    virtual HRESULT GetWindowSizeMode(LONG* plMode) = 0;
    virtual HRESULT SetWindowSizeMode(LONG lMode) = 0;
    virtual HRESULT NotifyTipsClosed() = 0;
};
KH_DECLARE_IID(ICtrl, "{20B5C6BC-04CA-4EC6-ADD1-D061A6EFDCE2}");

struct IKinohallCtrl : ICtrl
{
};
KH_DECLARE_IID(IKinohallCtrl, "{4A62006C-7448-4CE2-9053-EB548C34C55E}");

// Dispatch event interfaces: only Invoke is called on them.
struct _ICtrlEvents : IDispatch
{
};
KH_DECLARE_IID(_ICtrlEvents, "{B97AAF53-0587-4C85-B98B-C14C2BC35769}");

struct _IKinohallCtrlEvents : IDispatch
{
};
KH_DECLARE_IID(_IKinohallCtrlEvents, "{E5A00938-C4E0-40B9-96E6-65A1D589FD0F}");

// Dispids shared by both event interfaces (41 differs: (I4, BSTR) on _ICtrlEvents,
// no arguments on _IKinohallCtrlEvents).
namespace CtrlEventId {
constexpr DISPID EnableChanged = 1;            // (UI4 control id, I4 enabled)
constexpr DISPID CheckChanged = 2;             // (UI4 control id, I4 state)
constexpr DISPID TextChanged = 3;              // (UI4 control id, BSTR text)
constexpr DISPID ValueChanged = 4;             // (UI4 control id, I4 value, R8 value)
constexpr DISPID VisibilityChanged = 5;        // (UI4 control id, I4 visible)
constexpr DISPID ShowCtrlBar = 7;              // (UI4 kind 1, 2 or 3)
constexpr DISPID FullScreenChanged = 8;        // (I4 flag)
constexpr DISPID LayoutChanged = 12;           // ()
constexpr DISPID StartPlaySession = 13;        // (BSTR play guid)
constexpr DISPID GetVInfo = 15;                // (BSTR video id)
constexpr DISPID PlayerStatus = 17;            // (I4 status)
constexpr DISPID CommandNotify = 22;           // (UI4 command id, I4 flag, VARIANT value)
constexpr DISPID ShowTips = 27;                // (I4 type, VARIANT text, VARIANT, VARIANT)
constexpr DISPID SuperResolutionDisabled = 44; // ()
constexpr DISPID SuperResolutionChanged = 45;  // (BSTR name, BOOL on)
} // namespace CtrlEventId

// Player status carried by PlayerStatus, and the play state of the play control.
namespace PlayStatus {
constexpr LONG None = 0;
constexpr LONG Playing = 1;
constexpr LONG Stopped = 2;
constexpr LONG Paused = 3;
} // namespace PlayStatus

// Control id of the title text in TextChanged.
constexpr UINT kCtrlIdTitle = 1113;
// Control id of the volume in ValueChanged (value and its double alike).
constexpr UINT kCtrlIdVolume = 1106;
// The mute toggle command; CheckChanged with this id carries the new mute state.
constexpr UINT kCtrlIdMute = 11257;

namespace hostapi {
inline const CLSID& CLSID_KinohallMediaCtrl()
{
    static const CLSID id = com::MakeGuid("{9ABD2F19-DACC-4518-9BE1-333CFCF24786}");
    return id;
}
inline const CLSID& CLSID_MainMediaCtrl()
{
    static const CLSID id = com::MakeGuid("{1579C869-5AD6-43BA-81AD-F7D2167E9648}");
    return id;
}
} // namespace hostapi

// HostShell: the process's shared controls, or null; no reference is added.
IKinohallCtrl* NU_GetKinohallMediaCtrl();
ICtrl* NU_GetMainMediaCtrl();
