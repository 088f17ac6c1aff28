// CRVKPWindow: base of every own top-level or pop-up window. Owns one KP
// window element and the listener objects through which the framework reaches
// the window; turns the element's close (256) and destroy (257) events and its
// messages into virtual operations; offers timers on the core timer service,
// modal running, centring and thin element operations. Every element operation
// is skipped while no element is held. Derived windows are owned by whoever
// created them (plain objects, not reference-counted). UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/NRComPtr.h"
#include "toolkit/UIElement.h"

#include <memory>

class CRVKPWindow
{
public:
    CRVKPWindow();
    virtual ~CRVKPWindow();
    CRVKPWindow(const CRVKPWindow&) = delete;
    CRVKPWindow& operator=(const CRVKPWindow&) = delete;

    // Virtual operations, in the order derived windows rely on.
    virtual void Create(HWND hWndParent);
    virtual BOOL BindByName(IKPElement* pParent, LPCWSTR pszName);
    virtual void Destroy();
    virtual void Close();
    virtual void ShowWindow(int nCmdShow);
    virtual int OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                          BOOL* pbContinue, void* pReserved);
    virtual int PreMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                           BOOL* pbContinue, void* pReserved);
    virtual HRESULT OnPostMessage(LONG_PTR lValue);
    virtual int OnWndMessage804(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    virtual int OnWndMessage805(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    virtual int OnWndMessage935(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    virtual int OnWndMessage912(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    virtual void OnKPEvent_Close(INRData* pData);
    virtual void OnKPEvent_Destroy(INRData* pData);
    virtual void ListenWindowEvents();
    virtual BOOL OnUserClose();
    virtual HRESULT OnTimer(UINT nTimerId);

    // Builds the code-built layout once (when it has no root yet) and keeps its root as the window.
    void CreateFromLayout(HWND hWndParent, std::shared_ptr<nu_meta::kp::UIElement> layout);
    // Builds the window from a layout description ("platformxtml:FILE|LAYOUT").
    void CreateFromXml(LPCWSTR lpszXml);
    void CreateFromXml(IKPElement* pParent, LPCWSTR lpszXml);
    // The pop-up's modal result, or E_FAIL for a window that is no pop-up.
    HRESULT DoModal(int nFlags);

    HRESULT SetTimeout(UINT nTimerId, UINT nMilliseconds);
    HRESULT SetInterval(UINT nTimerId, UINT nMilliseconds);
    // Id 0 erases every timer of the window.
    HRESULT EraseTimer(UINT nTimerId);

    void CenterWindow(HWND hWnd, HWND hWndCenter, BOOL bClamp);

    HWND GetHWND() const { return m_hWnd; }
    BOOL IsWindowVisible() const;
    BOOL GetWindowRect(RECT* pRect) const;

    SIZE GetSize() const;
    HRESULT GetRectInWindow(RECT* pRect) const;
    HRESULT GetScreenRect(RECT* pRect) const;
    void SetRect(const RECT& rc);
    HRESULT ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    HRESULT ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void SetMinSize(LONG cx, LONG cy);
    void SetIcon(LPCWSTR pszPath);
    void SetCaption(LPCWSTR pszCaption);

    IKPWnd* GetKPWnd() const { return m_pWnd; }
    BOOL AreHandlersBound() const { return m_bHandlersBound; }

    // "Common" / "RVKPWindowEnableD2D" (default 1): 1 when non-zero.
    static BOOL GetWindowD2DSetting();

protected:
    void BindHandlers();
    void SetupWindow();

    CKPMessageListenerPtr<CRVKPWindow> m_spMessageListener;
    CKPEventListenerHelper<CRVKPWindow> m_eventHelper;
    CKPPostMessageCallbackPtr<CRVKPWindow> m_spPostMessageCallback;
    ATL::CNRComPtr<IKPWnd> m_pWnd;
    HWND m_hWnd = nullptr;
    HWND m_hWndParent = nullptr;
    BOOL m_bHandlersBound = FALSE;
    CNRTimerCallbackPtr<CRVKPWindow> m_spTimerCallback;
};
