// ICtrlEventImpl: both media-control sinks in one base, for owners that serve
// either player (the volume controls). AdviseCtrlEvent creates a fresh control
// of the player type from the media-control library and advises the matching
// sink on it; the destructor unadvises and lets go of the control. Owned by the
// deriving object; UI thread. Both bases have the sink operations, so callers
// name the one they mean (CCtrlEvent::DispEventAdvise ...).
#pragma once

#include "com/ComPtr.h"
#include "controlbar/CtrlEvent.h"
#include "controlbar/KinohallCtrlEvent.h"

class ICtrlEventImpl : public CCtrlEvent, public CKinohallCtrlEvent
{
public:
    ICtrlEventImpl();
    ~ICtrlEventImpl() override;

    // 1 the main player, 2 the cinema; any other type advises nothing but is kept.
    // A control still held from an earlier advise is unadvised and let go first.
    void AdviseCtrlEvent(LONG lPlayerType);
    void UnadviseCtrlEvent();

    ICtrl* GetMediaCtrl() const { return m_spMediaCtrl; }
    LONG GetPlayerType() const { return m_nPlayerType; }

protected:
    CComPtr<ICtrl> m_spMediaCtrl; // null until advised
    LONG m_nPlayerType = 1;
};
