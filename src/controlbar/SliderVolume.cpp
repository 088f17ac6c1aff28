/*
 * Keeps the slider, the number and the tooltip in step with the host volume and writes user input
 * back to the media control. Position events send the slider's value, drags compute a volume from
 * the cursor height, and keys and wheel step from the host's current volume. Host changes come
 * back through OnValueChanged and RefreshFromHost. Init must have bound the elements first; until
 * then the handlers find null pointers and skip the work.
 */
#include "controlbar/SliderVolume.h"

#include "controlbar/MediaCtrlCalls.h"
#include "log/LogWriter.h"
#include "module/ReportStatistic.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <algorithm>

namespace {

constexpr LONG kVkUp = 38;
constexpr LONG kVkDown = 40;
constexpr const char16_t* kThumbNormal = u"platformres:ctrlbar_btn\\volume_slider\\thumb_normal.svg";
constexpr const char16_t* kThumbBig = u"platformres:ctrlbar_btn\\volume_slider\\thumb_normal_big.svg";
constexpr const char16_t* kMaxHint = u"（按↑或滚轮向上继续增大音量）";

std::u16string Decimal(LONG n)
{
    return logwriter::FormatPrintf(u"%d", n);
}

} // namespace

CSliderVolume::CSliderVolume() : m_events(this) {}

CSliderVolume::~CSliderVolume()
{
    // The listeners call back into this object, so they are dropped before its members go.
    m_events.UnlistenAll();
}

BOOL CSliderVolume::Init(IKPElement* pParent, LPCWSTR pszFrameName, LONG lPlayerType)
{
    if (m_spFrame || !pParent)
        return 0;
    CComPtr<IKPFrame> spFrame = Util::KP::FindFrame(pParent, pszFrameName);
    if (!spFrame)
        return 0;
    // Set only after the frame was found, so a failed Init can be repeated. A missing slider or
    // number does not fail the binding; later code checks each for null.
    m_spFrame = spFrame;
    Util::KP::FindSlider(pParent, u"sliderVolume", &m_spSlider);
    Util::KP::FindStatic(pParent, u"staticVolume", &m_spNumber);
    if (m_spSlider) {
        m_events.Listen(m_spSlider, KPEvent_PosChanged, &CSliderVolume::OnPosChanged);
        m_spSlider->SetRange(0, 100);
        m_spSlider->SetValue(100);
        m_spSlider->SetPos(0);
        m_spSlider->SetOption293(1);
        m_toolTip.Create();
    }
    AdviseCtrlEvent(lPlayerType);
    return 1;
}

void CSliderVolume::OnValueChanged(UINT uCtrlId, LONG, double)
{
    // The value passed along is ignored; the volume is read afresh from the control.
    if (uCtrlId == kCtrlIdVolume)
        RefreshFromHost();
}

void CSliderVolume::UpdateValue(LONG lValue)
{
    if (m_spSlider) {
        m_spSlider->SetValue(lValue);
        m_spSlider->SetPos(lValue);
    }
    if (m_spNumber)
        m_spNumber->SetText(CComBSTR(Decimal(lValue)));
}

LONG CSliderVolume::GetSliderValue() const
{
    LONG n = 0;
    if (m_spSlider)
        m_spSlider->GetValue(&n);
    return n;
}

BOOL CSliderVolume::IsSliderVisible() const
{
    BOOL bVisible = FALSE;
    if (m_spSlider)
        m_spSlider->GetVisible(&bVisible);
    return bVisible;
}

void CSliderVolume::RefreshFromHost()
{
    if (!m_spMediaCtrl)
        return;
    const LONG v = MediaCtrlCalls::GetVolume(m_spMediaCtrl);
    UpdateValue(v);
    if (IsSliderVisible())
        ShowVolumeTip(v, TRUE);
}

HRESULT CSliderVolume::OnPosChanged(INRData*)
{
    // The event that an arrow-key step caused: the step already set the volume.
    if (m_bKeyStep) {
        m_bKeyStep = FALSE;
        return S_OK;
    }
    const LONG v = GetSliderValue();
    ReportStatistic(u"player", u"player", u"play_control_area", u"调整音量", u"click", u"player");
    if (m_spMediaCtrl)
        MediaCtrlCalls::SetVolume(m_spMediaCtrl, v);
    return S_OK;
}

void CSliderVolume::StepVolume(bool bDown)
{
    if (!m_spMediaCtrl || !m_spSlider)
        return;
    // Starts from the host volume, so steps can pass 100 where a drag cannot: 98 goes to 103. At
    // the ends, 3 - 5 = -2 becomes 0, and 1000 stays 1000.
    LONG v = MediaCtrlCalls::GetVolume(m_spMediaCtrl) + (bDown ? -kStep : kStep);
    v = std::clamp<LONG>(v, 0, kMaxHostVolume);
    MediaCtrlCalls::SetVolume(m_spMediaCtrl, v);
    UpdateValue(v);
    if (IsSliderVisible())
        ShowVolumeTip(v, TRUE);
}

void CSliderVolume::OnKeyDown(LONG lKeyCode)
{
    if (lKeyCode != kVkUp && lKeyCode != kVkDown)
        return;
    // Set before the step, so a position event it causes is already recognised in OnPosChanged.
    m_bKeyStep = TRUE;
    StepVolume(lKeyCode == kVkDown);
}

