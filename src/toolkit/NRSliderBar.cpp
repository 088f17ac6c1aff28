/*
 * Draws a progress bar with buffer, segments, dots and a thumb, and turns pointer input into
 * progress values and events. Drawing and hit testing share one geometry: the width of the normal
 * thumb texture is taken off the bar, half at each end, so values and pixels convert both ways.
 * OnMessage feeds the mouse and gesture handlers, which update progress, thumb rectangle and thumb
 * state in that order before redrawing and firing. m_bDragging lets moves change the progress,
 * while m_bPressed records that a drag end is still owed. Textures and the total must be set
 * before positions mean anything.
 */
#include "toolkit/NRSliderBar.h"

#include "BusinessServices/BusinessServices.h"
#include "com/OutValue.h"
#include "win/WindowManager.h"

#include <algorithm>
#include <cmath>

namespace sliderbar {
const CLSID& CLSID_NRSliderBar()
{
    static const CLSID id = com::MakeGuid("{E1E1BAE8-1B71-4500-91CD-8BD0E62C7277}");
    return id;
}
} // namespace sliderbar

namespace {

// The order must match the targets array in _ReadTextures, which pairs the two by index.
constexpr const char16_t* kTextureKeys[] = {u"SliderBar_BG_Texture",
                                            u"SliderBar_Progress_Texture",
                                            u"SliderBar_BufferProgress_Texture",
                                            u"SliderBar_Thumb_Normal_Texture",
                                            u"SliderBar_Thumb_Over_Texture",
                                            u"SliderBar_Thumb_Down_Texture",
                                            u"SliderBar_Thumb_Disabled_Texture"};

// Right and bottom edges are outside: a rectangle from 0 to 10 contains x = 9 but not x = 10. An
// empty rectangle therefore contains no point.
bool PtIn(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

bool IsEmptyRect(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

} // namespace

void SliderTexture::SetPath(BSTR bstrPath)
{
    if (!m_spImage)
        Util::KP::CreateObject(kp::kind::Image(), IidOf<IKPImage>(), reinterpret_cast<void**>(&m_spImage));
    // The size is cleared before loading, so a failed measurement leaves 0 by 0 instead of the
    // size of the previous picture.
    m_cx = m_cy = 0;
    if (!m_spImage)
        return;
    m_spImage->SetPath(bstrPath);
    CComQIPtr<IKPCalcSizeSupporter> spSize(static_cast<IUnknown*>(m_spImage.p));
    SIZE size;
    if (spSize && SUCCEEDED(spSize->CalcSize(-1, -1, &size))) {
        m_cx = size.cx;
        m_cy = size.cy;
    }
}

void SliderTexture::Draw(IKPCanvas* pCanvas, const RECT& rc, BOOL bGray) const
{
    if (!m_spImage)
        return;
    // The image object is kept between draws, so the gray flag is set each time rather than left
    // over from the last draw.
    m_spImage->SetGray(bGray);
    m_spImage->Draw(pCanvas, &rc);
}

CNRSliderBar::CNRSliderBar()
{
    Util::KP::CreateObject(kp::kind::Color(), IidOf<IKPColor>(),
                           reinterpret_cast<void**>(&m_dots.spNormalColor));
    Util::KP::CreateObject(kp::kind::Color(), IidOf<IKPColor>(),
                           reinterpret_cast<void**>(&m_dots.spHoverColor));
    _SetupColor(m_dots.spNormalColor, m_dots.nNormalSize);
    _SetupColor(m_dots.spHoverColor, m_dots.nHoverSize);
}

CNRSliderBar::~CNRSliderBar() = default;

// ---- IKPElement / IKPFrame ----

STDMETHODIMP CNRSliderBar::SetParent(IKPElement* pParent, INRData* pLayoutParams)
{
    TKPCustomControl::SetParent(pParent, pLayoutParams);
    if (!pLayoutParams)
        return E_FAIL;
    SetFrameOption(1);
    _ReadTextures(pLayoutParams);
    m_texSegment.SetPath(CComBSTR(u"platformres:progress_slider\\bg_star.png"));
    m_texOppositeSegment.SetPath(CComBSTR(u"platformres:progress_slider\\bg_none.png"));
    // The toggle is read once per SetParent, not for each drag, so a change reaches the bar only
    // at the next call.
    m_bGesture = business::GetToggle(u"pc_sliderbar_gesturepan_action", true);
    return S_OK;
}

STDMETHODIMP CNRSliderBar::Destroy()
{
    return TKPCustomControl::Destroy();
}

STDMETHODIMP CNRSliderBar::SetMetadata(INRData* pMetadata)
{
    if (!pMetadata)
        return S_FALSE;
    CComBSTR bstrName;
    // The name matters for more than lookup, since _OnPaint draws nothing while it is empty.
    if (pMetadata->GetStringW(u"name", &bstrName) == S_OK && bstrName.m_str)
        SetName(bstrName);
    struct
    {
        const char16_t* key;
        HRESULT (CNRSliderBar::*setter)(int);
    } const ints[] = {{u"progress", &CNRSliderBar::SetProgress},
                      {u"bufferProgress", &CNRSliderBar::SetBufferProgress},
                      {u"totalProgress", &CNRSliderBar::SetTotalProgress}};
    // A missing key leaves its value as it was. Progress may be applied before the total because
    // it is stored unclamped, and SetTotalProgress recomputes the thumb afterwards.
    for (const auto& e : ints) {
        LONGLONG v = 0;
        // The cast keeps the low 32 bits, so 4294967301 arrives as 5.
        if (SUCCEEDED(pMetadata->GetIntW(e.key, &v)))
            (this->*e.setter)(int(int32_t(v)));
    }
    LONGLONG v = 0;
    if (SUCCEEDED(pMetadata->GetIntW(u"bufferBoundary", &v)))
        SetBufferBoundary(BOOL(int32_t(v)));
    return S_OK;
}

STDMETHODIMP CNRSliderBar::SetEnabled(BOOL bEnabled)
{
    m_bEnabled = bEnabled != 0;
    return S_OK;
}

STDMETHODIMP CNRSliderBar::GetEnabled(BOOL* pbEnabled)
{
    return com::OutValue(pbEnabled, m_bEnabled ? TRUE : FALSE);
}

// ---- INRSliderBar ----

STDMETHODIMP CNRSliderBar::GetProgress(int* pn)
{
    return com::OutValue(pn, m_nProgress);
}

STDMETHODIMP CNRSliderBar::SetProgress(int n)
{
    if (n == m_nProgress)
        return S_OK;
    m_nProgress = n;
    // During a drag the value is stored but the thumb stays under the pointer, and the next move
    // overwrites the value with the one at the cursor.
    if (!m_bDragging) {
        _UpdateThumbRect();
        _Redraw();
    }
    return S_OK;
}

STDMETHODIMP CNRSliderBar::GetBufferProgress(int* pn)
{
    return com::OutValue(pn, m_nBufferProgress);
}

STDMETHODIMP CNRSliderBar::SetBufferProgress(int n)
{
    m_nBufferProgress = n;
    _Redraw();
    return S_OK;
}

STDMETHODIMP CNRSliderBar::GetTotalProgress(int* pn)
{
    return com::OutValue(pn, m_nTotalProgress);
}

STDMETHODIMP CNRSliderBar::SetTotalProgress(int n)
{
    m_nTotalProgress = n;
    // Thumb and dot positions are both fractions of the total, so they are recomputed before the
    // repaint.
    _UpdateThumbRect();
    _LayoutDots();
    _Redraw();
    return S_OK;
}

STDMETHODIMP CNRSliderBar::GetBufferBoundary(BOOL* pb)
{
    return com::OutValue(pb, m_bBufferBoundary ? 1 : 0);
}

STDMETHODIMP CNRSliderBar::SetBufferBoundary(BOOL b)
{
    // The limit is applied in _ValueAt, so it takes effect from the next pointer position and does
    // not pull back the present progress.
    m_bBufferBoundary = b != 0;
    return S_OK;
}

STDMETHODIMP CNRSliderBar::Placeholder(LONG)
{
    return S_OK;
}

STDMETHODIMP CNRSliderBar::SetTextures(INRData* pTextures)
{
    _ReadTextures(pTextures);
    _Redraw();
    return S_OK;
}

STDMETHODIMP CNRSliderBar::GetShowSegments(BOOL* pb)
{
    return com::OutValue(pb, m_bShowSegments ? 1 : 0);
}

STDMETHODIMP CNRSliderBar::SetShowSegments(BOOL b)
{
    m_bShowSegments = b != 0;
    // The gaps are built from the segments and total as they stand now. Add the segments and set
    // the total before calling this.
    _RebuildComplement();
    _Redraw();
    return S_OK;
}

STDMETHODIMP CNRSliderBar::SetMargins(LONG left, LONG top, LONG right, LONG bottom)
{
    m_nLeftMargin = left;
    m_nTopMargin = top;
    m_nRightMargin = right;
    m_nBottomMargin = bottom;
    _Redraw();
    return S_OK;
}

STDMETHODIMP CNRSliderBar::AddSegment(int* pnFrom, int* pnTo)
{
    if (!pnFrom || !pnTo)
        return E_POINTER;
    // The upper limit is written back to the caller. With a total of 100, a request for 120 to 150
    // becomes 99 to 100 in the caller's variables too, whereas negative values are raised to 0
    // only in the local copies.
    if (*pnFrom >= m_nTotalProgress)
        *pnFrom = m_nTotalProgress - 1;
    if (*pnTo >= m_nTotalProgress)
        *pnTo = m_nTotalProgress;
    int from = std::max(0, *pnFrom), to = std::max(0, *pnTo);
    // An empty range is widened to one unit, so 50 to 50 becomes 50 to 51. A reversed one is
    // swapped, so 80 to 30 becomes 30 to 80.
    if (from == to)
        to = from + 1;
    if (from > to)
        std::swap(from, to);
    // A range that merely touches is dropped as well: after 10 to 20, adding 20 to 30 changes
    // nothing and still returns S_OK. The stored ranges thus stay apart, which _RebuildComplement
    // relies on.
    for (const auto& [a, b] : m_vecSegments)
        if (b >= from && to >= a)
            return S_OK; // overlaps or touches an existing range
    m_vecSegments.emplace_back(from, to);
    return S_OK;
}

STDMETHODIMP CNRSliderBar::ClearSegments()
{
    m_vecSegments.clear();
    m_vecComplement.clear();
    return S_OK;
}

STDMETHODIMP CNRSliderBar::IsCursorOver()
{
    POINT pt;
    ::GetCursorPos(&pt);
    Util::KP::DPI::UnscalePOINT(&pt);
    RECT rc;
    GetScreenRectUnscaled(&rc);
    // The hit area reaches one unit beyond the bar above and below: a top margin of 5 moves the
    // edge down by only 4.
    rc.top += m_nTopMargin - 1;
    rc.bottom -= m_nBottomMargin - 1;
    // The answer is the value 1 or 0. As an HRESULT both count as success, so callers must compare
    // the number and not use SUCCEEDED.
    return PtIn(rc, pt) ? 1 : 0;
}

STDMETHODIMP CNRSliderBar::AddDotButton(int* pnPosition)
{
    auto dot = std::make_shared<tagDotBtnsInfo::tagDotBtn>();
    // A null or negative position becomes 0. The upper end is not limited to the total.
    dot->nPosition = std::max(0, pnPosition ? *pnPosition : 0);
    m_dots.vecDots.push_back(dot);
    _LayoutDots();
    _Redraw();
    return S_OK;
}

STDMETHODIMP CNRSliderBar::ClearDotButtons()
{
    m_dots.vecDots.clear();
    m_dots.nNormalSize = 1;
    m_dots.nHoverSize = 12;
    // Only the hover colour is set up again here; _LayoutDots recomputes the normal size and its
    // colour when dots are next laid out.
    _SetupColor(m_dots.spHoverColor, m_dots.nHoverSize);
    _Redraw();
    return S_OK;
}

STDMETHODIMP CNRSliderBar::IsDotButtonHovered()
{
    return _FirstHoveredDot() >= 0 ? 1 : 0;
}

STDMETHODIMP CNRSliderBar::RefreshDotHover()
{
    POINT pt;
    ::GetCursorPos(&pt);
    RECT rc;
    GetScreenRect(&rc);
    // The offset is taken in device pixels and unscaled afterwards, to match the dot rectangles:
    // at a scale of 1.5, 30 pixels from the left edge become 20.
    pt.x -= rc.left;
    pt.y -= rc.top;
    Util::KP::DPI::UnscalePOINT(&pt);
    // This updates the hover flags without firing the enter or leave events that a mouse move
    // would send.
    _DotHoverTest(pt);
    _Redraw();
    return S_OK;
}

// ---- messages ----

STDMETHODIMP CNRSliderBar::OnMessage(IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled,
                                     LRESULT* plResult, BOOL* pbContinue)
{
    if (!pArg || !_IsOwnElement(pElement))
        return TKPCustomControl::OnMessage(pElement, pArg, pbHandled, plResult, pbContinue);
    POINT ptScreen{kp::msg::ScreenX(pArg), kp::msg::ScreenY(pArg)};
    switch (kp::msg::Id(pArg)) {
    case KPMsg_MouseMove:
        if (m_bEnabled) {
            POINT pt = _ClientPoint(ptScreen, false);
            // Moves over the strip above the bar are ignored, even during a drag. The bottom
            // margin is not tested.
            if (pt.y >= m_nTopMargin)
                return _OnMouseMove(pArg, false, pt);
        }
        return S_OK;
    case KPMsg_MouseEnter:
        if (m_bEnabled)
            _Fire(sliderbar::kEventMouseEnter, nullptr);
        return S_OK;
    case KPMsg_MouseLeave:
        // Leaving is handled while disabled too, so that a drag in progress is still dropped.
        return _OnMouseLeave(pArg);
    case KPMsg_MouseWheel:
        if (m_bEnabled) {
            CComPtr<INRData> spData = core::NewNRData();
            spData->PutIntW(u"SliderBar_MouseWheel_ZDelta", kp::msg::WheelDelta(pArg));
            _Fire(sliderbar::kEventMouseWheel, spData);
        }
        return S_OK;
    case KPMsg_LButtonDown:
        return m_bEnabled ? _OnButtonDown(_ClientPoint(ptScreen, true)) : S_OK;
    case KPMsg_LButtonUp:
        return m_bEnabled ? _OnButtonUp(_ClientPoint(ptScreen, false)) : S_OK;
    case KPMsg_Paint:
        return _OnPaint(static_cast<IKPCanvas*>(kp::msg::CanvasPointer(pArg)));
    case KPMsg_SizeChanged:
        _UpdateThumbRect();
        _LayoutDots();
        return S_OK;
    case KPMsg_Drag:
        if (m_bGesture && m_bEnabled)
            return _OnGesture(pArg);
        return S_OK;
    default:
        return TKPCustomControl::OnMessage(pElement, pArg, pbHandled, plResult, pbContinue);
    }
}

HRESULT CNRSliderBar::_OnMouseMove(const tagBaseArg*, bool bFromGesture, POINT pt)
{
    if (!bFromGesture) {
        // The hovered index has to be read before the test, which overwrites the flags it is
        // derived from.
        int nBefore = _FirstHoveredDot();
        _DotHoverTest(pt);
        int nNow = _FirstHoveredDot();
        if (nBefore >= 0) {
            if (nNow != nBefore) {
                _Fire(sliderbar::kEventDotLeave, _DotBag(nBefore));
                _Redraw();
            }
            // While a dot was already hovered the move belongs to the dots: there is no seek
            // preview and the progress stays put.
            return S_OK;
        }
        if (nNow >= 0) {
            _Fire(sliderbar::kEventDotEnter, _DotBag(nNow));
            _Redraw();
            return S_OK;
        }
    }
    bool bChanged = false;
    // The seek value follows the pointer on each move that gets this far, without the buffer
    // limit; the progress follows only while dragging and respects it.
    m_nSeekProgress = _ValueAt(pt.x, false, &bChanged);
    if (m_bDragging) {
        m_nProgress = _ValueAt(pt.x, true, &bChanged);
        _UpdateThumbRect();
    }
    // The state is tested against m_rcThumb, so it must come after the rectangle has been moved.
    m_nThumbState = _ThumbStateAt(pt);
    _Redraw();
    // One bag, filled before either event fires, serves both, so both listeners see the same
    // values.
    CComPtr<INRData> spBag = _ProgressBag();
    // Mouse messages that stem from touch or pen send no preview; for those inputs it comes
    // through the gesture path.
    if (bFromGesture || !_IsTouchOrPen())
        _Fire(sliderbar::kEventSeekPreview, spBag);
    if (m_bDragging)
        _Fire(sliderbar::kEventProgressChanged, spBag);
    return S_OK;
}

HRESULT CNRSliderBar::_OnMouseLeave(tagBaseArg* pArg)
{
    m_bDragging = false;
    if (!m_bEnabled)
        return S_OK;
    m_nSeekProgress = 0;
    _Fire(sliderbar::kEventSeekPreview, nullptr);
    _Fire(sliderbar::kEventMouseLeave, nullptr);
    m_nThumbState = 0;
    _Redraw();
    // A press that is still open is finished here as if the button had been released, because the
    // release may happen outside the element.
    if (m_bPressed)
        _OnButtonUp(_ClientPoint({kp::msg::ScreenX(pArg), kp::msg::ScreenY(pArg)}, false));
    return S_OK;
}

HRESULT CNRSliderBar::_OnButtonDown(POINT pt)
{
    _DotHoverTest(pt);
    // A press on a dot starts no drag; the click is reported when the button goes up.
    if (_FirstHoveredDot() >= 0)
        return S_OK;
    m_bDragging = true;
    bool bChanged = false;
    // The progress jumps to the pressed position at once, without waiting for a move.
    m_nProgress = _ValueAt(pt.x, true, &bChanged);
    _UpdateThumbRect();
    m_nThumbState = _ThumbStateAt(pt);
    _Redraw();
    _Fire(sliderbar::kEventDragBegin, nullptr);
    _Fire(sliderbar::kEventProgressChanged, _ProgressBag());
    m_bPressed = true;
    return S_OK;
}

HRESULT CNRSliderBar::_OnButtonUp(POINT pt)
{
    _DotHoverTest(pt);
    int nDot = _FirstHoveredDot();
    if (nDot >= 0) {
        _Fire(sliderbar::kEventDotClick, _DotBag(nDot));
        m_nThumbState = _ThumbStateAt(pt);
        _Redraw();
        return S_OK;
    }
    // A release without a preceding press fires nothing. The flags are cleared before the event,
    // so a listener that queries the bar finds the drag over.
    if (m_bPressed) {
        m_bPressed = false;
        m_bDragging = false;
        m_nThumbState = _ThumbStateAt(pt);
        _Redraw();
        _Fire(sliderbar::kEventDragEnd, nullptr);
        if (_IsTouchOrPen())
            ::SetCursorPos(-1, -1);
    }
    return S_OK;
}

HRESULT CNRSliderBar::_OnGesture(tagBaseArg* pArg)
{
    POINT pt{kp::msg::DragScreenX(pArg), kp::msg::DragScreenY(pArg)};
    // SetCursorPos and the client conversion work in device pixels, while the bar's own geometry
    // is unscaled, so the point is scaled first and unscaled after the conversion.
    Util::KP::DPI::ScalePOINT(&pt);
    ::SetCursorPos(pt.x, pt.y);
    Util::KP::ScreenPoint2ClientPoint(static_cast<IKPFrame*>(this), &pt);
    Util::KP::DPI::UnscalePOINT(&pt);
    LONG nFlags = kp::msg::GestureFlags(pArg);
    // The branches are tried in order and the first match wins: flags of 3 count as a begin, and
    // flags of 6 as a move.
    if (nFlags & 1) {
        m_bDragging = true;
        bool bChanged = false;
        m_nProgress = _ValueAt(pt.x, true, &bChanged);
        _UpdateThumbRect();
        m_nThumbState = _ThumbStateAt(pt);
        _Redraw();
        m_bPressed = true;
        _Fire(sliderbar::kEventDragBegin, nullptr);
        _Fire(sliderbar::kEventProgressChanged, _ProgressBag());
    } else if ((nFlags & 2) || nFlags == 0) {
        _OnMouseMove(pArg, true, pt);
    } else if (nFlags & 4) {
        if (m_bPressed) {
            m_bPressed = false;
            m_bDragging = false;
            m_nThumbState = _ThumbStateAt(pt);
            _Redraw();
            _Fire(sliderbar::kEventDragEnd, nullptr);
            ::SetCursorPos(-1, -1);
        }
    }
    // Near the ends of the bar a gesture counts as finished.
    POINT ptCursor;
    ::GetCursorPos(&ptCursor);
    Util::KP::DPI::UnscalePOINT(&ptCursor);
    RECT rc;
    GetScreenRectUnscaled(&rc);
    // For a bar from 100 to 900 this matches a cursor x of 101 to 150 or 700 to 899. The drag
    // flags are left alone, so listeners can receive this event more than once in a single drag.
    if ((rc.left < ptCursor.x && ptCursor.x <= rc.left + 50) ||
        (rc.right - 200 <= ptCursor.x && ptCursor.x < rc.right))
        _Fire(sliderbar::kEventDragEnd, nullptr);
    return S_OK;
}

HRESULT CNRSliderBar::_OnPaint(IKPCanvas* pCanvas)
{
    SIZE size = _Size();
    RECT rcElement{0, 0, size.cx, size.cy};
    CComBSTR bstrName;
    GetName(&bstrName);
    if (!pCanvas || IsEmptyRect(rcElement) || bstrName.IsEmpty())
        return S_OK;
    // The first paint computes the thumb rectangle itself, in case nothing has done so since the
    // textures were loaded.
    if (!m_bPaintedOnce) {
        m_bPaintedOnce = true;
        _UpdateThumbRect();
    }
    const LONG tw = m_texThumbNormal.m_cx;
    // With a width of 210 and a thumb 10 wide, L is 5 and span is 200, so the bar runs from 5 to
    // 205 and the thumb's centre can reach both ends.
    const LONG L = tw / 2, span = size.cx - tw, top = m_nTopMargin, B = size.cy - m_nBottomMargin;
    auto bar = [&](const SliderTexture& tex, LONG x0, LONG x1) {
        if (tex.HasImage())
            tex.Draw(pCanvas, RECT{x0, top, x1, B}, FALSE);
    };
    bar(m_texBackground, L, L + span);
    // The ranges divide by the total, so they are drawn only when it is positive. Later layers
    // cover earlier ones: segments lie under the buffer and progress, and the gaps between
    // segments are painted over both.
    if (m_nTotalProgress > 0) {
        auto ranges = [&](const SliderTexture& tex, const std::vector<std::pair<int, int>>& list) {
            for (const auto& [a, b] : list) {
                LONG x = _XOf(a, span, L);
                // The product is formed in 64 bits because a length of 7,200,000 times a span of
                // 1,000 does not fit in 32.
                bar(tex, x, x + LONG(int64_t(b - a) * span / m_nTotalProgress));
            }
        };
        if (m_bShowSegments)
            ranges(m_texSegment, m_vecSegments);
        if (m_nBufferProgress > 0)
            bar(m_texBufferProgress, L, _XOf(m_nBufferProgress, span, L));
        if (m_nProgress > 0)
            bar(m_texProgress, L, _XOf(m_nProgress, span, L));
        if (m_bShowSegments)
            ranges(m_texOppositeSegment, m_vecComplement);
    }
    for (const auto& dot : m_dots.vecDots) {
        IKPColor* pColor = dot->nHovered ? m_dots.spHoverColor.p : m_dots.spNormalColor.p;
        if (pColor)
            pColor->Draw(pCanvas, &dot->rc);
    }
    // The thumb is drawn last, above the dots. A disabled bar without a disabled texture shows no
    // thumb.
    if (m_bEnabled) {
        const SliderTexture& tex =
            m_nThumbState == 2 ? m_texThumbDown : (m_nThumbState == 1 ? m_texThumbOver : m_texThumbNormal);
        if (tex.HasImage())
            tex.Draw(pCanvas, m_rcThumb, FALSE);
    } else if (m_texThumbDisabled.HasImage()) {
        m_texThumbDisabled.Draw(pCanvas, m_rcThumb, TRUE);
    }
    return S_OK;
}

// ---- helpers ----

bool CNRSliderBar::_IsOwnElement(IKPElement* pElement)
{
    if (!pElement)
        return false;
    CComPtr<IKPElement> spOuter;
    GetOuter(&spOuter);
    CComPtr<IUnknown> spSelf;
    _InternalQueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&spSelf));
    CComPtr<IKPElement> spElement(pElement);
    return spElement.IsEqualObject(spOuter ? static_cast<IUnknown*>(spOuter.p) : spSelf.p) ||
           spElement.IsEqualObject(m_spInner);
}

