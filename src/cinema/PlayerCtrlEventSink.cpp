/*
 * Receives the media control's events and hands each to a virtual handler that does nothing here,
 * so a derived class overrides just the ones it needs. AdviseCtrl connects the sink and
 * UnadviseCtrl disconnects it, both with the event interface that the constructor gives the base.
 */
#include "cinema/PlayerCtrlEventSink.h"

CPlayerCtrlEventSink::CPlayerCtrlEventSink()
    : com::CDispEventSink<CPlayerCtrlEventSink>(IidOf<_IKinohallCtrlEvents>())
{
}

CPlayerCtrlEventSink::~CPlayerCtrlEventSink() = default;

const com::DispTable<CPlayerCtrlEventSink>& CPlayerCtrlEventSink::SinkTable()
{
    using T = CPlayerCtrlEventSink;
    // Built once, on the first call, and shared by every instance. The entries are pointers to
    // virtual members, so a derived override is reached without a table of its own.
    static const com::DispTable<T> table = {
        {CtrlEventId::TextChanged, u"", &T::OnTextChanged},
        {CtrlEventId::ShowCtrlBar, u"", &T::OnShowCtrlBar},
        {CtrlEventId::FullScreenChanged, u"", &T::OnFullScreenChanged},
        {CtrlEventId::StartPlaySession, u"", &T::OnNuvaroPlayerStartPlaySession},
        {CtrlEventId::GetVInfo, u"", &T::OnNuvaroPlayerGetVInfo},
        {CtrlEventId::CommandNotify, u"", &T::OnCommandNotify},
        {CtrlEventId::ShowTips, u"", &T::OnShowTips},
    };
    return table;
}

HRESULT CPlayerCtrlEventSink::AdviseCtrl(IUnknown* pSource)
{
    if (!pSource)
        return E_POINTER;
    return DispEventAdvise(pSource, &IidOf<_IKinohallCtrlEvents>());
}

// The sink's own state is checked first: a repeated call, or one without an earlier advise,
// returns S_OK whatever pSource is. When advised, pass the source given to AdviseCtrl, as a COM
// cookie is valid just for the connection point that issued it.
HRESULT CPlayerCtrlEventSink::UnadviseCtrl(IUnknown* pSource)
{
    if (!IsAdvised())
        return S_OK;
    return DispEventUnadvise(pSource, &IidOf<_IKinohallCtrlEvents>());
}

void CPlayerCtrlEventSink::OnTextChanged(UINT, BSTR) {}
void CPlayerCtrlEventSink::OnShowCtrlBar(UINT) {}
void CPlayerCtrlEventSink::OnFullScreenChanged(LONG) {}
void CPlayerCtrlEventSink::OnNuvaroPlayerStartPlaySession(BSTR) {}
void CPlayerCtrlEventSink::OnNuvaroPlayerGetVInfo(BSTR) {}
void CPlayerCtrlEventSink::OnCommandNotify(UINT, LONG, VARIANT*) {}
void CPlayerCtrlEventSink::OnShowTips(LONG, VARIANT*, VARIANT*, VARIANT*) {}
