// CKPNode: texts of buttons, statics, rich statics, edits, combo boxes and menu
// items. A text change re-lays out where the element sizes to its text.
#include "kp/KPNode.h"

namespace kp {

// Stores captions, text colours, fonts and rich text runs, and requests a layout where the size
// may depend on them. A rich static has two parts: the plain text set by SetText and the runs
// appended by AddText and AddLink. GetText joins them in that order, while Clear drops only the
// runs.
STDMETHODIMP CKPNode::SetText(BSTR bstrText, BOOL bRedraw)
{
    m_text.text = FromBstr(bstrText);
    if (m_geo.autoWidth || m_geo.autoHeight || !m_geo.hasWidth)
        RequestLayout();
    if (bRedraw)
        Invalidate(FALSE);
    return S_OK;
}

STDMETHODIMP CKPNode::SetText(BSTR bstrText)
{
    // Null empties only the plain text; the runs stay.
    if (m_kind == Kind::RichStatic && !bstrText) {
        m_text.text.clear();
        return S_OK;
    }
    return SetText(bstrText, FALSE);
}

STDMETHODIMP CKPNode::GetText(BSTR* pbstrText)
{
    if (m_kind == Kind::RichStatic) {
        std::u16string all = m_text.text;
        // Plain text "Hi " with runs "you" and "!" reads back as "Hi you!".
        for (auto& r : m_text.runs)
            all += r.text;
        return OutBstr(all, pbstrText);
    }
    return OutBstr(m_text.text, pbstrText);
}

STDMETHODIMP CKPNode::SetTextColor(DWORD argb)
{
    m_text.color = argb;
    // Look 0 and the plain colour are kept equal here and in SetLookTextColor, so either setter
    // updates both.
    m_text.lookColors[0] = argb;
    return S_OK;
}

STDMETHODIMP CKPNode::SetLookTextColor(LONG nLook, DWORD argb)
{
    m_text.lookColors[nLook] = argb;
    if (nLook == 0)
        m_text.color = argb;
    return S_OK;
}

STDMETHODIMP CKPNode::SetFont(IKPFont* pFont)
{
    m_text.font = pFont;
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetTextMaxWidth(LONG cx)
{
    m_text.maxWidth = cx;
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetTextOptionA(BOOL v)
{
    return SetOption("TextOptionA", v);
}

STDMETHODIMP CKPNode::SetTextOptionB(BOOL v)
{
    return SetOption("TextOptionB", v);
}

STDMETHODIMP CKPNode::SetTextOffset(LONG nOffset)
{
    return SetOption("TextOffset", nOffset);
}

STDMETHODIMP CKPNode::Clear()
{
    m_text.runs.clear();
    RequestLayout();
    return S_OK;
}

// Runs keep the order of the calls. The unnamed arguments are accepted but not stored.
STDMETHODIMP CKPNode::AddText(BSTR bstrText, DWORD argb, IKPFont*, BSTR, BSTR)
{
    m_text.runs.push_back(KPNodeText::Run{FromBstr(bstrText), {}, argb, false});
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::AddLink(BSTR bstrText, IKPFont*, DWORD argbNormal, DWORD, DWORD, BSTR bstrName, BSTR)
{
    // The name is kept apart from the shown text, and the last field marks the run as a link.
    m_text.runs.push_back(KPNodeText::Run{FromBstr(bstrText), FromBstr(bstrName), argbNormal, true});
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetOption290(BOOL v)
{
    return SetOption("Option290", v);
}

} // namespace kp
