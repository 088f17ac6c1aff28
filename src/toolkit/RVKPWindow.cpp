/*
 * Ties one KP window element to a C++ object that derived classes extend through virtual handlers.
 * The element comes from BindByName, CreateFromLayout or CreateFromXml; the two creation paths
 * also bind the callbacks if needed and run SetupWindow. Listening starts with a separate call to
 * ListenWindowEvents, after which messages pass through OnMessage, and close and destroy through
 * the two OnKPEvent handlers. OnKPEvent_Destroy is the common teardown: it unhooks the listeners,
 * drops the element and clears the handles, after which a create method can fill the object again.
 */
#include "toolkit/RVKPWindow.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "core/NRAssert.h"
#include "core/NRTimer.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace {
constexpr const char16_t* kSource = u"RVKPWindow.cpp";

// Window handles carry only 32 significant bits even in a 64-bit process, so narrowing one to the
// LONG that SetWindowLongW takes keeps its value.
LONG HandleToLong(HWND h)
{
    return static_cast<LONG>(reinterpret_cast<uintptr_t>(h));
}
} // namespace

CRVKPWindow::CRVKPWindow()
    : m_spMessageListener(this), m_eventHelper(this), m_spPostMessageCallback(this), m_spTimerCallback(this)
{
    BindHandlers();
}

CRVKPWindow::~CRVKPWindow()
{
    // Overrides in derived classes no longer run at this point, so a derived window that relies on
    // its own Destroy must have it called earlier.
    CRVKPWindow::Destroy();
    // Destroy returns early when no element is held, so timers and callbacks are cut off here as
    // well; a callback that outlived the window would otherwise call into a dead object.
    EraseTimer(0);
    m_spTimerCallback->ClearRawMethod();
    m_spMessageListener->ClearRawMethods();
    m_spPostMessageCallback->ClearRawMethod();
}

BOOL CRVKPWindow::GetWindowD2DSetting()
{
    // Folds any non-zero setting into 1, so a configured 5 also gives 1.
    return GetConfigInt(u"Common", u"RVKPWindowEnableD2D", 1, 1) != 0 ? 1 : 0;
}

void CRVKPWindow::BindHandlers()
{
    m_spMessageListener->BindOnMessage(&CRVKPWindow::OnMessage);
    m_spMessageListener->BindPreMessage(&CRVKPWindow::PreMessage);
    // The lambda drops the result of OnTimer and reports S_OK for each tick, so an override cannot
    // signal failure through its return value.
    m_spTimerCallback->SetRawMethod([this](UINT nTimerId) {
        OnTimer(nTimerId);
        return S_OK;
    });
    m_spPostMessageCallback->Bind(&CRVKPWindow::OnPostMessage);
    // OnKPEvent_Destroy resets this flag; the create methods test it to decide whether the
    // callbacks must be bound again.
    m_bHandlersBound = TRUE;
}

void CRVKPWindow::SetupWindow()
{
    if (!m_pWnd)
        return;
    CComPtr<INRData> data;
    m_pWnd->GetData(&data);
    // A data object already attached to the element is reused, which keeps its other entries; a
    // new one is attached only when there is none.
    if (!data) {
        Util::Data::CreateNRData(&data);
        if (data)
            m_pWnd->SetData(data);
    }
    if (data)
        data->PutInterfaceW(u"PostMessageCallback", IidOf<IKPPostMessageCallback>(),
                            m_spPostMessageCallback.Get());
    // m_hWndParent must be set before this point. For a top-level window GWL_HWNDPARENT sets the
    // owner, not a parent, and a null handle leaves the window without one.
    m_pWnd->GetHostHwnd(&m_hWnd);
    if (m_hWnd)
        SetWindowLongW(m_hWnd, GWL_HWNDPARENT, HandleToLong(m_hWndParent));
}

void CRVKPWindow::Create(HWND) {}

BOOL CRVKPWindow::BindByName(IKPElement* pParent, LPCWSTR pszName)
{
    if (!pParent) {
        NRAssert(u"pParent", kSource, __LINE__);
        return FALSE;
    }
    CComPtr<IKPWnd> wnd;
    Util::KP::FindWnd(pParent, pszName, &wnd);
    // The member is replaced even when the lookup found nothing, so after an unknown name the
    // window no longer holds its former element.
    m_pWnd = wnd.p;
    if (!m_pWnd) {
        NRAssert(u"m_pWnd", kSource, __LINE__);
        return FALSE;
    }
    m_hWnd = nullptr;
    m_pWnd->GetHwnd(&m_hWnd);
    if (!m_hWnd)
        return FALSE;
    // The parent handle is recorded only when pParent is itself a frame; with any other element it
    // stays null.
    CComQIPtr<IKPFrame> parentFrame(static_cast<IUnknown*>(pParent));
    m_hWndParent = nullptr;
    if (parentFrame)
        parentFrame->GetHwnd(&m_hWndParent);
    m_pWnd->SetEnableD2D(GetWindowD2DSetting());
    return TRUE;
}

