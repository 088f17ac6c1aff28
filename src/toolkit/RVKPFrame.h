// CRVKPFrame: the thin owner of one KP frame element inside a window: either a
// frame found by name in a layout someone else owns (bound: only released when
// the wrapper dies) or the root of a code-built layout the wrapper created
// (removed from its tree when the wrapper dies). Sub-panels derive from it.
// Every operation is skipped without a frame. UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/NRComPtr.h"
#include "toolkit/UIElement.h"

#include <memory>

class CRVKPFrame
{
public:
    CRVKPFrame() = default;
    virtual ~CRVKPFrame();
    CRVKPFrame(const CRVKPFrame&) = delete;
    CRVKPFrame& operator=(const CRVKPFrame&) = delete;

    virtual BOOL BindByName(IKPElement* pParent, LPCWSTR pszName);
    // Releases the frame without destroying it.
    virtual void Detach();
    // Removes the frame from its tree and releases it.
    virtual void Destroy();

    BOOL CreateFromLayout(IKPElement* pParent, std::shared_ptr<nu_meta::kp::UIElement> layout);

    bool Show(int nCmdShow);
    bool IsVisible() const;
    void SetHidden(BOOL bHidden);
    BOOL GetHidden() const;
    void SetBackgroundColor(DWORD argb);

    HWND GetHWND() const;
    HRESULT GetRectInWindow(RECT* pRect) const;
    HRESULT GetScreenRect(RECT* pRect) const;
    SIZE GetSize() const;
    void SetSize(LONG cx, LONG cy);
    CComPtr<IKPFrame> GetParent() const;
    void AddChild(IKPFrame* pChild);
    void RemoveChild(IKPFrame* pChild);

    IKPFrame* GetFrame() const { return m_pFrame; }
    BOOL IsBound() const { return m_bBound; }

protected:
    ATL::CNRComPtr<IKPFrame> m_pFrame;
    BOOL m_bBound = FALSE;
};
