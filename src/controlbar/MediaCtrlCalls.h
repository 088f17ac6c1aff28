// Calls on the host's media controls as the control bar, the settings panel and
// the cinema make them. A caller takes the shared control of its player type
// (1 main, 2 cinema) or creates one from the media-control library; every call
// is skipped while no control is held: a null control answers S_FALSE and the
// getters give the caller's usual preset. UI thread.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"

#include <string>

namespace MediaCtrlCalls {

inline constexpr char16_t kMediaControlLib[] = u"MediaControlLib";
inline constexpr DWORD kInprocServer = 1;
inline constexpr DWORD kAnyServer = 0x17;

// The process's shared controls with a reference for the caller, or null.
CComPtr<IKinohallCtrl> TakeKinohallMediaCtrl();
CComPtr<ICtrl> TakeMainMediaCtrl();
// The shared control of a player type (1 or 2), seen through ICtrl; null for another type.
CComPtr<ICtrl> TakeMediaCtrl(LONG lPlayerType);
// From the media-control library by file and class id; null when that fails.
CComPtr<IKinohallCtrl> CreateKinohallMediaCtrl(DWORD dwClsContext = kAnyServer);
CComPtr<ICtrl> CreateMainMediaCtrl(DWORD dwClsContext = kAnyServer);
CComPtr<ICtrl> CreateMediaCtrl(LONG lPlayerType, DWORD dwClsContext = kAnyServer);

std::u16string GetPlayerId(ICtrl* pCtrl);
HRESULT ExecCommand(ICtrl* pCtrl, UINT uCommandId);
// Scale mode 1 to 4; 1 when the control gives none.
HRESULT SetVideoScale(ICtrl* pCtrl, LONG lMode);
LONG GetVideoScale(ICtrl* pCtrl);
// 2 live, otherwise on demand; 1 when the control gives none.
LONG GetPlayType(ICtrl* pCtrl);
// Volume 0 to 1000; 0 without a control.
LONG GetVolume(ICtrl* pCtrl);
HRESULT SetVolume(ICtrl* pCtrl, LONG lVolume);
// Switches to the named definition with the picture-enhancement value (sent as name, enhance, 1, 0).
HRESULT SwitchFormat(ICtrl* pCtrl, const std::u16string& strFormat, LONG lEnhance);
struct CurrentFormat
{
    LONG lEnhance = 0;
    std::u16string strName;
};
CurrentFormat GetCurrentFormat(ICtrl* pCtrl);
// Told (with 2) before the player window closes.
HRESULT NotifyClose(ICtrl* pCtrl);
// Area "Bottom", "Top" or "PopWnd".
HRESULT NotifyMouseInside(ICtrl* pCtrl, const std::u16string& strArea, BOOL bInside);
std::u16string GetPlayCommandUrl(ICtrl* pCtrl);
HRESULT Prepare(ICtrl* pCtrl);
// Each out pointer may be null; what the control leaves unanswered reads 0.
HRESULT GetCtrlState(ICtrl* pCtrl, UINT uCtrlId, LONG* pl1, LONG* pl2 = nullptr, LONG* pl3 = nullptr,
                     LONG* pl4 = nullptr);
std::u16string GetPrimaryId(ICtrl* pCtrl);
std::u16string GetSecondaryId(ICtrl* pCtrl);
// 1.0 when the control gives none.
float GetPlaySpeed(ICtrl* pCtrl);
std::u16string GetPid(ICtrl* pCtrl);
CComPtr<IUnknown> GetAdInfo(ICtrl* pCtrl);
// The feature flags allow a speed choice (bit value 2); a failed query does not.
bool IsSpeedChoiceAllowed(ICtrl* pCtrl);
// Mode 1 or 2; 1 when the control gives none.
LONG GetWindowSizeMode(ICtrl* pCtrl);
HRESULT SetWindowSizeMode(ICtrl* pCtrl, LONG lMode);

} // namespace MediaCtrlCalls