void CRVKPWindow::Destroy()
{
    if (!m_pWnd)
        return;
    // Removing a window element destroys it, and event 257 may release m_pWnd underneath.
    CComPtr<IKPWnd> wnd = m_pWnd.p;
    wnd->Remove();
    wnd->Destroy();
    EraseTimer(0);
    // Runs the teardown even if no destroy event came. If one did, this is a second pass, so
    // overrides of OnKPEvent_Destroy must tolerate a repeated call and null data.
    OnKPEvent_Destroy(nullptr);
}

void CRVKPWindow::Close()
{
    if (!m_pWnd)
        return;
    LONG nDummy = 0;
    // The local reference keeps the element alive during the call, since closing can lead to
    // OnKPEvent_Destroy, which releases m_pWnd.
    CComPtr<IKPWnd> wnd = m_pWnd.p;
    wnd->Close(&nDummy);
}

void CRVKPWindow::ShowWindow(int nCmdShow)
{
    if (m_pWnd)
        m_pWnd->ShowWindow(nCmdShow);
}

int CRVKPWindow::OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                           BOOL* pbContinue, void*)
{
    if (!m_pWnd || !pSender)
        return 0;
    // The sender must be the window element itself, not one of its children.
    if (!m_pWnd.IsEqualObject(pSender))
        return 0;
    // The chosen handler's result goes straight back to the caller; an id not listed gives 0, the
    // same as the default handlers.
    switch (kp::msg::Id(pArg)) {
    case KPMsg_WindowCreated:
        return OnWndMessage804(pArg, pbHandled, plResult, pbContinue);
    case KPMsg_WindowDestroying:
        return OnWndMessage805(pArg, pbHandled, plResult, pbContinue);
    case KPMsg_WindowPosChanged:
        return OnWndMessage935(pArg, pbHandled, plResult, pbContinue);
    case KPMsg_WindowClosing:
        return OnWndMessage912(pArg, pbHandled, plResult, pbContinue);
    default:
        return 0;
    }
}

int CRVKPWindow::PreMessage(IKPElement*, tagBaseArg*, BOOL*, LRESULT*, BOOL*, void*)
{
    return 0;
}

HRESULT CRVKPWindow::OnPostMessage(LONG_PTR)
{
    return 0;
}

int CRVKPWindow::OnWndMessage804(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    return 0;
}

int CRVKPWindow::OnWndMessage805(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    return 0;
}

int CRVKPWindow::OnWndMessage935(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    return 0;
}

int CRVKPWindow::OnWndMessage912(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    return 0;
}

void CRVKPWindow::OnKPEvent_Close(INRData* pData)
{
    // OnUserClose decides: FALSE vetoes the close by writing bCancelClose into the event data. The
    // default handler returns 1, so nothing is written and the close goes on.
    if (!OnUserClose() && pData)
        pData->PutBoolW(u"bCancelClose", 1);
}

void CRVKPWindow::OnKPEvent_Destroy(INRData*)
{
    m_eventHelper.UnlistenAll();
    m_spMessageListener->ClearRawMethods();
    m_spPostMessageCallback->ClearRawMethod();
    EraseTimer(0);
    m_bHandlersBound = FALSE;
    // Handlers are off before the window reference goes; left empty so Destroy never acts on a dead window.
    m_pWnd.Release();
    m_hWnd = nullptr;
    m_hWndParent = nullptr;
}

void CRVKPWindow::ListenWindowEvents()
{
    if (!m_pWnd)
        return;
    // Messages and events take separate routes. An element without the message interface gets no
    // message listener, but its close and destroy events are still hooked below.
    CComQIPtr<IKPMessageSupporter> supporter(static_cast<IUnknown*>(m_pWnd.p));
    if (supporter)
        supporter->AddMessageListener(m_spMessageListener.Get());
    m_eventHelper.Listen(m_pWnd, KPEvent_Close, &CRVKPWindow::OnKPEvent_Close);
    m_eventHelper.Listen(m_pWnd, KPEvent_Destroy, &CRVKPWindow::OnKPEvent_Destroy);
}

BOOL CRVKPWindow::OnUserClose()
{
    return 1;
}

HRESULT CRVKPWindow::OnTimer(UINT)
{
    return 0;
}