SIZE CNRSliderBar::_Size()
{
    SIZE size;
    GetSize(&size);
    return size;
}

POINT CNRSliderBar::_ClientPoint(POINT pt, bool bAlwaysScale)
{
    // The scaled path goes to device pixels for the client conversion and back again. With
    // bAlwaysScale the scale-ignore setting has no say.
    bool bScale = bAlwaysScale || !Util::KP::DPI::IsScaleIgnore();
    if (bScale)
        Util::KP::DPI::ScalePOINT(&pt);
    Util::KP::ScreenPoint2ClientPoint(static_cast<IKPFrame*>(this), &pt);
    if (bScale)
        Util::KP::DPI::UnscalePOINT(&pt);
    return pt;
}

LONG CNRSliderBar::_XOf(int nValue, LONG nSpan, LONG nLeft) const
{
    if (m_nTotalProgress <= 0)
        return nLeft;
    // This is the inverse of _ValueAt: with a total of 1000, a span of 200 and a left inset of 5,
    // the value 250 lands at 55. Values above the total run past the bar's end.
    return nLeft + LONG(int64_t(nValue) * nSpan / m_nTotalProgress);
}

int CNRSliderBar::_ValueAt(LONG x, bool bForProgress, bool* pbChanged)
{
    SIZE size = _Size();
    const LONG tw = m_texThumbNormal.m_cx;
    int nCurrent = bForProgress ? m_nProgress : m_nSeekProgress;
    // On this path *pbChanged is left unwritten, so callers initialise it. The test also keeps the
    // span below from being zero.
    if (size.cx <= tw)
        return nCurrent; // too narrow to take positions from the cursor
    const LONG span = size.cx - tw;
    int64_t v = int64_t(x - tw / 2) * m_nTotalProgress / span;
    // Raising the upper bound to at least 0 keeps the clamp's limits in order when the total is
    // negative.
    v = std::clamp<int64_t>(v, 0, std::max(0, m_nTotalProgress));
    if (bForProgress && m_bBufferBoundary)
        v = std::min<int64_t>(v, m_nBufferProgress);
    *pbChanged = int(v) != nCurrent;
    return int(v);
}