void CSliderVolume::OnMouseWheel(WPARAM wParam, LPARAM)
{
    // A delta of 120 gives 0x00780000 and steps up; -120 gives 0xFF880000, negative as a LONG, and
    // steps down. A zero delta with key bits stays below 0x10000 and does nothing. The size of the
    // delta does not matter.
    const LONG lParamWord = static_cast<LONG>(static_cast<DWORD>(wParam));
    if (lParamWord >= 0x10000)
        StepVolume(false);
    else if (lParamWord < 0)
        StepVolume(true);
}

RECT CSliderVolume::SliderScreenRectUnscaled() const
{
    RECT r{0, 0, 0, 0};
    if (m_spSlider)
        m_spSlider->GetScreenRectUnscaled(&r);
    return r;
}

void CSliderVolume::OnDrag(LONG, LONG y)
{
    if (!m_bDragging || !m_spSlider || !m_spMediaCtrl)
        return;
    const RECT r = SliderScreenRectUnscaled();
    // The thumb's travel: 110 units above a 10-unit foot.
    const double d = (r.bottom - y - 10) * 100.0 / 110.0;
    // With the bottom at 500, y = 435 gives 55 * 100 / 110 = 50. Above the travel the result is
    // held at 100, within the foot at 0.
    const LONG v = std::clamp<LONG>(static_cast<LONG>(d), 0, 100);
    UpdateValue(v);
    MediaCtrlCalls::SetVolume(m_spMediaCtrl, v);
}

void CSliderVolume::OnDragStart(LONG x, LONG y)
{
    // Must come first: OnDrag does nothing without the flag, and the press point itself already
    // sets the volume.
    m_bDragging = TRUE;
    OnDrag(x, y);
}

void CSliderVolume::OnDragEnd(LONG x, LONG y)
{
    if (!m_bDragging)
        return;
    // The release point counts: drag there before the gesture ends.
    OnDrag(x, y);
    m_bDragging = FALSE;
}

void CSliderVolume::SetHoverState(BOOL bHover, BOOL bPressed)
{
    const bool bWas = m_bHover || m_bPressed;
    const bool bNow = bHover || bPressed;
    // Image and size change only when "hovered or pressed" as a whole changes, so leaving the
    // slider with the button held keeps the big thumb.
    if (m_spSlider && bWas != bNow) {
        m_spSlider->SetThumbImage(CComBSTR(bNow ? kThumbBig : kThumbNormal));
        m_spSlider->SetSize(bNow ? 28 : 20, 132);
        // The value is saved and put back with the range, so the resize leaves it as it was.
        const LONG v = GetSliderValue();
        m_spSlider->SetRange(0, 100);
        m_spSlider->SetValue(v);
        m_spSlider->SetPos(v);
    }
    m_bHover = bHover;
    m_bPressed = bPressed;
}

BOOL CSliderVolume::IsCursorOverSlider() const
{
    if (!m_spSlider)
        return FALSE;
    RECT r = SliderScreenRectUnscaled();
    // The rectangle comes unscaled and must be scaled by the DPI before it is compared with the
    // cursor's screen position.
    Util::KP::DPI::ScaleRECT(&r);
    POINT c{0, 0};
    GetCursorPos(&c);
    return PtInRect(&r, c);
}

void CSliderVolume::OnMouseMove(LONG, LONG)
{
    SetHoverState(IsCursorOverSlider(), m_bPressed);
}

void CSliderVolume::OnLButtonDown(LONG, LONG)
{
    if (!IsCursorOverSlider())
        return;
    // A press starts a new gesture: a key step's event would have come long before, and the
    // framework raises none for a programmatic move, so the flag must not eat this press's event.
    m_bKeyStep = FALSE;
    SetHoverState(m_bHover, TRUE);
}

void CSliderVolume::OnLButtonUp(LONG, LONG)
{
    // No position check, unlike the press: a release away from the slider must end the pressed
    // state too.
    SetHoverState(m_bHover, FALSE);
}

void CSliderVolume::ResetHover()
{
    SetHoverState(FALSE, FALSE);
}

void CSliderVolume::ShowVolumeTip(LONG lValue, BOOL bHintAllowed)
{
    std::u16string strText = Decimal(lValue);
    // Exactly 100 gets the hint; 95 and 105 show the bare number.
    if (lValue == 100 && bHintAllowed)
        strText += kMaxHint;
    RECT r{0, 0, 0, 0};
    if (m_spSlider)
        m_spSlider->GetScreenRect(&r);
    POINT c{0, 0};
    GetCursorPos(&c);
    // Within this margin the tip goes 20 to the right at cursor height; elsewhere it goes 10 to
    // the right and 20 above.
    const RECT rcNear{r.left - 10, r.top - 20, r.right + 10, r.bottom + 10};
    if (PtInRect(&rcNear, c)) {
        m_toolTip.ShowText(strText, c.x + 20, c.y);
    } else {
        GetCursorPos(&c);
        m_toolTip.ShowText(strText, c.x + 10, c.y - 20);
    }
}
