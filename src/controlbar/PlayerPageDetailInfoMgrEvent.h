// CPlayerPageDetailInfoMgrEvent: sink base on the host page-detail service's
// events (_IPlayerPageDetailInfoMgrEvent). Owners derive from it and override
// the handlers they need; every handler here does nothing. The sink lives
// inside its owner (AddRef and Release answer 1) and is advised at most once;
// the owner unadvises before it dies. UI thread.
#pragma once

#include "com/DispEventSink.h"
#include "hostapi/PlayerPageDetailInfoMgr.h"

class CPlayerPageDetailInfoMgrEvent : public com::CDispEventSink<CPlayerPageDetailInfoMgrEvent>
{
public:
    CPlayerPageDetailInfoMgrEvent();
    ~CPlayerPageDetailInfoMgrEvent() override;

    // Refused (and nothing changes) while already advised or without a source.
    HRESULT DispEventAdviseDetail(IUnknown* pSource);
    HRESULT DispEventUnadviseDetail(IUnknown* pSource);

    // Dispid 1: the video that plays next (the first text is not used).
    virtual void OnNextPlayInfo(BSTR bstrFirst, BSTR bstrCid, BSTR bstrVid, BSTR bstrTitle, BSTR bstrPicUrl,
                                BSTR bstrTask);
    // Dispids 2 to 6: events this component does not follow.
    virtual void OnDetailEvent2(BSTR bstr1, BSTR bstr2);
    virtual void OnDetailEvent3(BSTR bstr1, BSTR bstr2, BSTR bstr3);
    virtual void OnDetailEvent4(BSTR bstr1);
    virtual void OnDetailEvent5();
    virtual void OnDetailEvent6(BSTR bstr1);

    static const com::DispTable<CPlayerPageDetailInfoMgrEvent>& SinkTable();
};
