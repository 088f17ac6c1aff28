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

// IMediaCtrlAnswers: what the control answers to the queries that only the host
// decides (the kind of playback, the feature flags, a control's state, the
// identifiers of the playback); set by tests and the demo host, cleared by
// IMediaCtrlRecorder::Reset.
struct IMediaCtrlAnswers : IUnknown
{
    // GetPlayType: 1 on demand (default), 2 live.
    virtual HRESULT SetPlayType(LONG lType) = 0;
    // GetFeatureFlags answers hrResult and, when it succeeds, the flags (default S_OK, 2).
    virtual HRESULT SetFeatureFlags(HRESULT hrResult, LONG lFlags) = 0;
    // GetCtrlState of one control id (default: four zeros).
    virtual HRESULT SetCtrlState(UINT uCtrlId, LONG l1, LONG l2, LONG l3, LONG l4) = 0;
    // GetPid, GetPrimaryId and GetSecondaryId; a null text keeps the playback's own
    // (the session's "play-N", its "videoid=" value and an empty text).
    virtual HRESULT SetPlayIds(BSTR bstrPid, BSTR bstrPrimary, BSTR bstrSecondary) = 0;
    virtual HRESULT SetPlaySpeed(float fRate) = 0;
};
KH_DECLARE_IID(IMediaCtrlAnswers, "{5D3B1F47-2A6C-4E8B-9F0D-7C1E3A5B6D82}");
