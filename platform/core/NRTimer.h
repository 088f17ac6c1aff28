// The core library's timer service: timers keyed by (callback, id) that tick on
// the UI thread. Time comes from the core clock (real in the host, manual in
// tests), so tests advance time and due timers fire in order.
#pragma once

#include "com/Unknown.h"

#include <cstdint>

struct INRTimerCallback : IUnknown
{
    virtual HRESULT OnTimer(UINT nTimerId) = 0;
};
KH_DECLARE_IID(INRTimerCallback, "{0AB2C872-5004-4948-83F6-B1D965D446F4}");

namespace NRTimer {

// Setting a (callback, id) that is already set replaces it. The service holds a
// reference to the callback until the timer is erased or, for a timeout, has fired.
HRESULT SetTimeout(UINT milliseconds, INRTimerCallback* callback, UINT id);
HRESULT SetInterval(UINT milliseconds, INRTimerCallback* callback, UINT id);
// id 0 erases every timer of the callback.
HRESULT EraseTimerCallback(INRTimerCallback* callback, UINT id);

bool IsTimerSet(INRTimerCallback* callback, UINT id);
size_t TimerCount();

} // namespace NRTimer