void CNRSliderBar::_UpdateThumbRect()
{
    SIZE size = _Size();
    const LONG tw = m_texThumbNormal.m_cx, th = m_texThumbNormal.m_cy;
    // An empty rectangle can never be hit, so a bar narrower than its thumb reports state 0.
    if (size.cx < tw) {
        m_rcThumb = RECT{};
        return;
    }
    double ratio = m_nTotalProgress > 0 ? double(m_nProgress) / m_nTotalProgress : 0.0;
    // With a width of 210, a thumb 10 wide and a progress of 250 out of 1000, the centre is 50 + 5
    // = 55 and the rectangle runs from 50 to 60.
    LONG cx = LONG(std::trunc(double(size.cx - tw) * ratio)) + tw / 2;
    LONG left = cx - tw / 2, top = size.cy / 2 - th / 2;
    m_rcThumb = RECT{left, top, left + tw, top + th};
}

int CNRSliderBar::_ThumbStateAt(POINT pt) const
{
    // Both the rectangle and m_bDragging feed the result, so callers update them first: 2 is
    // dragged, 1 hovered and 0 elsewhere.
    if (PtIn(m_rcThumb, pt))
        return m_bDragging ? 2 : 1;
    return 0;
}

void CNRSliderBar::_SetupColor(IKPColor* pColor, LONG nSize)
{
    if (!pColor)
        return;
    pColor->SetShapeWidth(nSize);
    pColor->SetShapeHeight(nSize);
    pColor->SetColor(0xFFFFFFFF);
    pColor->SetShapeStyle(0);
}

