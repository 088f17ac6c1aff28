/*
 * Turns ticks of the NRTimer service into WM_TIMER messages. A map keyed by window and id holds
 * one callback object per timer; SetTimer replaces the entry for its key, KillTimer removes it,
 * and a tick that finds its window gone removes its own.
 */
#include "win/WindowTimer.h"

#include "core/NRTimer.h"
#include "win/WindowManager.h"

#include <map>
#include <utility>

namespace {

// One callback object per running window timer; the timer service holds it.
class CWindowTimerTick final : public INRTimerCallback
{
public:
    CWindowTimerTick(HWND hWnd, UINT_PTR id) : m_hWnd(hWnd), m_id(id) {}

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IidOf<IUnknown>() || riid == IidOf<INRTimerCallback>()) {
            *ppv = static_cast<INRTimerCallback*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        ULONG n = --m_refs;
        if (!n)
            delete this;
        return n;
    }
    HRESULT OnTimer(UINT) override;

private:
    HWND m_hWnd;
    UINT_PTR m_id;
    // Starts at 1 for the reference the map keeps, which Erase gives back.
    ULONG m_refs = 1;
};

std::map<std::pair<HWND, UINT_PTR>, INRTimerCallback*>& Timers()
{
    static std::map<std::pair<HWND, UINT_PTR>, INRTimerCallback*> timers;
    return timers;
}

// The map's reference is released last, since that may delete the object still being passed to the
// service.
void Erase(HWND hWnd, UINT_PTR id)
{
    auto it = Timers().find({hWnd, id});
    if (it == Timers().end())
        return;
    INRTimerCallback* pTick = it->second;
    Timers().erase(it);
    NRTimer::EraseTimerCallback(pTick, 1);
    pTick->Release();
}

HRESULT CWindowTimerTick::OnTimer(UINT)
{
    // Erase takes the handle and id by value, so it does not depend on this object's members once
    // its reference is dropped.
    if (!IsWindow(m_hWnd)) {
        Erase(m_hWnd, m_id); // the window is gone: its timers go with it
        return S_OK;
    }
    SendMessageW(m_hWnd, WM_TIMER, m_id, 0);
    return S_OK;
}

} // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void*)
{
    if (!hWnd || !IsWindow(hWnd) || !nIDEvent)
        return 0;
    Erase(hWnd, nIDEvent);
    auto* pTick = new CWindowTimerTick(hWnd, nIDEvent);
    Timers()[{hWnd, nIDEvent}] = pTick;
    // A period of 0 is raised to 1.
    NRTimer::SetInterval(uElapse ? uElapse : 1, pTick, 1);
    return nIDEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    if (!Timers().count({hWnd, uIDEvent}))
        return FALSE;
    Erase(hWnd, uIDEvent);
    return TRUE;
}

namespace win {
bool IsWindowTimerSet(HWND hWnd, UINT_PTR nIDEvent)
{
    // An entry can outlast its window until the next tick, so the window is checked as well.
    return Timers().count({hWnd, nIDEvent}) != 0 && IsWindow(hWnd);
}
} // namespace win
