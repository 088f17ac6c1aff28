// CNuvaroPlayCtrl: the host's play control that the player container hosts. It
// plays host play commands; bound to a media control (IKinohallCtrl::SetPlayCtrl)
// it shares that control's playback, otherwise it keeps its own. Its messages go
// to _IPlayerEvents sinks (dispid 2, code and value). Create makes its window,
// a child of the given parent with a video window and an input window inside,
// in the window manager; the object owns those windows and destroys them on
// Destroy or final release unless their parent took them first. Frame binding
// makes no window. One per container; UI thread.
#pragma once

#include "com/ConnectionPoint.h"
#include "com/Variant.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "hostapi/NuvaroPlayCtrl.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace mediactrl {

class CMediaCtrl;

class CNuvaroPlayCtrl final : public INuvaroPlayCtrl,
                              public com::CConnectionPointContainerImpl,
                              public IMediaCtrlRecorder
{
public:
    static HRESULT CreateInstance(REFIID riid, void** ppv);
    // The object behind an interface of this library, or null for a foreign one.
    static CNuvaroPlayCtrl* FromUnknown(IUnknown* pUnknown);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // INuvaroPlayCtrl
    HRESULT Create(HWND hParent) override;
    HRESULT GetHwnd(HWND* phWnd) override;
    HRESULT BindToFrame(IKPFrame* pParent) override;
    HRESULT ShowWindow(int nCmdShow) override;
    HRESULT Destroy() override;
    HRESULT Play(BSTR bstrCommand) override;
    HRESULT Stop() override;
    HRESULT Refresh() override;
    HRESULT GetVideoWidth(LONG* plWidth) override;
    HRESULT GetVideoHeight(LONG* plHeight) override;
    HRESULT GetPlayState(LONG* plState) override;
    HRESULT IsFullScreen(VARIANT_BOOL* pbFull) override;
    HRESULT GetVideoHwnd(HWND* phWnd) override;
    HRESULT GetInputHwnd(HWND* phWnd) override;
    HRESULT SetCtrlBarVisible(BOOL bVisible) override;
    HRESULT OnWindowMoved() override;
    HRESULT SetMonitor(HMONITOR hMonitor) override;
    HRESULT SaveState(LONG* plState) override;
    HRESULT RestoreState(LONG lState) override;
    HRESULT SetPlayerKind(LONG lKind) override;
    HRESULT SetAutoStart(LONG lAutoStart) override;
    HRESULT SetShowControls(LONG lShow) override;
    HRESULT SetAcceptInput(LONG lAccept) override;

    // IMediaCtrlRecorder (the play control's own calls and _IPlayerEvents)
    HRESULT GetCallCount(LONG* plCount) override;
    HRESULT GetCall(LONG lIndex, BSTR* pbstrCall) override;
    HRESULT GetCommandCount(LONG* plCount) override;
    HRESULT GetCommand(LONG lIndex, UINT* puCommandId) override;
    HRESULT GetPlayback(LONG* plStatus, LONG* plPositionSec, VARIANT_BOOL* pbFullScreen) override;
    HRESULT GetPlayParam(BSTR* pbstrParam, BSTR* pbstrVid) override;
    HRESULT GetSinkCount(LONG* plCount) override;
    HRESULT FireEvent(DISPID dispid, DISPPARAMS* pParams) override;
    HRESULT SetHoldState(VARIANT_BOOL bHold) override;
    HRESULT Reset() override;

    // Fires _IPlayerEvents dispid 2 with the code and value.
    void FireMsg(LONG code, const CComVariant& value);
    void SetMediaCtrl(CMediaCtrl* pMediaCtrl) { m_pMediaCtrl = pMediaCtrl; }
    CMediaCtrl* MediaCtrl() const { return m_pMediaCtrl; }

private:
    void ShowTestPicture();

    CNuvaroPlayCtrl();
    ~CNuvaroPlayCtrl();

    void Record(std::u16string call);
    // Records "name(value)" and keeps the value.
    HRESULT SetUpValue(std::u16string_view name, LONG lValue, LONG& slot);
    void DestroyWindows();
    // The handle while that window lives; null once it is gone.
    static HWND Live(HWND hWnd);

    std::atomic<ULONG> m_ref{0};
    CMediaCtrl* m_pMediaCtrl = nullptr; // set while a media control holds us bound
    std::vector<std::u16string> m_calls;
    std::u16string m_command;
    LONG m_state = 0;
    LONG m_savedState = 0;
    HWND m_hWnd = nullptr;   // owned
    HWND m_hVideo = nullptr; // inside m_hWnd
    HWND m_hInput = nullptr; // inside m_hWnd, over the video
    // Set-up values as the player passed them.
    LONG m_playerKind = 0;
    LONG m_autoStart = 0;
    LONG m_showControls = 0;
    LONG m_acceptInput = 0;
    // Lets the video window's picture outlive the object safely.
    std::shared_ptr<CNuvaroPlayCtrl*> m_spSelf = std::make_shared<CNuvaroPlayCtrl*>(this);
};

} // namespace mediactrl