void CNRSliderBar::_LayoutDots()
{
    SIZE size = _Size();
    // Leaving early keeps the old rectangles. Dots added before the total is known are laid out
    // once SetTotalProgress or a size change comes through here.
    if (m_dots.vecDots.empty() || m_nTotalProgress <= 0 || size.cx < size.cy)
        return;
    const LONG tw = m_texThumbNormal.m_cx, L = tw / 2, span = size.cx - tw;
    // N is the height left between the margins and doubles as the diameter of a normal dot.
    const LONG N = size.cy - m_nTopMargin - m_nBottomMargin, hover = m_dots.nHoverSize;
    m_dots.nNormalSize = N;
    _SetupColor(m_dots.spNormalColor, N);
    for (const auto& dot : m_dots.vecDots) {
        // The offsets keep the centre still while a dot grows. With N at 4, a hover size of 12 and
        // a top margin of 8, a normal dot spans 8 to 12 and a hovered one 4 to 16, both centred on
        // 10; horizontally both centres lie 1 right of the dot's position.
        LONG d = dot->nHovered ? hover : N;
        LONG dy = dot->nHovered ? (hover - N) / 2 : 0;
        LONG dx = dot->nHovered ? (hover - N) / 4 : 0;
        LONG left = LONG(int64_t(dot->nPosition) * span / m_nTotalProgress) + L - d / 4 - dx;
        LONG top = m_nTopMargin - dy;
        dot->rc = RECT{left, top, left + d, top + d};
    }
}

