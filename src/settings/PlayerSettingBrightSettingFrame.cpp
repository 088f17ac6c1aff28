/*
 * Edits the stored picture brightness through a slider and a percent label. The setting is written
 * on two paths: a position change of the slider goes to OnSliderPosChanged, and a pointer message
 * on the frame goes through OnTrackClick to OnTrackClickAt, which stores the value and lets
 * Refresh move the controls. Init has to build the layout first, since the other methods act on
 * the controls it binds.
 */
#include "settings/PlayerSettingBrightSettingFrame.h"

#include "HostShell/HostShell.h"
#include "core/Utf.h"
#include "module/Trace.h"
#include "settings/UIFrmBright.h"

#include <string>

constexpr TraceFile Trace{u"PlayerSettingBrightSettingFrame.cpp"};

namespace {
constexpr LONG kRange = 200;
// Added when the setting is read and subtracted when it is written: a stored -100 is slider
// position 0, and a stored 0 is position 100, shown as "100%".
constexpr LONG kOffset = 100;
} // namespace

CPlayerSettingBrightSettingFrame::CPlayerSettingBrightSettingFrame()
    : m_eventListener(this), m_messageListener(this), m_report(u"player", u"player", u"设置浮层")
{
}

CPlayerSettingBrightSettingFrame::~CPlayerSettingBrightSettingFrame()
{
    // Both listeners let go before the controls they report on are detached.
    m_eventListener.UnlistenAll();
    m_messageListener.UnlistenAll();
    m_slider.Detach();
    m_label.Detach();
}

BOOL CPlayerSettingBrightSettingFrame::Init(IKPElement* pContainer, IKPElement* pMessageSupporter)
{
    // The high-quality player's main page has no container: the section does not exist there.
    if (!pContainer)
        return FALSE;
    if (!CreateFromLayout(pContainer, ui::UIFrmBright::Make()) || !m_pFrame)
        return FALSE;
    IKPElement* pFrame = static_cast<IKPElement*>(m_pFrame.p);
    m_slider.BindByName(pFrame, u"sliderBrightness");
    m_label.BindByName(pFrame, u"staticBrightness");
    m_slider.SetRange(0, kRange);
    if (m_slider.GetElement())
        m_eventListener.Listen(m_slider.GetElement(), KPEvent_PosChanged,
                               &CPlayerSettingBrightSettingFrame::OnSliderPosChanged);
    if (pMessageSupporter)
        m_messageListener.Listen(pMessageSupporter);
    m_messageListener.ListenMessage(pFrame, KPMsg_Drag, &CPlayerSettingBrightSettingFrame::OnTrackClick);
    return TRUE;
}

void CPlayerSettingBrightSettingFrame::Show(BOOL bShow)
{
    Refresh();
    CRVKPFrame::Show(bShow ? 5 : 0);
}

void CPlayerSettingBrightSettingFrame::Refresh()
{
    // Keeps OnSliderPosChanged from writing the setting back if SetPos raises a position event.
    m_nRefreshing = 1;
    LONG v = GetConfigInt(u"Player", u"brightness", 0, 0) + kOffset;
    m_slider.SetPos(v);
    m_label.SetText(FormatPercentText(v).c_str());
    m_nRefreshing = 0;
}

HRESULT CPlayerSettingBrightSettingFrame::OnSliderPosChanged(INRData* /*pData*/)
{
    if (m_pFrame && !GetHidden())
        m_report.Report(u"调节画面亮度", u"click", u"画面亮度设置浮层");
    if (m_nRefreshing || !m_slider.GetElement())
        return S_OK;
    LONG p = m_slider.GetPos();
    // Position 130 is stored as 30 and labelled "130%".
    WriteConfigInt(u"Player", u"brightness", p - kOffset, 0);
    m_label.SetText(FormatPercentText(p).c_str());
    return S_OK;
}

HRESULT CPlayerSettingBrightSettingFrame::OnTrackClick(tagBaseArg* pArg, BOOL* pbHandled,
                                                       LRESULT* /*plResult*/, BOOL* /*pbContinue*/)
{
    if (pbHandled)
        *pbHandled = TRUE;
    OnTrackClickAt(kp::msg::Word(pArg, 2));
    return S_OK;
}

void CPlayerSettingBrightSettingFrame::OnTrackClickAt(LONG x)
{
    IKPSlider* pSlider = m_slider.GetElement();
    if (!pSlider)
        return;
    RECT rc{};
    // If the track's rectangle cannot be had, the click is dropped and the setting stays.
    if (FAILED(pSlider->GetScreenRectUnscaled(&rc)))
        return;
    // A track without width has no position to map to: the setting stays.
    if (rc.right <= rc.left) {
        Trace(2, u"CPlayerSettingBrightSettingFrame::OnTrackClickAt",
              u"[CPlayerSettingBrightSettingFrame::OnTrackClickAt]slider without width");
        return;
    }
    // On a track from 300 to 700, x = 400 gives 100 * 200 / 400 = 50, stored as -50. A drag past
    // the ends is clamped: x = 250 gives -25 and becomes 0, x = 800 gives 250 and becomes 200.
    double d = static_cast<double>(x - rc.left) * kRange / static_cast<double>(rc.right - rc.left);
    LONG value = static_cast<LONG>(d);
    if (value < 0)
        value = 0;
    if (value > kRange)
        value = kRange;
    WriteConfigInt(u"Player", u"brightness", value - kOffset, 0);
    // Reads the setting back, so the slider and the label show what the configuration holds.
    Refresh();
}

std::u16string CPlayerSettingBrightSettingFrame::FormatPercentText(LONG nValue)
{
    return core::FromUtf8(std::to_string(nValue)) + u"%";
}
