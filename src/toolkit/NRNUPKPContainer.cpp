/*
 * Hosts a play control inside an element by tying the control's native window to the element's
 * rectangle and visibility. SetParent creates the control and, outside frame mode, records its
 * window in m_hHosted; element messages then lead to _PlaceHostedWindow and _OnVisibleChanged.
 * SetFullScreen takes the window out of that tracking through m_bFullScreen and hands it back on
 * leaving. In frame mode m_hHosted stays null, so placement and full screen leave the window alone
 * while showing and hiding still go through the control.
 */
#include "toolkit/NRNUPKPContainer.h"

#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "com/ComObject.h"
#include "win/WindowManager.h"

namespace nrnupcontainer {

const CLSID& CLSID_NRNUPKPContainer()
{
    static const CLSID id = com::MakeGuid("{05A00016-FECD-42A1-A22F-10230F30144E}");
    return id;
}

HRESULT CreateInstance(REFIID riid, void** ppv)
{
    return com::CreatePlain<CNRNUPKPContainer>(nullptr, riid, ppv);
}

} // namespace nrnupcontainer

namespace {

// Changes only the style bits; a changed style is written with SetWindowLongW and,
// with flags, refreshed. Returns whether the style changed.
bool ModifyWindowStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwOld = static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE));
    DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    // An unchanged style skips both the write and the refresh. The removed bits go first, so a bit
    // named in both masks ends up set.
    if (dwNew == dwOld)
        return false;
    SetWindowLongW(hWnd, GWL_STYLE, static_cast<LONG>(dwNew));
    if (nFlags)
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     nFlags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

// Null covers a missing frame and a failed call. A successful call can still hand back a null
// window, so callers test the result.
HWND HwndOfFrame(IKPFrame* pFrame)
{
    HWND hWnd = nullptr;
    if (!pFrame || FAILED(pFrame->GetHwnd(&hWnd)))
        return nullptr;
    return hWnd;
}

} // namespace

CNRNUPKPContainer::CNRNUPKPContainer() = default;
CNRNUPKPContainer::~CNRNUPKPContainer() = default;

STDMETHODIMP CNRNUPKPContainer::SetParent(IKPElement* pParent, INRData* pLayoutParams)
{
    // The base class takes the parent before any check here, so an error return below does not
    // mean that the base call was skipped.
    TKPCustomControl::SetParent(pParent, pLayoutParams);
    CComQIPtr<IKPFrame> spParent(static_cast<IUnknown*>(pParent));
    if (!spParent)
        return E_POINTER;
    HWND hParent = HwndOfFrame(spParent);
    if (!hParent)
        return E_POINTER;

    // A bind creates a new play control each time; the container keeps the last one.
    CComPtr<INuvaroPlayCtrl> spPlayCtrl;
    HRESULT hr = FileCoCreateInstance(nrnupcontainer::kMediaHostLib, hostapi::CLSID_NuvaroPlayCtrl(), nullptr,
                                      0x17, IidOf<INuvaroPlayCtrl>(), reinterpret_cast<void**>(&spPlayCtrl));
    // Any result other than S_OK ends the bind, other success codes included, and m_spPlayCtrl
    // keeps its earlier value.
    if (hr != S_OK)
        return hr;
    m_spPlayCtrl = spPlayCtrl;

    SetHostsNativeWindow(1);
    // The window of a play control from an earlier bind went with that control.
    m_hHosted = nullptr;
    if (m_bFrameMode) {
        m_spPlayCtrl->BindToFrame(spParent);
    } else {
        m_spPlayCtrl->Create(hParent);
        // The local starts as null, so if no window is delivered m_hHosted stays null and the
        // IsWindow tests elsewhere skip it.
        HWND hHosted = nullptr;
        m_spPlayCtrl->GetHwnd(&hHosted);
        m_hHosted = hHosted;
    }
    _PlaceHostedWindow();
    return S_OK;
}

STDMETHODIMP CNRNUPKPContainer::Destroy()
{
    // The handle is dropped before the control is torn down, so a size or location message
    // arriving meanwhile no longer moves the window. The control pointer itself is kept.
    m_hHosted = nullptr;
    if (m_spPlayCtrl)
        m_spPlayCtrl->Destroy();
    return TKPCustomControl::Destroy();
}

STDMETHODIMP CNRNUPKPContainer::SetMetadata(INRData* pMetadata)
{
    return pMetadata ? S_OK : S_FALSE;
}

STDMETHODIMP CNRNUPKPContainer::QueryHostedObject(REFIID riid, void** ppv)
{
    if (!m_spPlayCtrl)
        return E_POINTER;
    return m_spPlayCtrl->QueryInterface(riid, ppv);
}