void CNRSliderBar::_DotHoverTest(POINT pt)
{
    bool bChanged = false;
    for (const auto& dot : m_dots.vecDots) {
        int nHovered = 0;
        // Dots react only when the last known thumb state is 0. Otherwise the thumb has priority
        // and every dot is set to not hovered.
        if (m_nThumbState == 0) {
            RECT upper = dot->rc;
            upper.bottom -= (upper.bottom - upper.top) / 2;
            double r = (dot->nHovered ? m_dots.nHoverSize : m_dots.nNormalSize) / 2.0;
            double ddx = dot->rc.left + r - pt.x, ddy = dot->rc.top + r - pt.y;
            // A dot is hit in the upper half of its rectangle or within one unit of its circle. A
            // normal size of 4 reaches 3 from the centre and a hovered size of 12 reaches 7, so a
            // dot once hovered is harder to leave and does not flicker at its edge.
            nHovered = (PtIn(upper, pt) || ddx * ddx + ddy * ddy - (r + 1) * (r + 1) <= 1e-6) ? 1 : 0;
        }
        if (nHovered != dot->nHovered) {
            dot->nHovered = nHovered;
            bChanged = true;
        }
    }
    // Sizes depend on the hover flag, so the rectangles are rebuilt only after a flag has changed.
    if (bChanged)
        _LayoutDots();
}

