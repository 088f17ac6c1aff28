// CKinohallCtrlEvent: sink base on the cinema media control's events
// (_IKinohallCtrlEvents). Owners derive from it and override the handlers they
// need; every handler here does nothing, and events without a table entry are
// taken and ignored. The sink lives inside its owner (AddRef and Release answer
// 1), is advised at most once and is unadvised by its owner before the owner
// dies. An owner that also derives from CCtrlEvent overrides a handler of the
// same name in both with one body; dispid 41 takes no arguments here and so has
// a handler of its own. UI thread.
#pragma once

#include "com/DispEventSink.h"
#include "hostapi/MediaCtrl.h"

class CKinohallCtrlEvent : public com::CDispEventSink<CKinohallCtrlEvent>
{
public:
    CKinohallCtrlEvent();
    ~CKinohallCtrlEvent() override;

    // Refused with E_FAIL (and nothing changes) while already advised.
    HRESULT DispEventAdvise(IUnknown* pSource, const IID* piid = nullptr);
    using com::CDispEventSink<CKinohallCtrlEvent>::DispEventUnadvise;
    // The same two with a null source refused (E_POINTER).
    HRESULT DispEventAdviseCtrl(IUnknown* pSource);
    HRESULT DispEventUnadviseCtrl(IUnknown* pSource);

    // Handlers in the table's order.

    virtual void OnEnableChanged(UINT uCtrlId, LONG lEnable);
    virtual void OnCheckChanged(UINT uCtrlId, LONG lState);
    virtual void OnTextChanged(UINT uCtrlId, BSTR bstrText);
    virtual void OnValueChanged(UINT uCtrlId, LONG lValue, double dValue);
    virtual void OnVisibilityChanged(UINT uCtrlId, LONG lVisible);
    virtual void OnShowCtrlBar(UINT uKind);
    virtual void OnFullScreenChanged(LONG lFullScreen);
    virtual void OnLayoutChanged();
    virtual void OnCommandNotify(UINT uCommandId, LONG lFlag, VARIANT* pValue);
    virtual void OnCtrlEvent23(LONG lValue);
    virtual void OnShowTips(LONG lType, VARIANT* pText, VARIANT* pValue1, VARIANT* pValue2);
    virtual void OnNuvaroPlayerStartPlaySession(BSTR bstrPlayId);
    virtual void OnNuvaroPlayerGetVInfo(BSTR bstrText);
    virtual void OnNuvaroPlayerStatus(LONG lStatus);
    virtual void OnCtrlEvent41();
    virtual void OnSuperResolutionDisabled();
    virtual void OnSuperResolutionChanged(BSTR bstrName, VARIANT_BOOL bOn);

    // The sink map: which dispid reaches which handler with which automation types.
    static const com::DispTable<CKinohallCtrlEvent>& SinkTable();
};
