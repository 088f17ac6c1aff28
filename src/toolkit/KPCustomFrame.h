// TKPCustomFrame: the middle custom-control template. Adds the IKPFrame
// forwards, the message supporter and handler (forwarded to the inner control's,
// queried on every call) and the DPI-aware size. A concrete control overrides
// OnCalcSize for its own natural size. UI thread only.
#pragma once

#include "toolkit/KPCustomElement.h"

template <class TItf, class TBase = IKPControl>
class TKPCustomFrame : public TKPCustomElement<TItf, TBase>,
                       public IKPMessageSupporter,
                       public IKPMessageHandler,
                       public IKPCalcSizeSupporter
{
    using Element = TKPCustomElement<TItf, TBase>;

public:
    using Element::GetParent;

    // IDispatch
    KH_KPCUSTOM_DISPATCH()

    // IKPFrame
    STDMETHODIMP SuspendLayout(BOOL bSuspend) override
    {
        return ForwardFrame([&](TBase* p) { return p->SuspendLayout(bSuspend); });
    }
    STDMETHODIMP UpdateLayout(BOOL bForce) override
    {
        return ForwardFrame([&](TBase* p) { return p->UpdateLayout(bForce); });
    }
    STDMETHODIMP EnsureLayout() override
    {
        return ForwardFrame([&](TBase* p) { return p->EnsureLayout(); });
    }
    STDMETHODIMP SetAutoWidth(BOOL bAuto) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetAutoWidth(bAuto); });
    }
    STDMETHODIMP SetAutoHeight(BOOL bAuto) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetAutoHeight(bAuto); });
    }
    STDMETHODIMP SetSize(LONG cx, LONG cy) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetSize(cx, cy); });
    }
    STDMETHODIMP GetSize(SIZE* pSize) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetSize(pSize); });
    }
    STDMETHODIMP SetPosition(LONG x, LONG y) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetPosition(x, y); });
    }
    STDMETHODIMP GetPosition(POINT* pPos) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetPosition(pPos); });
    }
    STDMETHODIMP SetMaxSize(LONG cx, LONG cy) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetMaxSize(cx, cy); });
    }
    STDMETHODIMP GetMaxSize(SIZE* pSize) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetMaxSize(pSize); });
    }
    STDMETHODIMP SetMinSize(LONG cx, LONG cy) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetMinSize(cx, cy); });
    }
    STDMETHODIMP GetMinSize(SIZE* pSize) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetMinSize(pSize); });
    }
    STDMETHODIMP SetMargin(LONG left, LONG top, LONG right, LONG bottom) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetMargin(left, top, right, bottom); });
    }
    STDMETHODIMP GetMargin(RECT* pMargin) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetMargin(pMargin); });
    }
    STDMETHODIMP SetPadding(LONG left, LONG top, LONG right, LONG bottom) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetPadding(left, top, right, bottom); });
    }
    STDMETHODIMP GetPadding(RECT* pPadding) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetPadding(pPadding); });
    }
    STDMETHODIMP SetAnchor(BSTR bstrAnchor) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetAnchor(bstrAnchor); });
    }
    STDMETHODIMP GetAnchor(BSTR* pbstrAnchor) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetAnchor(pbstrAnchor); });
    }
    STDMETHODIMP GetLayoutRect(RECT* pRect) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetLayoutRect(pRect); });
    }
    STDMETHODIMP GetRectInWindow(RECT* pRect) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetRectInWindow(pRect); });
    }
    STDMETHODIMP GetRectInWindowUnscaled(RECT* pRect) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetRectInWindowUnscaled(pRect); });
    }
    STDMETHODIMP GetRectInHwndUnscaled(RECT* pRect) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetRectInHwndUnscaled(pRect); });
    }
    STDMETHODIMP GetScreenRect(RECT* pRect) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetScreenRect(pRect); });
    }
    STDMETHODIMP GetScreenRectUnscaled(RECT* pRect) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetScreenRectUnscaled(pRect); });
    }
    STDMETHODIMP SetBounds(const RECT* pRect) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetBounds(pRect); });
    }
    STDMETHODIMP SetHidden(BOOL bHidden) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetHidden(bHidden); });
    }
    STDMETHODIMP GetHidden(BOOL* pbHidden) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetHidden(pbHidden); });
    }
    STDMETHODIMP GetVisible(BOOL* pbVisible) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetVisible(pbVisible); });
    }
    STDMETHODIMP GetActualVisible(BOOL* pbVisible) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetActualVisible(pbVisible); });
    }
    STDMETHODIMP ShowWindow(int nCmdShow) override
    {
        return ForwardFrame([&](TBase* p) { return p->ShowWindow(nCmdShow); });
    }
    STDMETHODIMP OnBeforeHide() override
    {
        return ForwardFrame([&](TBase* p) { return p->OnBeforeHide(); });
    }
    STDMETHODIMP SetEnabled(BOOL bEnabled) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetEnabled(bEnabled); });
    }
    STDMETHODIMP GetEnabled(BOOL* pbEnabled) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetEnabled(pbEnabled); });
    }
    STDMETHODIMP SetBackground(IKPElement* pResource) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetBackground(pResource); });
    }
    STDMETHODIMP GetBackground(IKPElement** ppResource) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetBackground(ppResource); });
    }
    STDMETHODIMP SetCursor(BSTR bstrCursor) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetCursor(bstrCursor); });
    }
    STDMETHODIMP SetCursorByName(LPCWSTR pszCursor) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetCursorByName(pszCursor); });
    }
    STDMETHODIMP SetToolTip(BSTR bstrTip) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetToolTip(bstrTip); });
    }
    STDMETHODIMP SetAlpha(LONG nAlpha) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetAlpha(nAlpha); });
    }
    STDMETHODIMP Invalidate(BOOL bErase) override
    {
        return ForwardFrame([&](TBase* p) { return p->Invalidate(bErase); });
    }
    STDMETHODIMP Refresh() override
    {
        return ForwardFrame([&](TBase* p) { return p->Refresh(); });
    }
    STDMETHODIMP GetHwnd(HWND* phWnd) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetHwnd(phWnd); });
    }
    STDMETHODIMP GetHostHwnd(HWND* phWnd) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetHostHwnd(phWnd); });
    }
    STDMETHODIMP SetHostsNativeWindow(BOOL bHosts) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetHostsNativeWindow(bHosts); });
    }
    STDMETHODIMP Close(LONG* pnResult) override
    {
        return ForwardFrame([&](TBase* p) { return p->Close(pnResult); });
    }
    STDMETHODIMP AddChild(IKPFrame* pChild, LONG nIndex) override
    {
        return ForwardFrame([&](TBase* p) { return p->AddChild(pChild, nIndex); });
    }
    STDMETHODIMP RemoveChild(IKPFrame* pChild) override
    {
        return ForwardFrame([&](TBase* p) { return p->RemoveChild(pChild); });
    }
    STDMETHODIMP GetChildCount(LONG* pnCount) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetChildCount(pnCount); });
    }
    STDMETHODIMP GetChild(LONG nIndex, IKPFrame** ppChild) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetChild(nIndex, ppChild); });
    }
    STDMETHODIMP GetParent(IKPFrame** ppParent) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetParent(ppParent); });
    }
    STDMETHODIMP GetRootFrame(IKPFrame** ppRoot) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetRootFrame(ppRoot); });
    }
    STDMETHODIMP GetPopupPart(IKPPopupPart** ppPart) override
    {
        return ForwardFrame([&](TBase* p) { return p->GetPopupPart(ppPart); });
    }
    STDMETHODIMP SetContainerOption(BOOL bValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetContainerOption(bValue); });
    }
    STDMETHODIMP SetLayoutOption(BOOL bValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetLayoutOption(bValue); });
    }
    STDMETHODIMP SetIntOption(LONG nValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetIntOption(nValue); });
    }
    STDMETHODIMP SetIntOptionB(LONG nValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetIntOptionB(nValue); });
    }
    STDMETHODIMP SetFrameOption(BOOL bValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetFrameOption(bValue); });
    }
    STDMETHODIMP SetExtraOption(BOOL bValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetExtraOption(bValue); });
    }
    STDMETHODIMP SetFrameFlag(LONG nValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetFrameFlag(nValue); });
    }
    STDMETHODIMP SetOption94(BOOL bValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetOption94(bValue); });
    }
    STDMETHODIMP SetOption143(BOOL bValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetOption143(bValue); });
    }
    STDMETHODIMP SetOption151(BOOL bValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetOption151(bValue); });
    }
    STDMETHODIMP SetOption182(BOOL bValue) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetOption182(bValue); });
    }
    STDMETHODIMP SetOption245(LONG a, LONG b) override
    {
        return ForwardFrame([&](TBase* p) { return p->SetOption245(a, b); });
    }

    // IKPFrame::CalcSize and IKPCalcSizeSupporter::CalcSize: constraints arrive in
    // design units unless a scale-ignore scope is active (then in device pixels);
    // the size routine always works in design units.
    STDMETHODIMP CalcSize(LONG cx, LONG cy, SIZE* pSize) override
    {
        if (Util::KP::DPI::IsScaleIgnore()) {
            if (cx != -1)
                cx = Util::KP::DPI::UnscaleLONG(cx);
            if (cy != -1)
                cy = Util::KP::DPI::UnscaleLONG(cy);
        }
        HRESULT hr;
        {
            CDPIScaleIgnoreResetHelper reset;
            hr = OnCalcSize(cx, cy, pSize);
        }
        if (pSize) {
            Util::KP::DPI::ScaleSIZE(pSize);
            if (!Util::KP::DPI::IsScaleIgnore())
                Util::KP::DPI::UnscaleSIZE(pSize);
        }
        return hr;
    }

    // IKPMessageSupporter
    STDMETHODIMP AddMessageListener(IKPMessageListener* pListener) override
    {
        return ForwardMessageSupporter(
            178, [&](IKPMessageSupporter* p) { return p->AddMessageListener(pListener); });
    }
    STDMETHODIMP RemoveMessageListener(IKPMessageListener* pListener) override
    {
        return ForwardMessageSupporter(
            180, [&](IKPMessageSupporter* p) { return p->RemoveMessageListener(pListener); });
    }
    STDMETHODIMP HasMessageListener(IKPMessageListener* pListener, BOOL* pbHas) override
    {
        return ForwardMessageSupporter(
            181, [&](IKPMessageSupporter* p) { return p->HasMessageListener(pListener, pbHas); });
    }
    STDMETHODIMP GetMessageListenerCount(LONG* pnCount) override
    {
        return ForwardMessageSupporter(
            185, [&](IKPMessageSupporter* p) { return p->GetMessageListenerCount(pnCount); });
    }
    STDMETHODIMP RemoveAllMessageListeners() override
    {
        return ForwardMessageSupporter(
            189, [&](IKPMessageSupporter* p) { return p->RemoveAllMessageListeners(); });
    }

    // IKPMessageHandler: coordinates are scaled to device pixels before the inner
    // control sees the record.
    STDMETHODIMP OnMessage(IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                           BOOL* pbContinue) override
    {
        Util::KP::DPI::HandleMessageScale(pArg);
        return ForwardMessageHandler(198, [&](IKPMessageHandler* p) {
            return p->OnMessage(pElement, pArg, pbHandled, plResult, pbContinue);
        });
    }
    STDMETHODIMP PreMessage(IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                            BOOL* pbContinue) override
    {
        Util::KP::DPI::HandleMessageScale(pArg);
        return ForwardMessageHandler(199, [&](IKPMessageHandler* p) {
            return p->PreMessage(pElement, pArg, pbHandled, plResult, pbContinue);
        });
    }
    STDMETHODIMP GetHandlerFlags(LONG* pnFlags) override
    {
        if (!pnFlags)
            return E_FAIL;
        *pnFlags = 0;
        return S_OK;
    }

    // The size routine; the base asks the inner control's size supporter.
    virtual HRESULT OnCalcSize(LONG cx, LONG cy, SIZE* pSize)
    {
        CComQIPtr<IKPCalcSizeSupporter> calc(static_cast<IUnknown*>(this->m_pInner.p));
        if (!calc) {
            NRAssert(u"FALSE", kpcustom::kFrameSource, 194);
            return E_FAIL;
        }
        return calc->CalcSize(cx, cy, pSize);
    }

protected:
    TKPCustomFrame() = default;

    template <class F> HRESULT ForwardFrame(F&& call)
    {
        if (this->m_pInner)
            return call(this->m_pInner.p);
        NRAssert(u"FALSE", kpcustom::kFrameSource, 174);
        return E_FAIL;
    }
    template <class F> HRESULT ForwardMessageSupporter(int nLine, F&& call)
    {
        CComQIPtr<IKPMessageSupporter> p(static_cast<IUnknown*>(this->m_pInner.p));
        if (p)
            return call(p.p);
        NRAssert(u"FALSE", kpcustom::kFrameSource, nLine);
        return E_FAIL;
    }
    template <class F> HRESULT ForwardMessageHandler(int nLine, F&& call)
    {
        CComQIPtr<IKPMessageHandler> p(static_cast<IUnknown*>(this->m_pInner.p));
        if (p)
            return call(p.p);
        NRAssert(u"FALSE", kpcustom::kFrameSource, nLine);
        return E_FAIL;
    }
};