int CNRSliderBar::_FirstHoveredDot() const
{
    // Where hovered dots overlap, the one added first wins.
    for (size_t i = 0; i < m_dots.vecDots.size(); ++i)
        if (m_dots.vecDots[i]->nHovered)
            return int(i);
    return -1;
}

void CNRSliderBar::_RebuildComplement()
{
    m_vecComplement.clear();
    // A copy is sorted, leaving the segments in the order they were added.
    std::vector<std::pair<int, int>> sorted = m_vecSegments;
    std::sort(sorted.begin(), sorted.end());
    int c = 0;
    // Here c is the end of the last range seen. With a total of 100 and ranges 10 to 20 and 50 to
    // 60, the gaps are 0 to 10, 20 to 50 and 60 to 100. With no ranges the whole bar is one gap.
    for (const auto& [a, b] : sorted) {
        if (c < a)
            m_vecComplement.emplace_back(c, a);
        c = b;
    }
    if (c < m_nTotalProgress)
        m_vecComplement.emplace_back(c, m_nTotalProgress);
}

CComPtr<INRData> CNRSliderBar::_ProgressBag() const
{
    CComPtr<INRData> spData = core::NewNRData();
    spData->PutIntW(u"SliderBar_Progress", m_nProgress);
    spData->PutIntW(u"SliderBar_BufferProgress", m_nBufferProgress);
    spData->PutIntW(u"SliderBar_TotalProgress", m_nTotalProgress);
    spData->PutIntW(u"SliderBar_SeekProgress", m_nSeekProgress);
    return spData;
}

