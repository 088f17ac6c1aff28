// TKPCustomFrame: the second custom-control template. Adds the IKPFrame
// forwards, the DPI-aware size routine, and the message supporter, message
// handler and size supporter interfaces, each forwarding to the inner control.
// UI thread only.
#pragma once

#include "toolkit/KPCustomElement.h"

// Presents an inner control as a frame: a call arrives here, ForwardToInner runs the named
// interface method on m_spInner, and its result is returned. Layout, visibility, child and
// listener state is left to the inner control, and this class adds no per-object data. Plain
// forwarding gives way in three places: CalcSize converts units around the overridable OnCalcSize,
// the two message entries call HandleMessageScale first, and GetHandlerFlags answers by itself.
// TBase has to bring in the virtual methods of IKPFrame, since the overrides would not compile
// without them.
template <class T, class TBase = IKPControl>
class TKPCustomFrame : public TKPCustomElement<T, TBase>,
                       public IKPMessageSupporter,
                       public IKPMessageHandler,
                       public IKPCalcSizeSupporter
{
public:
    using TKPCustomElement<T, TBase>::GetParent;
    using TKPCustomElement<T, TBase>::m_spInner;

    // Written out rather than taken from __FILE__, so the text handed to ForwardToInner stays the
    // same whatever path the header is included by.
    static constexpr const char16_t* kFrameFile = u"KPCustomFrame.h";

    // IKPFrame
    STDMETHOD(SuspendLayout)(BOOL bSuspend) override
    {
        // The member pointer tells ForwardToInner both the interface and the method to run. The
        // number is a fixed argument, not the line of this call: the IKPFrame forwards share 174,
        // while the size and message forwards pass other values.
        return ForwardToInner(m_spInner, &IKPFrame::SuspendLayout, kFrameFile, 174, bSuspend);
    }
    // No suspend count or dirty flag is kept here, so how bForce acts during a suspended layout is
    // decided by the inner control alone.
    STDMETHOD(UpdateLayout)(BOOL bForce) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::UpdateLayout, kFrameFile, 174, bForce);
    }
    STDMETHOD(EnsureLayout)() override
    {
        return ForwardToInner(m_spInner, &IKPFrame::EnsureLayout, kFrameFile, 174);
    }
    STDMETHOD(SetAutoWidth)(BOOL bAuto) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetAutoWidth, kFrameFile, 174, bAuto);
    }
    STDMETHOD(SetAutoHeight)(BOOL bAuto) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetAutoHeight, kFrameFile, 174, bAuto);
    }
    // Passed on without any DPI conversion in this method, unlike CalcSize, so cx and cy must
    // already be in the units the inner control expects. The position, limit, margin and padding
    // setters below work the same way.
    STDMETHOD(SetSize)(LONG cx, LONG cy) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetSize, kFrameFile, 174, cx, cy);
    }
    STDMETHOD(GetSize)(SIZE* pSize) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetSize, kFrameFile, 174, pSize);
    }
    STDMETHOD(SetPosition)(LONG x, LONG y) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetPosition, kFrameFile, 174, x, y);
    }
    STDMETHOD(GetPosition)(POINT* pPos) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetPosition, kFrameFile, 174, pPos);
    }
    STDMETHOD(SetMaxSize)(LONG cx, LONG cy) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetMaxSize, kFrameFile, 174, cx, cy);
    }
    STDMETHOD(GetMaxSize)(SIZE* pSize) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetMaxSize, kFrameFile, 174, pSize);
    }
    STDMETHOD(SetMinSize)(LONG cx, LONG cy) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetMinSize, kFrameFile, 174, cx, cy);
    }
    STDMETHOD(GetMinSize)(SIZE* pSize) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetMinSize, kFrameFile, 174, pSize);
    }
    STDMETHOD(SetMargin)(LONG left, LONG top, LONG right, LONG bottom) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetMargin, kFrameFile, 174, left, top, right, bottom);
    }
    STDMETHOD(GetMargin)(RECT* pMargin) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetMargin, kFrameFile, 174, pMargin);
    }
    STDMETHOD(SetPadding)(LONG left, LONG top, LONG right, LONG bottom) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetPadding, kFrameFile, 174, left, top, right, bottom);
    }
    STDMETHOD(GetPadding)(RECT* pPadding) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetPadding, kFrameFile, 174, pPadding);
    }
    STDMETHOD(SetAnchor)(BSTR bstrAnchor) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetAnchor, kFrameFile, 174, bstrAnchor);
    }
    // By COM convention the caller owns the returned string and frees it with SysFreeString; no
    // copy is cached here, so each call asks the inner control again.
    STDMETHOD(GetAnchor)(BSTR* pbstrAnchor) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetAnchor, kFrameFile, 174, pbstrAnchor);
    }
    STDMETHOD(GetLayoutRect)(RECT* pRect) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetLayoutRect, kFrameFile, 174, pRect);
    }
    STDMETHOD(GetRectInWindow)(RECT* pRect) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetRectInWindow, kFrameFile, 174, pRect);
    }
    // The scaled and unscaled rectangles are separate queries to the inner control. Neither is
    // computed from the other here, so a change to the scaling in CalcSize does not affect them.
    STDMETHOD(GetRectInWindowUnscaled)(RECT* pRect) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetRectInWindowUnscaled, kFrameFile, 174, pRect);
    }
    STDMETHOD(GetRectInHwndUnscaled)(RECT* pRect) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetRectInHwndUnscaled, kFrameFile, 174, pRect);
    }
    STDMETHOD(GetScreenRect)(RECT* pRect) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetScreenRect, kFrameFile, 174, pRect);
    }
    STDMETHOD(GetScreenRectUnscaled)(RECT* pRect) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetScreenRectUnscaled, kFrameFile, 174, pRect);
    }
    STDMETHOD(SetBounds)(const RECT* pRect) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetBounds, kFrameFile, 174, pRect);
    }
    STDMETHOD(SetHidden)(BOOL bHidden) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetHidden, kFrameFile, 174, bHidden);
    }
    STDMETHOD(GetHidden)(BOOL* pbHidden) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetHidden, kFrameFile, 174, pbHidden);
    }
    // Hidden, visible and actually visible are three independent questions to the inner control;
    // this class does not derive one from another, so do not replace one getter with the negation
    // of another.
    STDMETHOD(GetVisible)(BOOL* pbVisible) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetVisible, kFrameFile, 174, pbVisible);
    }
    STDMETHOD(GetActualVisible)(BOOL* pbVisible) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetActualVisible, kFrameFile, 174, pbVisible);
    }
    STDMETHOD(ShowWindow)(int nCmdShow) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::ShowWindow, kFrameFile, 174, nCmdShow);
    }
    STDMETHOD(OnBeforeHide)() override
    {
        return ForwardToInner(m_spInner, &IKPFrame::OnBeforeHide, kFrameFile, 174);
    }
    STDMETHOD(SetEnabled)(BOOL bEnabled) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetEnabled, kFrameFile, 174, bEnabled);
    }
    STDMETHOD(GetEnabled)(BOOL* pbEnabled) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetEnabled, kFrameFile, 174, pbEnabled);
    }
    STDMETHOD(SetBackground)(IKPElement* pResource) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetBackground, kFrameFile, 174, pResource);
    }
    // By COM convention the caller releases the returned element. This method takes no reference
    // of its own and remembers nothing about the background.
    STDMETHOD(GetBackground)(IKPElement** ppResource) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetBackground, kFrameFile, 174, ppResource);
    }
    STDMETHOD(SetCursor)(BSTR bstrCursor) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetCursor, kFrameFile, 174, bstrCursor);
    }
    STDMETHOD(SetCursorByName)(LPCWSTR pszCursor) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetCursorByName, kFrameFile, 174, pszCursor);
    }
    STDMETHOD(SetToolTip)(BSTR bstrTip) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetToolTip, kFrameFile, 174, bstrTip);
    }
    STDMETHOD(SetAlpha)(LONG nAlpha) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetAlpha, kFrameFile, 174, nAlpha);
    }
    STDMETHOD(Invalidate)(BOOL bErase) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::Invalidate, kFrameFile, 174, bErase);
    }
    STDMETHOD(Refresh)() override { return ForwardToInner(m_spInner, &IKPFrame::Refresh, kFrameFile, 174); }
    STDMETHOD(GetHwnd)(HWND* phWnd) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetHwnd, kFrameFile, 174, phWnd);
    }
    STDMETHOD(GetHostHwnd)(HWND* phWnd) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetHostHwnd, kFrameFile, 174, phWnd);
    }
    STDMETHOD(SetHostsNativeWindow)(BOOL bHosts) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetHostsNativeWindow, kFrameFile, 174, bHosts);
    }
    // Closing does not reset m_spInner here, so the wrapper still holds its inner control after
    // the call returns.
    STDMETHOD(Close)(LONG* pnResult) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::Close, kFrameFile, 174, pnResult);
    }
    // The child joins the inner control, not a list in this object. pChild is handed over as
    // given: if it is itself a custom frame, the wrapper's pointer is passed, not that of its
    // inner control.
    STDMETHOD(AddChild)(IKPFrame* pChild, LONG nIndex) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::AddChild, kFrameFile, 174, pChild, nIndex);
    }
    STDMETHOD(RemoveChild)(IKPFrame* pChild) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::RemoveChild, kFrameFile, 174, pChild);
    }
    STDMETHOD(GetChildCount)(LONG* pnCount) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetChildCount, kFrameFile, 174, pnCount);
    }
    // nIndex refers to the inner control's children, the same source GetChildCount reads, so the
    // two can be used together in a loop as long as no child is added or removed in between.
    STDMETHOD(GetChild)(LONG nIndex, IKPFrame** ppChild) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetChild, kFrameFile, 174, nIndex, ppChild);
    }
    // Declaring this overload would hide the GetParent inherited from TKPCustomElement; the
    // using-declaration at the top of the class keeps both callable.
    STDMETHOD(GetParent)(IKPFrame** ppParent) override
    {
        // GetParent is overloaded on the frame: name the frame's own.
        using FrameGetParent = HRESULT (STDMETHODCALLTYPE IKPFrame::*)(IKPFrame**);
        // The cast is required: a bare &IKPFrame::GetParent names a whole overload set, from which
        // the ForwardToInner template could not deduce a method type.
        return ForwardToInner(m_spInner, static_cast<FrameGetParent>(&IKPFrame::GetParent), kFrameFile, 174,
                              ppParent);
    }
    // The frame comes back exactly as the inner control reports it; it is not mapped to a wrapper
    // here, so do not assume it is this object.
    STDMETHOD(GetRootFrame)(IKPFrame** ppRoot) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetRootFrame, kFrameFile, 174, ppRoot);
    }
    STDMETHOD(GetPopupPart)(IKPPopupPart** ppPart) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::GetPopupPart, kFrameFile, 174, ppPart);
    }
    // This and the option setters that follow store nothing in the wrapper, so a derived class
    // that needs the value later must keep it itself.
    STDMETHOD(SetContainerOption)(BOOL bValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetContainerOption, kFrameFile, 174, bValue);
    }
    STDMETHOD(SetLayoutOption)(BOOL bValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetLayoutOption, kFrameFile, 174, bValue);
    }
    STDMETHOD(SetIntOption)(LONG nValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetIntOption, kFrameFile, 174, nValue);
    }
    STDMETHOD(SetIntOptionB)(LONG nValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetIntOptionB, kFrameFile, 174, nValue);
    }
    STDMETHOD(SetFrameOption)(BOOL bValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetFrameOption, kFrameFile, 174, bValue);
    }
    STDMETHOD(SetExtraOption)(BOOL bValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetExtraOption, kFrameFile, 174, bValue);
    }
    STDMETHOD(SetFrameFlag)(LONG nValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetFrameFlag, kFrameFile, 174, nValue);
    }
    STDMETHOD(SetOption94)(BOOL bValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetOption94, kFrameFile, 174, bValue);
    }
    STDMETHOD(SetOption143)(BOOL bValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetOption143, kFrameFile, 174, bValue);
    }
    STDMETHOD(SetOption151)(BOOL bValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetOption151, kFrameFile, 174, bValue);
    }
    STDMETHOD(SetOption182)(BOOL bValue) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetOption182, kFrameFile, 174, bValue);
    }
    STDMETHOD(SetOption245)(LONG a, LONG b) override
    {
        return ForwardToInner(m_spInner, &IKPFrame::SetOption245, kFrameFile, 174, a, b);
    }

    // IKPFrame::CalcSize and IKPCalcSizeSupporter::CalcSize: sizes in the units the
    // caller works in, whatever scale mode the size routine runs under.
    STDMETHOD(CalcSize)(LONG cx, LONG cy, SIZE* pSize) override
    {
        // In scale-ignore mode the caller's sizes are converted before the size routine sees them.
        // At a factor of 1.5, for example, a cx of 300 goes in as 200.
        if (Util::KP::DPI::IsScaleIgnore()) {
            // Exactly -1 is passed through unconverted, because scaling and rounding could turn it
            // into another number such as 0. Other negative values get no such exemption.
            if (cx != -1)
                cx = Util::KP::DPI::UnscaleLONG(cx);
            // Each axis is tested separately, so (300, -1) at a factor of 1.5 becomes (200, -1).
            if (cy != -1)
                cy = Util::KP::DPI::UnscaleLONG(cy);
        }
        HRESULT hr;
        {
            // The helper lives only for this block, so the size routine runs under the reset mode,
            // and the IsScaleIgnore test further down is made after the helper is gone and sees
            // the caller's mode. Widening the block would make that test choose the wrong units.
            CDPIScaleIgnoreResetHelper reset;
            hr = OnCalcSize(cx, cy, pSize);
        }
        // A null pSize skips the conversion, but only after OnCalcSize has already received it.
        if (pSize) {
            Util::KP::DPI::ScaleSIZE(pSize);
            // In scale-ignore mode the scaled size is the answer: a routine result of 200 by 40 at
            // 1.5 is reported as 300 by 60. Otherwise the scaling is undone and the caller gets
            // 200 by 40, apart from any rounding in the two steps.
            if (!Util::KP::DPI::IsScaleIgnore())
                Util::KP::DPI::UnscaleSIZE(pSize);
        }
        return hr;
    }

    // The control's own size routine; by default the inner control's.
    virtual HRESULT OnCalcSize(LONG cx, LONG cy, SIZE* pSize)
    {
        // An override is called from CalcSize with cx and cy already converted and the scale mode
        // reset, so it must not convert them again. It has to cope with -1 on either axis and with
        // a null pSize, and its result code reaches the caller unchanged.
        return ForwardToInner(m_spInner, &IKPCalcSizeSupporter::CalcSize, kFrameFile, 194, cx, cy, pSize);
    }

    // IKPMessageSupporter
    STDMETHOD(AddMessageListener)(IKPMessageListener* pListener) override
    {
        // Listeners register with the inner control and no list is kept here, so adding, removing,
        // testing and counting through this wrapper all work on that one set.
        return ForwardToInner(m_spInner, &IKPMessageSupporter::AddMessageListener, kFrameFile, 178,
                              pListener);
    }
    STDMETHOD(RemoveMessageListener)(IKPMessageListener* pListener) override
    {
        return ForwardToInner(m_spInner, &IKPMessageSupporter::RemoveMessageListener, kFrameFile, 180,
                              pListener);
    }
    STDMETHOD(HasMessageListener)(IKPMessageListener* pListener, BOOL* pbHas) override
    {
        // The answer is in *pbHas; the returned HRESULT only says whether the query itself worked,
        // so check both.
        return ForwardToInner(m_spInner, &IKPMessageSupporter::HasMessageListener, kFrameFile, 181, pListener,
                              pbHas);
    }
    STDMETHOD(GetMessageListenerCount)(LONG* pnCount) override
    {
        return ForwardToInner(m_spInner, &IKPMessageSupporter::GetMessageListenerCount, kFrameFile, 185,
                              pnCount);
    }
    STDMETHOD(RemoveAllMessageListeners)() override
    {
        // Clears the inner control's listeners, including ones that were registered on it directly
        // and not through this wrapper.
        return ForwardToInner(m_spInner, &IKPMessageSupporter::RemoveAllMessageListeners, kFrameFile, 189);
    }

    // IKPMessageHandler
    STDMETHOD(OnMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override
    {
        // Must come before the forward, so that the inner handler receives pArg after the scale
        // handling.
        Util::KP::DPI::HandleMessageScale(pArg);
        return ForwardToInner(m_spInner, &IKPMessageHandler::OnMessage, kFrameFile, 198, pElement, pArg,
                              pbHandled, plResult, pbContinue);
    }
    STDMETHOD(PreMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override
    {
        // Repeated here because PreMessage goes straight to the inner control and does not pass
        // through OnMessage.
        Util::KP::DPI::HandleMessageScale(pArg);
        return ForwardToInner(m_spInner, &IKPMessageHandler::PreMessage, kFrameFile, 199, pElement, pArg,
                              pbHandled, plResult, pbContinue);
    }
    STDMETHOD(GetHandlerFlags)(LONG* pnFlags) override
    {
        // A null pointer yields E_FAIL, not the usual E_POINTER, so callers should test with
        // FAILED and not for one particular code.
        if (!pnFlags)
            return E_FAIL;
        *pnFlags = 0;
        // The inner control is not asked: the flags are zero whatever it would report. A derived
        // class that needs other flags has to override this method.
        return S_OK;
    }
};