void CRVKPWindow::CreateFromLayout(HWND hWndParent, std::shared_ptr<nu_meta::kp::UIElement> layout)
{
    if (!layout)
        return;
    m_hWndParent = hWndParent;
    if (!layout->GetRoot())
        layout->Create(nullptr);
    // A root that is not an IKPWnd gives null here, which also replaces any element held before
    // and ends in the assertion.
    CComQIPtr<IKPWnd> wnd(static_cast<IUnknown*>(layout->GetRoot()));
    if (wnd.p != m_pWnd.p)
        m_pWnd = wnd.p;
    if (!m_pWnd) {
        NRAssert(u"m_pWnd", kSource, __LINE__);
        return;
    }
    if (!m_bHandlersBound)
        BindHandlers();
    SetupWindow();
    m_pWnd->SetEnableD2D(GetWindowD2DSetting());
}

void CRVKPWindow::CreateFromXml(LPCWSTR lpszXml)
{
    if (!lpszXml || WStrLen(lpszXml) == 0) {
        NRAssert(u"lpszXml && wcslen(lpszXml) != 0", kSource, __LINE__);
        return;
    }
    CreateFromXml(nullptr, lpszXml);
}

void CRVKPWindow::CreateFromXml(IKPElement* pParent, LPCWSTR lpszXml)
{
    if (!lpszXml || WStrLen(lpszXml) == 0) {
        NRAssert(u"lpszXml && wcslen(lpszXml) != 0", kSource, __LINE__);
        return;
    }
    // The host handle is fetched now because SetupWindow below makes it the owner of the new
    // window.
    if (pParent) {
        CComQIPtr<IKPFrame> parentFrame(static_cast<IUnknown*>(pParent));
        if (parentFrame)
            parentFrame->GetHostHwnd(&m_hWndParent);
    }
    // The package name is optional: if the core is unavailable or supplies no name, nullptr is
    // passed and the build still goes ahead.
    CComBSTR package;
    CComPtr<Util::Core::IPlatformCore> core;
    if (SUCCEEDED(Util::Core::GetPlatformCore(&core)) && core)
        core->GetDefaultPackageName(&package);
    CComPtr<IKPElement> root;
    Util::KP::RawCreateKPElementByXtml(lpszXml, &root, pParent, package.IsEmpty() ? nullptr : package.m_str,
                                       0);
    CComQIPtr<IKPWnd> wnd(static_cast<IUnknown*>(root.p));
    m_pWnd = wnd.p;
    if (!m_pWnd) {
        NRAssert(u"m_pWnd", kSource, __LINE__);
        return;
    }
    if (!m_bHandlersBound)
        BindHandlers();
    SetupWindow();
    m_pWnd->SetEnableD2D(GetWindowD2DSetting());
}

HRESULT CRVKPWindow::DoModal(int nFlags)
{
    // A null m_pWnd also gives a null pop-up, so one test covers both refusals. The local
    // reference keeps the pop-up alive if it is destroyed during the modal run and m_pWnd is
    // released.
    CComQIPtr<IKPPopupWin> popup(static_cast<IUnknown*>(m_pWnd.p));
    if (!popup) {
        NRAssert(u"!_T(\"非PopupWin！，不可以DoModal！\")", kSource, __LINE__);
        return E_FAIL;
    }
    // The modal state is published in two places before the run and withdrawn from both
    // afterwards, whatever hr holds.
    business::SetRunInModalWindow(1);
    business::SetCommonInfo(u"OnShowModalWindow", u"1", 1, nullptr);
    HRESULT hr = popup->DoModal(nFlags);
    business::SetRunInModalWindow(0);
    business::SetCommonInfo(u"OnShowModalWindow", u"0", 1, nullptr);
    return hr;
}

HRESULT CRVKPWindow::SetTimeout(UINT nTimerId, UINT nMilliseconds)
{
    // Callback object and id together name a timer, so two windows may use the same id. Avoid id 0
    // for a single timer, because EraseTimer takes it to mean all of them.
    return NRTimer::SetTimeout(nMilliseconds, m_spTimerCallback.Get(), nTimerId);
}

HRESULT CRVKPWindow::SetInterval(UINT nTimerId, UINT nMilliseconds)
{
    return NRTimer::SetInterval(nMilliseconds, m_spTimerCallback.Get(), nTimerId);
}

HRESULT CRVKPWindow::EraseTimer(UINT nTimerId)
{
    return NRTimer::EraseTimerCallback(m_spTimerCallback.Get(), nTimerId);
}

