// TKPCustomFrame: the second custom-control template. Adds the IKPFrame
// forwards, the DPI-aware size routine, and the message supporter, message
// handler and size supporter interfaces, each forwarding to the inner control.
// UI thread only.
#pragma once

#include "toolkit/KPCustomElement.h"

template <class T, class TBase = IKPControl>
class TKPCustomFrame : public TKPCustomElement<T, TBase>,
                       public IKPMessageSupporter,
                       public IKPMessageHandler,
                       public IKPCalcSizeSupporter
{
public:
    using TKPCustomElement<T, TBase>::GetParent;
    using TKPCustomElement<T, TBase>::m_spInner;

    // IKPFrame
    STDMETHOD(SuspendLayout)(BOOL bSuspend) override
    {
        if (m_spInner)
            return m_spInner->SuspendLayout(bSuspend);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(UpdateLayout)(BOOL bForce) override
    {
        if (m_spInner)
            return m_spInner->UpdateLayout(bForce);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(EnsureLayout)() override
    {
        if (m_spInner)
            return m_spInner->EnsureLayout();
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetAutoWidth)(BOOL bAuto) override
    {
        if (m_spInner)
            return m_spInner->SetAutoWidth(bAuto);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetAutoHeight)(BOOL bAuto) override
    {
        if (m_spInner)
            return m_spInner->SetAutoHeight(bAuto);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetSize)(LONG cx, LONG cy) override
    {
        if (m_spInner)
            return m_spInner->SetSize(cx, cy);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetSize)(SIZE* pSize) override
    {
        if (m_spInner)
            return m_spInner->GetSize(pSize);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetPosition)(LONG x, LONG y) override
    {
        if (m_spInner)
            return m_spInner->SetPosition(x, y);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetPosition)(POINT* pPos) override
    {
        if (m_spInner)
            return m_spInner->GetPosition(pPos);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetMaxSize)(LONG cx, LONG cy) override
    {
        if (m_spInner)
            return m_spInner->SetMaxSize(cx, cy);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetMaxSize)(SIZE* pSize) override
    {
        if (m_spInner)
            return m_spInner->GetMaxSize(pSize);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetMinSize)(LONG cx, LONG cy) override
    {
        if (m_spInner)
            return m_spInner->SetMinSize(cx, cy);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetMinSize)(SIZE* pSize) override
    {
        if (m_spInner)
            return m_spInner->GetMinSize(pSize);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetMargin)(LONG left, LONG top, LONG right, LONG bottom) override
    {
        if (m_spInner)
            return m_spInner->SetMargin(left, top, right, bottom);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetMargin)(RECT* pMargin) override
    {
        if (m_spInner)
            return m_spInner->GetMargin(pMargin);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetPadding)(LONG left, LONG top, LONG right, LONG bottom) override
    {
        if (m_spInner)
            return m_spInner->SetPadding(left, top, right, bottom);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetPadding)(RECT* pPadding) override
    {
        if (m_spInner)
            return m_spInner->GetPadding(pPadding);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetAnchor)(BSTR bstrAnchor) override
    {
        if (m_spInner)
            return m_spInner->SetAnchor(bstrAnchor);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetAnchor)(BSTR* pbstrAnchor) override
    {
        if (m_spInner)
            return m_spInner->GetAnchor(pbstrAnchor);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetLayoutRect)(RECT* pRect) override
    {
        if (m_spInner)
            return m_spInner->GetLayoutRect(pRect);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetRectInWindow)(RECT* pRect) override
    {
        if (m_spInner)
            return m_spInner->GetRectInWindow(pRect);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetRectInWindowUnscaled)(RECT* pRect) override
    {
        if (m_spInner)
            return m_spInner->GetRectInWindowUnscaled(pRect);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetRectInHwndUnscaled)(RECT* pRect) override
    {
        if (m_spInner)
            return m_spInner->GetRectInHwndUnscaled(pRect);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetScreenRect)(RECT* pRect) override
    {
        if (m_spInner)
            return m_spInner->GetScreenRect(pRect);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetScreenRectUnscaled)(RECT* pRect) override
    {
        if (m_spInner)
            return m_spInner->GetScreenRectUnscaled(pRect);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetBounds)(const RECT* pRect) override
    {
        if (m_spInner)
            return m_spInner->SetBounds(pRect);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetHidden)(BOOL bHidden) override
    {
        if (m_spInner)
            return m_spInner->SetHidden(bHidden);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetHidden)(BOOL* pbHidden) override
    {
        if (m_spInner)
            return m_spInner->GetHidden(pbHidden);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetVisible)(BOOL* pbVisible) override
    {
        if (m_spInner)
            return m_spInner->GetVisible(pbVisible);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetActualVisible)(BOOL* pbVisible) override
    {
        if (m_spInner)
            return m_spInner->GetActualVisible(pbVisible);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(ShowWindow)(int nCmdShow) override
    {
        if (m_spInner)
            return m_spInner->ShowWindow(nCmdShow);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(OnBeforeHide)() override
    {
        if (m_spInner)
            return m_spInner->OnBeforeHide();
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetEnabled)(BOOL bEnabled) override
    {
        if (m_spInner)
            return m_spInner->SetEnabled(bEnabled);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetEnabled)(BOOL* pbEnabled) override
    {
        if (m_spInner)
            return m_spInner->GetEnabled(pbEnabled);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetBackground)(IKPElement* pResource) override
    {
        if (m_spInner)
            return m_spInner->SetBackground(pResource);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetBackground)(IKPElement** ppResource) override
    {
        if (m_spInner)
            return m_spInner->GetBackground(ppResource);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetCursor)(BSTR bstrCursor) override
    {
        if (m_spInner)
            return m_spInner->SetCursor(bstrCursor);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetCursorByName)(LPCWSTR pszCursor) override
    {
        if (m_spInner)
            return m_spInner->SetCursorByName(pszCursor);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetToolTip)(BSTR bstrTip) override
    {
        if (m_spInner)
            return m_spInner->SetToolTip(bstrTip);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetAlpha)(LONG nAlpha) override
    {
        if (m_spInner)
            return m_spInner->SetAlpha(nAlpha);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(Invalidate)(BOOL bErase) override
    {
        if (m_spInner)
            return m_spInner->Invalidate(bErase);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(Refresh)() override
    {
        if (m_spInner)
            return m_spInner->Refresh();
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetHwnd)(HWND* phWnd) override
    {
        if (m_spInner)
            return m_spInner->GetHwnd(phWnd);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetHostHwnd)(HWND* phWnd) override
    {
        if (m_spInner)
            return m_spInner->GetHostHwnd(phWnd);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetHostsNativeWindow)(BOOL bHosts) override
    {
        if (m_spInner)
            return m_spInner->SetHostsNativeWindow(bHosts);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(Close)(LONG* pnResult) override
    {
        if (m_spInner)
            return m_spInner->Close(pnResult);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(AddChild)(IKPFrame* pChild, LONG nIndex) override
    {
        if (m_spInner)
            return m_spInner->AddChild(pChild, nIndex);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(RemoveChild)(IKPFrame* pChild) override
    {
        if (m_spInner)
            return m_spInner->RemoveChild(pChild);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetChildCount)(LONG* pnCount) override
    {
        if (m_spInner)
            return m_spInner->GetChildCount(pnCount);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetChild)(LONG nIndex, IKPFrame** ppChild) override
    {
        if (m_spInner)
            return m_spInner->GetChild(nIndex, ppChild);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetParent)(IKPFrame** ppParent) override
    {
        if (m_spInner)
            return m_spInner->GetParent(ppParent);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetRootFrame)(IKPFrame** ppRoot) override
    {
        if (m_spInner)
            return m_spInner->GetRootFrame(ppRoot);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(GetPopupPart)(IKPPopupPart** ppPart) override
    {
        if (m_spInner)
            return m_spInner->GetPopupPart(ppPart);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetContainerOption)(BOOL bValue) override
    {
        if (m_spInner)
            return m_spInner->SetContainerOption(bValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetLayoutOption)(BOOL bValue) override
    {
        if (m_spInner)
            return m_spInner->SetLayoutOption(bValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetIntOption)(LONG nValue) override
    {
        if (m_spInner)
            return m_spInner->SetIntOption(nValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetIntOptionB)(LONG nValue) override
    {
        if (m_spInner)
            return m_spInner->SetIntOptionB(nValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetFrameOption)(BOOL bValue) override
    {
        if (m_spInner)
            return m_spInner->SetFrameOption(bValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetExtraOption)(BOOL bValue) override
    {
        if (m_spInner)
            return m_spInner->SetExtraOption(bValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetFrameFlag)(LONG nValue) override
    {
        if (m_spInner)
            return m_spInner->SetFrameFlag(nValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetOption94)(BOOL bValue) override
    {
        if (m_spInner)
            return m_spInner->SetOption94(bValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetOption143)(BOOL bValue) override
    {
        if (m_spInner)
            return m_spInner->SetOption143(bValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetOption151)(BOOL bValue) override
    {
        if (m_spInner)
            return m_spInner->SetOption151(bValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetOption182)(BOOL bValue) override
    {
        if (m_spInner)
            return m_spInner->SetOption182(bValue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }
    STDMETHOD(SetOption245)(LONG a, LONG b) override
    {
        if (m_spInner)
            return m_spInner->SetOption245(a, b);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 174);
        return E_FAIL;
    }

    // IKPFrame::CalcSize and IKPCalcSizeSupporter::CalcSize: sizes in the units the
    // caller works in, whatever scale mode the size routine runs under.
    STDMETHOD(CalcSize)(LONG cx, LONG cy, SIZE* pSize) override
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

    // The control's own size routine; by default the inner control's.
    virtual HRESULT OnCalcSize(LONG cx, LONG cy, SIZE* pSize)
    {
        CComQIPtr<IKPCalcSizeSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->CalcSize(cx, cy, pSize);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 194);
        return E_FAIL;
    }

    // IKPMessageSupporter
    STDMETHOD(AddMessageListener)(IKPMessageListener* pListener) override
    {
        CComQIPtr<IKPMessageSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->AddMessageListener(pListener);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 178);
        return E_FAIL;
    }
    STDMETHOD(RemoveMessageListener)(IKPMessageListener* pListener) override
    {
        CComQIPtr<IKPMessageSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->RemoveMessageListener(pListener);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 180);
        return E_FAIL;
    }
    STDMETHOD(HasMessageListener)(IKPMessageListener* pListener, BOOL* pbHas) override
    {
        CComQIPtr<IKPMessageSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->HasMessageListener(pListener, pbHas);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 181);
        return E_FAIL;
    }
    STDMETHOD(GetMessageListenerCount)(LONG* pnCount) override
    {
        CComQIPtr<IKPMessageSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->GetMessageListenerCount(pnCount);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 185);
        return E_FAIL;
    }
    STDMETHOD(RemoveAllMessageListeners)() override
    {
        CComQIPtr<IKPMessageSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->RemoveAllMessageListeners();
        NRAssert(u"FALSE", u"KPCustomFrame.h", 189);
        return E_FAIL;
    }

    // IKPMessageHandler
    STDMETHOD(OnMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override
    {
        Util::KP::DPI::HandleMessageScale(pArg);
        CComQIPtr<IKPMessageHandler> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->OnMessage(pElement, pArg, pbHandled, plResult, pbContinue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 198);
        return E_FAIL;
    }
    STDMETHOD(PreMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override
    {
        Util::KP::DPI::HandleMessageScale(pArg);
        CComQIPtr<IKPMessageHandler> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->PreMessage(pElement, pArg, pbHandled, plResult, pbContinue);
        NRAssert(u"FALSE", u"KPCustomFrame.h", 199);
        return E_FAIL;
    }
    STDMETHOD(GetHandlerFlags)(LONG* pnFlags) override
    {
        if (!pnFlags)
            return E_FAIL;
        *pnFlags = 0;
        return S_OK;
    }
};
