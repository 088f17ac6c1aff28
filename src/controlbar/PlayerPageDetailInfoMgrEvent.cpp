/*
 * Maps the page-detail service's events 1 to 6 onto virtual handlers with empty bodies, and checks
 * the source pointer before connecting or disconnecting. A deriving class gets its overrides
 * called through the shared table.
 */
#include "controlbar/PlayerPageDetailInfoMgrEvent.h"

CPlayerPageDetailInfoMgrEvent::CPlayerPageDetailInfoMgrEvent()
    : com::CDispEventSink<CPlayerPageDetailInfoMgrEvent>(IidOf<_IPlayerPageDetailInfoMgrEvent>())
{
}

CPlayerPageDetailInfoMgrEvent::~CPlayerPageDetailInfoMgrEvent() = default;

const com::DispTable<CPlayerPageDetailInfoMgrEvent>& CPlayerPageDetailInfoMgrEvent::SinkTable()
{
    using T = CPlayerPageDetailInfoMgrEvent;
    // Rows carry no type lists, unlike a table that spells out automation types. The member
    // pointers are virtual, so overrides are reached.
    static const com::DispTable<T> table = {
        {PageDetailEventId::NextPlayInfo, u"", &T::OnNextPlayInfo},
        {2, u"", &T::OnDetailEvent2},
        {3, u"", &T::OnDetailEvent3},
        {4, u"", &T::OnDetailEvent4},
        {5, u"", &T::OnDetailEvent5},
        {6, u"", &T::OnDetailEvent6},
    };
    return table;
}

HRESULT CPlayerPageDetailInfoMgrEvent::DispEventAdviseDetail(IUnknown* pSource)
{
    // The source is checked first: a null one gives E_POINTER even while advised, and E_FAIL means
    // that a connection already exists.
    if (!pSource)
        return E_POINTER;
    if (IsAdvised())
        return E_FAIL;
    return DispEventAdvise(pSource);
}

HRESULT CPlayerPageDetailInfoMgrEvent::DispEventUnadviseDetail(IUnknown* pSource)
{
    if (!pSource)
        return E_POINTER;
    return DispEventUnadvise(pSource);
}

void CPlayerPageDetailInfoMgrEvent::OnNextPlayInfo(BSTR, BSTR, BSTR, BSTR, BSTR, BSTR) {}
void CPlayerPageDetailInfoMgrEvent::OnDetailEvent2(BSTR, BSTR) {}
void CPlayerPageDetailInfoMgrEvent::OnDetailEvent3(BSTR, BSTR, BSTR) {}
void CPlayerPageDetailInfoMgrEvent::OnDetailEvent4(BSTR) {}
void CPlayerPageDetailInfoMgrEvent::OnDetailEvent5() {}
void CPlayerPageDetailInfoMgrEvent::OnDetailEvent6(BSTR) {}
