// Base of the media-control doubles a test plants in place of a host control:
// every ICtrl method answers E_NOTIMPL; a double overrides what its case needs.
#pragma once

#include "com/TComObject.h"
#include "hostapi/MediaCtrl.h"

namespace khtest {

// Answers each media-control call with the failure code E_NOTIMPL, so code under test meets a
// control that supports nothing until a derived double overrides a method. The class has no state
// of its own and ignores its arguments, and no call depends on an earlier one. Because the methods
// are marked override, a changed signature in ICtrl stops the build here instead of leaving a
// stale stub behind.
class CtrlDouble : public com::TComObject<ICtrl>
{
public:
    // The string pointer is left unwritten, so a caller gets nothing to free and must have
    // initialised its own variable.
    HRESULT GetPlayerId(BSTR*) override { return E_NOTIMPL; }
    HRESULT SetPlayCtrl(IUnknown*) override { return E_NOTIMPL; }
    HRESULT ExecCommand(UINT) override { return E_NOTIMPL; }
    HRESULT HandleWindowMessage(UINT, WPARAM, LPARAM) override { return E_NOTIMPL; }
    HRESULT SubscribeCommand(UINT, LONG) override { return E_NOTIMPL; }
    HRESULT SetPlayerType(LONG) override { return E_NOTIMPL; }
    HRESULT ShowCtrlBar(LONG) override { return E_NOTIMPL; }
    HRESULT SetVideoScale(LONG) override { return E_NOTIMPL; }
    // A caller that ignores the HRESULT goes on with whatever value it had put in the LONG
    // beforehand.
    HRESULT GetVideoScale(LONG*) override { return E_NOTIMPL; }
    HRESULT GetPlayType(LONG*) override { return E_NOTIMPL; }
    HRESULT GetVolume(LONG*) override { return E_NOTIMPL; }
    HRESULT SetVolume(LONG) override { return E_NOTIMPL; }
    HRESULT SwitchFormat(BSTR, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetCurrentFormat(LONG*, BSTR*) override { return E_NOTIMPL; }
    HRESULT NotifyClose(LONG) override { return E_NOTIMPL; }
    HRESULT NotifyMouseInside(BSTR, BOOL) override { return E_NOTIMPL; }
    HRESULT GetHoldState(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT SetPlayParam(BSTR) override { return E_NOTIMPL; }
    HRESULT SyncState() override { return E_NOTIMPL; }
    HRESULT ForwardNotice(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetPlayCommandUrl(BSTR*) override { return E_NOTIMPL; }
    HRESULT Prepare() override { return E_NOTIMPL; }
    // None of the four outputs is set; an override that returns success has to fill them itself.
    HRESULT GetCtrlState(UINT, LONG*, LONG*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT GetPrimaryId(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetSecondaryId(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetPlaySpeed(float*) override { return E_NOTIMPL; }
    HRESULT GetPid(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetAdInfo(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetFeatureFlags(LONG*) override { return E_NOTIMPL; }
    HRESULT GetWindowSizeMode(LONG*) override { return E_NOTIMPL; }
    HRESULT SetWindowSizeMode(LONG) override { return E_NOTIMPL; }
    HRESULT NotifyTipsClosed() override { return E_NOTIMPL; }
};

} // namespace khtest
