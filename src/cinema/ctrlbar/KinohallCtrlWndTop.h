// CKinohallCtrlWndTop: the cinema player's title strip in full screen: a
// borderless pop-up tool window owned by the player window with the programme
// title, a clock and minimise, maximise and close. The title drags the player
// outside full screen and maximises or restores it on a double click; the
// strip is fitted by a CCtrlFrameMgr. Maximise button state: 1 means the
// window is maximised, as in the top bar: a click that leads to state 1 sends
// maximise (11201), one that leads to 0 restore (11202). UI thread only.
#pragma once

#include "cinema/ctrlbar/UICtrlWndTop.h"
#include "com/ComPtr.h"
#include "controlbar/CtrlFrameMgr.h"
#include "controlbar/KinohallCtrlEvent.h"
#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/KPMessageListenerHelper.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPStatic.h"

#include <cstdint>
#include <memory>
#include <string>

class CKinohallPlayer;

class CKinohallCtrlWndTop : public CKinohallCtrlEvent
{
public:
    // Host sub-window kind of this window (registered and removed with the same kind).
    static constexpr LONG kSubWindowKind = 15;

    CKinohallCtrlWndTop();
    ~CKinohallCtrlWndTop() override;
    CKinohallCtrlWndTop(const CKinohallCtrlWndTop&) = delete;
    CKinohallCtrlWndTop& operator=(const CKinohallCtrlWndTop&) = delete;

    BOOL Create(IKPElement* pParent);
    BOOL Destroy();
    // 0 on entering full screen, 4 on leaving it.
    void SetFullScreenMode(int nMaxButtonShow);
    void ShowWindow(int nCmdShow);
    void UpdateLayout();
    void SetMaximized(BOOL bMaximized);
    void CancelDrag();
    virtual void OnVBarId(BSTR bstrId);
    BOOL IsCursorInside();

    void OnTextChanged(UINT uCtrlId, BSTR bstrText) override;
    void OnVisibilityChanged(UINT uCtrlId, LONG lVisible) override;
    void OnShowCtrlBar(UINT uKind) override;
    void OnFullScreenChanged(LONG lFullScreen) override;

    // "%02d:%02d".
    static std::u16string FormatClock(int nHour, int nMinute);
    // The room for the title (player width, the other entries' widths).
    int GetTitleAvailableWidth();

    HWND GetHWND() const { return m_hWnd; }
    IKPWnd* GetKPWnd() const { return m_spWnd; }
    CCtrlFrameMgr& GetFrameMgr() { return m_frameMgr; }
    BOOL IsFullScreenMode() const { return m_bFullScreen; }

private:
    HRESULT OnTimer(UINT nTimerId);
    HRESULT OnMinClick(INRData* pData);
    HRESULT OnCloseClick(INRData* pData);
    HRESULT OnMaxChanged(INRData* pData);
    HRESULT OnToolbarLButtonDown(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnWindowMoved(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnTitleLButtonDown(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnTitleMouseMove(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnTitleLButtonUp(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    // The maximise click: reads the state as clicked, sends its command and moves the button.
    void _MaxAction();
    void _UpdateMargins(const SIZE& player);
    void _UpdateClock();
    void _ListenMessages();
    SIZE _PlayerSize(BOOL bLessRightPanel);
    int _SumOthers(BOOL bWithoutClock);
    void _OnTitleShow(BOOL bHide);
    int _MeasureTitle();
    BOOL _IsBottomIdle();

    CComPtr<IKPWnd> m_spWnd;
    HWND m_hWnd = nullptr;
    HWND m_hOwner = nullptr;
    CComPtr<IKPElement> m_spParent;
    CComPtr<IKPFrame> m_spToolbar;
    CComPtr<IKPFrame> m_spTopCtrlContainer;
    CComPtr<IKPFrame> m_spPlayerContainer;
    CKPEventListenerHelper<CKinohallCtrlWndTop> m_eventHelper;
    CKPMessageListenerHelper<CKinohallCtrlWndTop> m_messageHelper;
    CNRTimerCallbackPtr<CKinohallCtrlWndTop> m_spTimer;
    CComPtr<IKinohallCtrl> m_spMediaCtrl;
    CComPtr<IKPFrame> m_spLeftPanel;
    CComPtr<IKPFrame> m_spMiddlePanel;
    CComPtr<IKPFrame> m_spRightPanel;
    CKinohallPlayer* m_pPlayer = nullptr;
    CRVKPStatic m_staticTitle;
    CRVKPStatic m_staticTime;
    CRVKPButton m_btnMin;
    CRVKPButton m_btnMax;
    CRVKPButton m_btnClose;
    BOOL m_bFullScreen = FALSE;
    CCtrlFrameMgr m_frameMgr;
    StatReportContext m_report;
    POINT m_ptPress{0, 0};
    uint64_t m_ullLastRelease = 0;
    BYTE m_bPressed = 0;
    std::shared_ptr<ui::UICtrlWndTop> m_spUICtrlWndTop;
};
