// CCtrlEvent: sink base on the main player's media-control events
// (_ICtrlEvents). Owners derive from it and override the handlers they need;
// every handler here does nothing, and events without a table entry are taken
// and ignored. The sink lives inside its owner (AddRef and Release answer 1),
// is advised at most once and is unadvised by its owner before the owner dies.
// UI thread.
#pragma once

#include "com/DispEventSink.h"
#include "hostapi/MediaCtrl.h"

class CCtrlEvent : public com::CDispEventSink<CCtrlEvent>
{
public:
    CCtrlEvent();
    ~CCtrlEvent() override;

    // Refused with E_FAIL (and nothing changes) while already advised.
    HRESULT DispEventAdvise(IUnknown* pSource, const IID* piid = nullptr);
    using com::CDispEventSink<CCtrlEvent>::DispEventUnadvise;

    // Handlers in the table's order.
    virtual void OnEnableChanged(UINT uCtrlId, LONG lEnable);
    virtual void OnCheckChanged(UINT uCtrlId, LONG lState);
    virtual void OnTextChanged(UINT uCtrlId, BSTR bstrText);
    virtual void OnValueChanged(UINT uCtrlId, LONG lValue, double dValue);
    virtual void OnVisibilityChanged(UINT uCtrlId, LONG lVisible);
    virtual void OnCtrlEvent6(UINT uValue1, UINT uValue2, BSTR bstrText);
    virtual void OnShowCtrlBar(UINT uKind);
    virtual void OnFullScreenChanged(LONG lFullScreen);
    virtual void OnCtrlEvent11(LONG lValue);
    virtual void OnLayoutChanged();
    virtual void OnCtrlEvent20(BSTR bstrText);
    virtual void OnCommandNotify(UINT uCommandId, LONG lFlag, VARIANT* pValue);
    virtual void OnCtrlEvent23(LONG lValue);
    virtual void OnCtrlEvent25(UINT uValue, LONG lValue);
    virtual void OnCtrlEvent26(UINT uValue, LONG lValue);
    virtual void OnShowTips(LONG lType, VARIANT* pText, VARIANT* pValue1, VARIANT* pValue2);
    virtual void OnCtrlEvent29(LONG lValue);
    virtual void OnCtrlEvent30(LONG lValue);
    virtual void OnCtrlEvent32(LONG lValue);
    virtual void OnCtrlEvent33(double dValue1, double dValue2);
    virtual void OnCtrlEvent34();
    virtual void OnCtrlEvent35(UINT uValue);
    virtual void OnCtrlEvent36();
    virtual void OnCtrlEvent37(LONG lValue, double dValue1, double dValue2);
    virtual void OnNuvaroPlayerStartPlaySession(BSTR bstrPlayId);
    virtual void OnCtrlEvent14(BSTR bstrText);
    virtual void OnNuvaroPlayerGetVInfo(BSTR bstrText);
    virtual void OnCtrlEvent18();
    virtual void OnCtrlEvent19(LONG lValue);
    virtual void OnCtrlEvent16(IDispatch* pDisp, LONG lValue);
    virtual void OnNuvaroPlayerStatus(LONG lStatus);
    virtual void OnCtrlEvent38();
    virtual void OnCtrlEvent39(UINT uValue);
    virtual void OnCtrlEvent40();
    virtual void OnCtrlEvent41(LONG lValue, BSTR bstrText);
    virtual void OnCtrlEvent42();
    virtual void OnCtrlEvent43(BSTR bstrText1, BSTR bstrText2, LONG lValue);
    virtual void OnSuperResolutionDisabled();
    virtual void OnSuperResolutionChanged(BSTR bstrName, VARIANT_BOOL bOn);
    virtual void OnCtrlEvent46(LONG lValue);
    virtual void OnCtrlEvent47(BSTR bstrText);
    virtual void OnCtrlEvent48(LONG lValue, BSTR bstrText);
    virtual void OnCtrlEvent49(float fValue);

    // The sink map: which dispid reaches which handler with which automation types.
    static const com::DispTable<CCtrlEvent>& SinkTable();
};
