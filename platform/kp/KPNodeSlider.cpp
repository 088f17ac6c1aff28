// CKPNode: the slider kind (IKPSlider). Programmatic setters clamp into the range
// and raise nothing; a drag (SetSliderPosFromPoint) raises the position event.
#include "kp/KPNode.h"

#include "com/Bstr.h"

#include <algorithm>

namespace kp {

// Keeps a slider's position and value inside its range and turns a screen point into a position.
// The two numbers are separate: SetPos and SetValue each change one, while SetSliderPosFromPoint
// sets both to the same number. Each writer clamps against the current range, so min must never
// exceed max.
STDMETHODIMP CKPNode::SetRange(LONG nMin, LONG nMax)
{
    m_slider.min = nMin;
    // A reversed range collapses to its minimum: SetRange(50, 10) gives 50 to 50. std::clamp needs
    // ordered bounds, so this must come before the two clamps below.
    m_slider.max = std::max(nMin, nMax);
    m_slider.pos = std::clamp(m_slider.pos, m_slider.min, m_slider.max);
    m_slider.value = std::clamp(m_slider.value, m_slider.min, m_slider.max);
    return S_OK;
}

STDMETHODIMP CKPNode::GetRange(LONG* pnMin, LONG* pnMax)
{
    if (!pnMin || !pnMax)
        return E_POINTER;
    *pnMin = m_slider.min;
    *pnMax = m_slider.max;
    return S_OK;
}

STDMETHODIMP CKPNode::SetPos(LONG nPos)
{
    m_slider.pos = std::clamp(nPos, m_slider.min, m_slider.max);
    return S_OK;
}

STDMETHODIMP CKPNode::GetPos(LONG* pnPos)
{
    return OutValue(pnPos, m_slider.pos);
}

STDMETHODIMP CKPNode::SetValue(LONG nValue)
{
    m_slider.value = std::clamp(nValue, m_slider.min, m_slider.max);
    return S_OK;
}

STDMETHODIMP CKPNode::GetValue(LONG* pnValue)
{
    return OutValue(pnValue, m_slider.value);
}

STDMETHODIMP CKPNode::SetThumbImage(BSTR b)
{
    m_slider.images["thumb"] = FromBstr(b);
    return S_OK;
}

STDMETHODIMP CKPNode::SetTrackImage(BSTR b)
{
    m_slider.images["track"] = FromBstr(b);
    return S_OK;
}

STDMETHODIMP CKPNode::SetOption292(BOOL v)
{
    return SetOption("Option292", v);
}

STDMETHODIMP CKPNode::SetOption293(BOOL v)
{
    return SetOption("Option293", v);
}

void CKPNode::SetSliderPosFromPoint(LONG screenX, LONG screenY, bool raise)
{
    RECT r{};
    GetScreenRect(&r);
    LONG span = m_panel.orientation == 1 || (r.bottom - r.top) <= (r.right - r.left) ? r.right - r.left
                                                                                     : r.bottom - r.top;
    bool horizontal = (r.bottom - r.top) <= (r.right - r.left);
    // A vertical slider is measured from its bottom edge, so moving up raises the position.
    LONG offset = horizontal ? screenX - r.left : r.bottom - screenY;
    LONG range = m_slider.max - m_slider.min;
    // Adding half the span rounds to the nearest step: offset 33 of span 200 over a range of 100
    // gives (3300 + 100) / 200 = 17. The product is 64-bit so that it can't overflow a LONG, and
    // an empty span yields the minimum.
    LONG pos = span > 0 ? m_slider.min +
                              static_cast<LONG>((static_cast<long long>(offset) * range + span / 2) / span)
                        : m_slider.min;
    // A drag can leave the slider's rectangle, which puts the raw result outside the range.
    pos = std::clamp(pos, m_slider.min, m_slider.max);
    // Both must match, because SetPos alone may have moved pos away from value.
    if (pos == m_slider.pos && pos == m_slider.value)
        return;
    m_slider.pos = m_slider.value = pos;
    if (raise) {
        CComPtr<INRData> data = core::NewNRData();
        data->PutIntW(u"nPos", pos);
        FireWithData(KPEvent_PosChanged, data);
    }
}

} // namespace kp
