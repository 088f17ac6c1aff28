// Calls on the host's media controls as the cinema makes them: take the shared
// control or create one from the media-control library, and skip every call
// while no control is held (a null control answers S_FALSE and leaves out
// values at the caller's preset). UI thread.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"

#include <string>

namespace MediaCtrlCalls {

// The process's shared controls with a reference for the caller, or null.
CComPtr<IKinohallCtrl> TakeKinohallMediaCtrl();
CComPtr<ICtrl> TakeMainMediaCtrl();
// From the media-control library by file and class id; null when that fails.
CComPtr<IKinohallCtrl> CreateKinohallMediaCtrl();
CComPtr<ICtrl> CreateMainMediaCtrl();

HRESULT ExecCommand(ICtrl* pCtrl, UINT uCommandId);
std::u16string GetPlayerId(ICtrl* pCtrl);
HRESULT SetPlayParam(ICtrl* pCtrl, const std::u16string& strParam);
HRESULT SetPlayCtrl(ICtrl* pCtrl, IUnknown* pPlayCtrl);
HRESULT NotifyMouseInside(ICtrl* pCtrl, const std::u16string& strArea, BOOL bInside);
// false without a control.
bool GetHoldState(ICtrl* pCtrl);

} // namespace MediaCtrlCalls