CComPtr<INRData> CNRSliderBar::_DotBag(int nIndex) const
{
    CComPtr<INRData> spData = core::NewNRData();
    // The index must be valid, so callers pass only a result of _FirstHoveredDot that is not
    // negative. The centre is relative to the element, not the screen.
    const RECT& rc = m_dots.vecDots[size_t(nIndex)]->rc;
    spData->PutIntW(u"SliderBar_DotBtnIndex", nIndex);
    spData->PutIntW(u"SliderBar_DotBtnCenterX", rc.left + (rc.right - rc.left) / 2);
    spData->PutIntW(u"SliderBar_DotBtnCenterY", rc.top + (rc.bottom - rc.top) / 2);
    return spData;
}

void CNRSliderBar::_Fire(UINT nEventId, INRData* pData)
{
    // A listener may release the element; keep it alive through the call.
    CComPtr<IUnknown> spProtect;
    _InternalQueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&spProtect));
    FireEvent(nEventId, pData);
}

void CNRSliderBar::_Redraw()
{
    Invalidate(0);
}

void CNRSliderBar::_ReadTextures(INRData* pData)
{
    if (!pData)
        return;
    SliderTexture* targets[] = {&m_texBackground, &m_texProgress,  &m_texBufferProgress, &m_texThumbNormal,
                                &m_texThumbOver,  &m_texThumbDown, &m_texThumbDisabled};
    for (size_t i = 0; i < std::size(kTextureKeys); ++i) {
        CComBSTR bstr;
        pData->GetStringW(kTextureKeys[i], &bstr);
        // Each texture is set on every read, whether or not its key was found, so pass a complete
        // set and not just the entries that changed.
        targets[i]->SetPath(bstr);
    }
}

bool CNRSliderBar::_IsTouchOrPen()
{
    // Windows marks mouse messages generated from pen or touch with this signature in the extra
    // info; the low byte varies and is masked off. The value belongs to the message last retrieved
    // by this thread, so ask while that message is being handled.
    return (::GetMessageExtraInfo() & 0xFFFFFF00u) == 0xFF515700u;
}
