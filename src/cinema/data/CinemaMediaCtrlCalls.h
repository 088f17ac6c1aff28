// Calls on the host's media controls as the cinema makes them: the control
// bar's calls (controlbar/MediaCtrlCalls.h) and the few that only the cinema
// makes. Every call is skipped while no control is held (a null control answers
// S_FALSE and leaves out values at the caller's preset). UI thread.
#pragma once

#include "controlbar/MediaCtrlCalls.h"

namespace MediaCtrlCalls {

HRESULT SetPlayParam(ICtrl* pCtrl, const std::u16string& strParam);
HRESULT SetPlayCtrl(ICtrl* pCtrl, IUnknown* pPlayCtrl);
// false without a control.
bool GetHoldState(ICtrl* pCtrl);

} // namespace MediaCtrlCalls
