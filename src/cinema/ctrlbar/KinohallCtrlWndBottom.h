// CKinohallCtrlWndBottom: the borderless pop-up tool window over the bottom
// edge of the cinema's video that carries the control bar
// ("frm_mainPlayerCtrlBar", driven by CKinohallMainPlayerCtrlFrame). In floating
// mode the bar lives here and the window shows and hides on the media control's
// control-bar notices (hiding after 3 s without the pointer); out of floating
// mode the bar moves back into the player's "BottomCtrlContainer". The player
// creates, positions, shows and destroys it. UI thread only.
#pragma once

#include "cinema/IKinohallCallback.h"
#include "cinema/ctrlbar/KinohallMainPlayerCtrlFrame.h"
#include "cinema/ctrlbar/UICtrlWndBottom.h"
#include "com/ComPtr.h"
#include "controlbar/KinohallCtrlEvent.h"
#include "kp/KP.h"
#include "toolkit/KPListenerBase.h"

#include <memory>

class CKinohallPlayer;

class CKinohallCtrlWndBottom : public CKinohallCtrlEvent
{
public:
    // Host sub-window kind of this window (registered and removed with the same kind).
    static constexpr LONG kSubWindowKind = 16;

    explicit CKinohallCtrlWndBottom(IKinohallCallback* pCallback);
    ~CKinohallCtrlWndBottom() override;
    CKinohallCtrlWndBottom(const CKinohallCtrlWndBottom&) = delete;
    CKinohallCtrlWndBottom& operator=(const CKinohallCtrlWndBottom&) = delete;

    BOOL Create(IKPElement* pParent);
    BOOL Destroy();
    BOOL SetCtrlFloating(BOOL bFloating);
    void ShowWindow(int nCmdShow);
    void UpdatePosition();
    void UpdatePositionWhen(BOOL bUpdate);
    void HidePopups();
    BOOL IsCursorInside();
    BOOL IsPopupOpen();
    BOOL IsVisible();
    BOOL IsInputFocused();
    void GetActiveElement(IKPElement** ppElement);
    void AdviseCtrlEvent();

    void OnFullScreenChanged(LONG lFullScreen) override;
    void OnLayoutChanged() override;
    void OnShowCtrlBar(UINT uKind) override;

    HWND GetHWND() const { return m_hWnd; }
    IKPWnd* GetKPWnd() const { return m_spWnd; }
    CKinohallMainPlayerCtrlFrame& GetCtrlFrame() { return m_ctrlFrame; }
    BOOL IsFloating() const { return m_bFloating; }

    // Written by the player right after its SetCtrlFloating(TRUE): 1 in full screen.
    BOOL m_bFullScreen = FALSE;

private:
    HRESULT OnTimer(UINT nTimerId);
    BOOL _IsHeldByPlayer();

    CComPtr<IKPWnd> m_spWnd;
    HWND m_hWnd = nullptr;
    HWND m_hOwner = nullptr;
    CComPtr<IKPFrame> m_spCtrlBar;
    CComPtr<IKPFrame> m_spBottomCtrlContainer;
    CComPtr<IKPFrame> m_spSliderBarContainer;
    CComPtr<IKPFrame> m_spSliderBar;
    CComPtr<IKPFrame> m_spMainContainer;
    CKinohallMainPlayerCtrlFrame m_ctrlFrame;
    CComPtr<IKPElement> m_spParent;
    CKinohallPlayer* m_pPlayer = nullptr;
    CNRTimerCallbackPtr<CKinohallCtrlWndBottom> m_spTimer;
    CComPtr<IKPFrame> m_spLeftPanel;
    CComPtr<IKPFrame> m_spRightPanel;
    CComPtr<IKinohallCtrl> m_spMediaCtrl;
    BOOL m_bFloating = FALSE;
    std::shared_ptr<ui::UICtrlWndBottom> m_spUICtrlWndBottom;
};