STDMETHODIMP CNRNUPKPContainer::SetFullScreen(BOOL bFull)
{
    // BOOL may carry any nonzero value, so both sides are reduced to bool before comparing; 2 and
    // TRUE count as the same request.
    bool bWanted = bFull != 0;
    if (bWanted == (m_bFullScreen != 0))
        return S_OK;
    if (!m_spPlayCtrl || !IsWindow(m_hHosted))
        return S_FALSE;

    CComPtr<IKPElement> spParent;
    if (FAILED(GetParent(&spParent)) || !spParent)
        return E_FAIL;
    CComQIPtr<IKPFrame> spParentFrame(static_cast<IUnknown*>(spParent.p));
    HWND hParent = HwndOfFrame(spParentFrame);
    if (!hParent || !IsWindow(hParent))
        return E_FAIL;

    // The flag changes only after all the checks, so a failed call can be repeated. It changes
    // before the window calls, so placement is already off while the pop-up is sized, and already
    // on again when the window returns to the element.
    m_bFullScreen = bWanted ? TRUE : FALSE;
    if (bWanted) {
        // The monitor's rectangle is in device pixels already; scaling it again would spill the
        // pop-up past the monitor at any scale but 1.
        RECT rc = base::GetFullScreenRect(hParent);
        ModifyWindowStyle(m_hHosted, WS_CHILD, WS_POPUP, 0);
        SetWindowPos(m_hHosted, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
    } else {
        // WS_CHILD has to be back before SetParent is called, as Windows expects of a top-level
        // window that becomes a child.
        ModifyWindowStyle(m_hHosted, WS_POPUP, WS_CHILD, 0);
        ::SetParent(m_hHosted, hParent);
        SetWindowPos(m_hHosted, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        _PlaceHostedWindow();
    }
    InvalidateRect(m_hHosted, nullptr, TRUE);
    UpdateWindow(m_hHosted);
    return S_OK;
}

STDMETHODIMP CNRNUPKPContainer::SetFrameMode(BOOL bOn)
{
    m_bFrameMode = bOn ? TRUE : FALSE;
    return S_OK;
}

STDMETHODIMP CNRNUPKPContainer::OnMessage(IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled,
                                          LRESULT* plResult, BOOL* pbContinue)
{
    if (_IsOwnElement(pElement)) {
        switch (kp::msg::Id(pArg)) {
        case KPMsg_SizeChanged:
        case KPMsg_LocationChange:
        case KPMsg_HostWindowChanged:
            _PlaceHostedWindow();
            return S_OK;
        case KPMsg_VisibleChanged:
            _OnVisibleChanged(pArg);
            return S_OK;
        // The message stops here: neither the base class nor the hosted control hears of the
        // enabled state.
        case KPMsg_EnabledChanged:
            return S_OK;
        default:
            break;
        }
    }
    return TKPCustomControl::OnMessage(pElement, pArg, pbHandled, plResult, pbContinue);
}

bool CNRNUPKPContainer::_IsOwnElement(IKPElement* pElement)
{
    if (!pElement)
        return false;
    // The framework may name the container by its outer object or by the inner control.
    CComPtr<IKPElement> spOuter;
    GetOuter(&spOuter);
    CComPtr<IUnknown> spSelf;
    _InternalQueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&spSelf));
    CComPtr<IKPElement> spElement(pElement);
    // IsEqualObject compares COM identities, so different interface pointers to one object match.
    // Without an outer object the container's own IUnknown stands in for it.
    return spElement.IsEqualObject(spOuter ? static_cast<IUnknown*>(spOuter.p) : spSelf.p) ||
           spElement.IsEqualObject(m_spInner);
}

void CNRNUPKPContainer::_PlaceHostedWindow()
{
    if (m_bFullScreen)
        return;
    // Pending layout is settled first so that the rectangle read next is current. That rectangle
    // is unscaled while SetWindowPos takes device pixels: at a scale of 1.5 a left edge of 10
    // becomes 15.
    EnsureLayout();
    RECT rc{};
    GetRectInHwndUnscaled(&rc);
    Util::KP::DPI::ScaleRECT(&rc);
    if (IsWindow(m_hHosted))
        SetWindowPos(m_hHosted, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNRNUPKPContainer::_OnVisibleChanged(const tagBaseArg* pArg)
{
    int nCmd = SW_HIDE;
    if (!kp::msg::WasHidden(pArg)) {
        // Starting from FALSE means a failed query hides the control. Showing uses the variant
        // that does not activate the window, so the focus stays where it was.
        BOOL bVisible = FALSE;
        GetActualVisible(&bVisible);
        nCmd = bVisible ? SW_SHOWNOACTIVATE : SW_HIDE;
    }
    if (m_spPlayCtrl)
        m_spPlayCtrl->ShowWindow(nCmd);
}
