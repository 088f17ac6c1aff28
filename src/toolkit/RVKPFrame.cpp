/*
 * Holds one frame, obtained either by name or as the root of a layout it creates, and forwards
 * calls to it. m_bBound records which way it came, and the destructor reads it to decide whether
 * the frame must leave its tree. Detach empties the pointer, so a later Destroy, including the
 * destructor's, finds nothing to remove.
 */
#include "toolkit/RVKPFrame.h"

#include "core/NRAssert.h"
#include "toolkit/UtilKP.h"

namespace {
constexpr const char16_t* kSource = u"RVKPFrame.cpp";
}

CRVKPFrame::~CRVKPFrame()
{
    // The flag also starts as FALSE, so a wrapper that never got a frame comes here too; Destroy
    // then returns at once.
    if (!m_bBound)
        CRVKPFrame::Destroy();
}

BOOL CRVKPFrame::BindByName(IKPElement* pParent, LPCWSTR pszName)
{
    if (!pParent) {
        NRAssert(u"pParent", kSource, __LINE__);
        return FALSE;
    }
    CComPtr<IKPFrame> frame;
    Util::KP::FindFrame(pParent, pszName, &frame);
    if (!frame) {
        NRAssert(u"m_pFrame", kSource, __LINE__);
        return FALSE;
    }
    m_pFrame = frame.p;
    m_bBound = TRUE;
    return TRUE;
}

BOOL CRVKPFrame::CreateFromLayout(IKPElement* pParent, std::shared_ptr<nu_meta::kp::UIElement> layout)
{
    if (!layout)
        return FALSE;
    if (!pParent) {
        NRAssert(u"pParent", kSource, __LINE__);
        return FALSE;
    }
    layout->Create(pParent);
    // The layout hands out its root untyped, so the query checks that it really is a frame; if
    // not, the held frame and m_bBound stay unchanged.
    CComQIPtr<IKPFrame> root(static_cast<IUnknown*>(layout->GetRoot()));
    if (!root) {
        NRAssert(u"m_pFrame", kSource, __LINE__);
        return FALSE;
    }
    if (root.p != m_pFrame.p)
        m_pFrame = root.p;
    // Marks the frame as the wrapper's own, so destruction removes it from the tree.
    m_bBound = FALSE;
    return TRUE;
}

void CRVKPFrame::Detach()
{
    m_pFrame.Release();
}

void CRVKPFrame::Destroy()
{
    if (!m_pFrame)
        return;
    // Keeps the frame alive through Remove even if that call leads back here and empties m_pFrame.
    CComPtr<IKPFrame> frame = m_pFrame.p;
    frame->Remove();
    // Out of the tree before our reference goes; left empty so a later call returns at once.
    m_pFrame.Release();
}

bool CRVKPFrame::Show(int nCmdShow)
{
    return m_pFrame && SUCCEEDED(m_pFrame->ShowWindow(nCmdShow));
}

bool CRVKPFrame::IsVisible() const
{
    if (!m_pFrame)
        return false;
    // The starting values mean not visible, so a getter that stores nothing cannot make the result
    // true.
    BOOL bHidden = TRUE;
    BOOL bVisible = FALSE;
    m_pFrame->GetHidden(&bHidden);
    m_pFrame->GetVisible(&bVisible);
    return !bHidden && bVisible;
}

void CRVKPFrame::SetHidden(BOOL bHidden)
{
    if (m_pFrame)
        m_pFrame->SetHidden(bHidden);
}

BOOL CRVKPFrame::GetHidden() const
{
    // Without a frame the answer is FALSE, and IsVisible is false as well, so one is not the
    // opposite of the other.
    BOOL bHidden = FALSE;
    if (m_pFrame)
        m_pFrame->GetHidden(&bHidden);
    return bHidden;
}

void CRVKPFrame::SetBackgroundColor(DWORD argb)
{
    if (!m_pFrame)
        return;
    CComPtr<IKPColor> color;
    // If no color object can be created, the present background stays.
    if (!Util::KP::CreateColorObject(&color))
        return;
    color->SetColor(argb);
    color->SetShapeStyle(0);
    m_pFrame->SetBackground(color);
}

HWND CRVKPFrame::GetHWND() const
{
    HWND h = nullptr;
    if (m_pFrame)
        m_pFrame->GetHwnd(&h);
    return h;
}

HRESULT CRVKPFrame::GetRectInWindow(RECT* pRect) const
{
    return m_pFrame ? m_pFrame->GetRectInWindowUnscaled(pRect) : E_FAIL;
}

HRESULT CRVKPFrame::GetScreenRect(RECT* pRect) const
{
    return m_pFrame ? m_pFrame->GetScreenRect(pRect) : E_FAIL;
}

SIZE CRVKPFrame::GetSize() const
{
    // Zeroed first, so a missing frame reports 0 x 0.
    SIZE sz{};
    if (m_pFrame)
        m_pFrame->GetSize(&sz);
    return sz;
}

void CRVKPFrame::SetSize(LONG cx, LONG cy)
{
    if (m_pFrame)
        m_pFrame->SetSize(cx, cy);
}

CComPtr<IKPFrame> CRVKPFrame::GetParent() const
{
    CComPtr<IKPFrame> parent;
    if (m_pFrame)
        m_pFrame->GetParent(&parent);
    return parent;
}

void CRVKPFrame::AddChild(IKPFrame* pChild)
{
    if (m_pFrame)
        m_pFrame->AddChild(pChild, 0);
}

void CRVKPFrame::RemoveChild(IKPFrame* pChild)
{
    if (m_pFrame)
        m_pFrame->RemoveChild(pChild);
}
