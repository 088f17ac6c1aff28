// CPlayerCtrlEventSink: the player window's sink on the cinema media control's
// events (_IKinohallCtrlEvents), limited to the seven events the player window
// reacts to: title text, control-bar kind, full-screen flag, start of a play
// session, video information, command notices and tips. Other events are taken
// and ignored. Lives inside its owner (AddRef and Release answer 1); the owner
// unadvises before it dies. UI thread.
#pragma once

#include "com/DispEventSink.h"
#include "hostapi/MediaCtrl.h"

class CPlayerCtrlEventSink : public com::CDispEventSink<CPlayerCtrlEventSink>
{
public:
    CPlayerCtrlEventSink();
    ~CPlayerCtrlEventSink() override;

    HRESULT AdviseCtrl(IUnknown* pSource);
    HRESULT UnadviseCtrl(IUnknown* pSource);

    virtual void OnTextChanged(UINT uCtrlId, BSTR bstrText);
    virtual void OnShowCtrlBar(UINT uKind);
    virtual void OnFullScreenChanged(LONG lFullScreen);
    virtual void OnNuvaroPlayerStartPlaySession(BSTR bstrPlayGuid);
    virtual void OnNuvaroPlayerGetVInfo(BSTR bstrText);
    virtual void OnCommandNotify(UINT uCommandId, LONG lFlag, VARIANT* pValue);
    virtual void OnShowTips(LONG lType, VARIANT* pText, VARIANT* pValue1, VARIANT* pValue2);

    static const com::DispTable<CPlayerCtrlEventSink>& SinkTable();
};