void CRVKPWindow::CenterWindow(HWND hWnd, HWND hWndCenter, BOOL bClamp)
{
    if (!hWnd)
        return;
    // SetWindowPos expects parent client coordinates for a child and screen coordinates otherwise,
    // so the style decides in which system all the rectangles below are measured.
    DWORD dwStyle = static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE));
    bool bChild = (dwStyle & WS_CHILD) != 0;
    if (!hWndCenter)
        hWndCenter = bChild ? ::GetParent(hWnd) : GetWindow(hWnd, GW_OWNER);

    RECT rcWindow{};
    ::GetWindowRect(hWnd, &rcWindow);
    LONG width = rcWindow.right - rcWindow.left;
    LONG height = rcWindow.bottom - rcWindow.top;

    RECT rcArea{};
    RECT rcCenter{};
    if (bChild) {
        HWND hParent = ::GetParent(hWnd);
        GetClientRect(hParent, &rcArea);
        if (hWndCenter) {
            GetClientRect(hWndCenter, &rcCenter);
            // Passing two points converts both corners of the rectangle; if hWndCenter is the
            // parent itself, the mapping changes nothing.
            MapWindowPoints(hWndCenter, hParent, reinterpret_cast<POINT*>(&rcCenter), 2);
        } else {
            rcCenter = rcArea;
        }
    } else {
        if (hWndCenter) {
            DWORD dwCenterStyle = static_cast<DWORD>(GetWindowLongW(hWndCenter, GWL_STYLE));
            // A hidden or minimised window offers no useful spot to centre on, so the work area
            // takes its place.
            if (!(dwCenterStyle & WS_VISIBLE) || (dwCenterStyle & WS_MINIMIZE))
                hWndCenter = nullptr;
        }
        // This is the primary monitor's area without the taskbar, so clamping pulls the window
        // onto that monitor wherever its centre window lies.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcArea, 0);
        if (hWndCenter)
            ::GetWindowRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
    }

    // For a centre area from 100 to 500 and a width of 200, x is 300 - 100 = 200.
    LONG x = (rcCenter.left + rcCenter.right) / 2 - width / 2;
    LONG y = (rcCenter.top + rcCenter.bottom) / 2 - height / 2;
    if (bClamp) {
        // With an area from 0 to 1000, a width of 300 and x at 750, the right edge would be 1050,
        // so x becomes 700. The left and top tests come first.
        if (x < rcArea.left)
            x = rcArea.left;
        else if (x + width > rcArea.right)
            x = rcArea.right - width;
        if (y < rcArea.top)
            y = rcArea.top;
        else if (y + height > rcArea.bottom)
            y = rcArea.bottom - height;
    }
    // SWP_NOSIZE makes the two -1 sizes irrelevant; stacking order and activation also stay as
    // they are.
    SetWindowPos(hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CRVKPWindow::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CRVKPWindow::GetWindowRect(RECT* pRect) const
{
    return ::GetWindowRect(m_hWnd, pRect);
}

SIZE CRVKPWindow::GetSize() const
{
    // Zeroed first, so a window without an element reports 0 x 0.
    SIZE sz{};
    if (m_pWnd)
        m_pWnd->GetSize(&sz);
    return sz;
}

HRESULT CRVKPWindow::GetRectInWindow(RECT* pRect) const
{
    return m_pWnd ? m_pWnd->GetRectInWindow(pRect) : E_FAIL;
}

HRESULT CRVKPWindow::GetScreenRect(RECT* pRect) const
{
    return m_pWnd ? m_pWnd->GetScreenRect(pRect) : E_FAIL;
}

void CRVKPWindow::SetRect(const RECT& rc)
{
    if (!m_pWnd)
        return;
    m_pWnd->SetPosition(rc.left, rc.top);
    // Edges become extents: 10, 20, 110, 70 gives position 10, 20 and size 100 x 50.
    m_pWnd->SetSize(rc.right - rc.left, rc.bottom - rc.top);
}

HRESULT CRVKPWindow::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    // Without an element the result is 0, which equals S_OK, so a success code alone does not
    // prove that a style changed.
    return m_pWnd ? m_pWnd->ModifyStyle(dwRemove, dwAdd, nFlags) : 0;
}

HRESULT CRVKPWindow::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return m_pWnd ? m_pWnd->ModifyStyleEx(dwRemove, dwAdd, nFlags) : 0;
}

void CRVKPWindow::SetMinSize(LONG cx, LONG cy)
{
    if (m_pWnd)
        m_pWnd->SetMinSize(cx, cy);
}

void CRVKPWindow::SetIcon(LPCWSTR pszPath)
{
    if (!m_pWnd)
        return;
    CComBSTR path(pszPath);
    m_pWnd->SetIcon(path);
}

void CRVKPWindow::SetCaption(LPCWSTR pszCaption)
{
    if (!m_pWnd)
        return;
    CComBSTR caption(pszCaption);
    m_pWnd->SetCaption(caption);
}
