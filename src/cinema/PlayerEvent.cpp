/*
 * Sinks the play control's events through a dispid table in which OnMsg is the one virtual
 * handler. AdvisePlayer and UnadvisePlayer open and close the connection with the same interface
 * id the constructor passes to the base.
 */
#include "cinema/PlayerEvent.h"

CPlayerEvent::CPlayerEvent() : com::CDispEventSink<CPlayerEvent>(IidOf<_IPlayerEvents>()) {}

CPlayerEvent::~CPlayerEvent() = default;

// Apart from OnMsg the targets are private, empty and non-virtual, so a derived class can't hook
// them; their parameter lists still have to fit the events' arguments.
const com::DispTable<CPlayerEvent>& CPlayerEvent::SinkTable()
{
    using T = CPlayerEvent;
    // clang-format off
    static const com::DispTable<T> table = {
        {1, u"", &T::OnEvent1},
        {PlayerMsg::kDispidOnMsg, u"", &T::OnMsg},
        {3, u"", &T::OnEvent3},
        {4, u"", &T::OnEvent4},
        {5, u"", &T::OnEvent5},
        {6, u"", &T::OnEvent6},
        {7, u"", &T::OnEvent7},
        {8, u"", &T::OnEvent8},
        {9, u"", &T::OnEvent9},
        {10, u"", &T::OnEvent10},
        {11, u"", &T::OnEvent11},
        {12, u"", &T::OnEvent12},
        {13, u"", &T::OnEvent13},
    };
    // clang-format on
    return table;
}

HRESULT CPlayerEvent::AdvisePlayer(IUnknown* pSource)
{
    if (!pSource)
        return E_POINTER;
    return DispEventAdvise(pSource, &IidOf<_IPlayerEvents>());
}

// Returns S_OK without touching pSource when not advised, so teardown may call it twice.
HRESULT CPlayerEvent::UnadvisePlayer(IUnknown* pSource)
{
    if (!IsAdvised())
        return S_OK;
    return DispEventUnadvise(pSource, &IidOf<_IPlayerEvents>());
}

void CPlayerEvent::OnMsg(LONG, VARIANT*) {}
