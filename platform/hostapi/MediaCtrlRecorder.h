// IMediaCtrlRecorder: the host side's view into its media controls, answered by
// the objects of MediaControlLib next to ICtrl/IKinohallCtrl. The demo host and
// tests read what the component asked of the control and drive its events.
#pragma once

#include "com/Unknown.h"

struct IMediaCtrlRecorder : IUnknown
{
    // Every call the control received, in order, as text: "ExecCommand(11251)",
    // "SetPlayParam(nuvaro://...)", "NotifyMouseInside(Bottom,1)" ...
    virtual HRESULT GetCallCount(LONG* plCount) = 0;
    virtual HRESULT GetCall(LONG lIndex, BSTR* pbstrCall) = 0;
    // The command ids of ExecCommand only, in order.
    virtual HRESULT GetCommandCount(LONG* plCount) = 0;
    virtual HRESULT GetCommand(LONG lIndex, UINT* puCommandId) = 0;
    // Playback: PlayStatus value, position in seconds on the host clock, full screen.
    virtual HRESULT GetPlayback(LONG* plStatus, LONG* plPositionSec, VARIANT_BOOL* pbFullScreen) = 0;
    // The play text last handed over, and its "videoid=" value.
    virtual HRESULT GetPlayParam(BSTR* pbstrParam, BSTR* pbstrVid) = 0;
    virtual HRESULT GetSinkCount(LONG* plCount) = 0;
    // Fires one event to every advised sink (arguments last first, as Invoke takes them).
    virtual HRESULT FireEvent(DISPID dispid, DISPPARAMS* pParams) = 0;
    // Sets the hold state that GetHoldState answers.
    virtual HRESULT SetHoldState(VARIANT_BOOL bHold) = 0;
    // Forgets calls, state, subscriptions and the bound play control; sinks stay.
    virtual HRESULT Reset() = 0;
};
KH_DECLARE_IID(IMediaCtrlRecorder, "{CBA8E528-080A-4F16-8A89-D9819F847435}");
