/*
 * Builds the volume pop-up: a number above a slider, both inside one frame. BuildTree stores the
 * window and the slider in members, so the owner can reach them without a search by name. The
 * number is reachable by its name alone, and nothing here links it to the slider.
 */
#include "controlbar/UIWndVolume.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

// The slider is released before the window that contains it.
UIWndVolume::~UIWndVolume()
{
    m_pSlider.Release();
    m_pWnd.Release();
}

std::shared_ptr<UIWndVolume> UIWndVolume::Make()
{
    return MakeLayout<UIWndVolume>();
}

BOOL UIWndVolume::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreatePopupWin(&m_pWnd))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(m_pWnd.p);
    CUIElementScope root(m_pWnd, pParent);
    m_pWnd->SetSize(58, 163);
    m_pWnd->SetOption291(1);
    BackgroundImage(m_pWnd, u"platformres:ctrlbar_btn\\wndVolume.gft");
    Name(m_pWnd, u"wndVolume");

    CComPtr<IKPFrame> spFrame;
    if (!Util::KP::CreateFrame(&spFrame))
        return FALSE;
    CUIElementScope frame(spFrame, m_pWnd);
    spFrame->SetOption143(1);
    Name(spFrame, u"frmVolume");

    CComPtr<IKPStatic> spNumber;
    if (!Util::KP::CreateStatic(&spNumber))
        return FALSE;
    {
        CUIElementScope s(spNumber, spFrame);
        Util::KP::SetAlignment(spNumber, kTopCenter);
        spNumber->SetMargin(0, 12, 0, 0);
        AutoSize(spNumber);
        // The text is a starting value and has to be replaced with the real volume.
        spNumber->SetText(CComBSTR(u"100"));
        spNumber->SetTextColor(0xFFFFFFFF);
        spNumber->SetFont(Font(u"Microsoft YaHei", 10.5, 0));
        Name(spNumber, u"staticVolume");
    }

    CComPtr<IKPFrame> spSliderFrame;
    if (!Util::KP::CreateFrame(&spSliderFrame))
        return FALSE;
    CUIElementScope sliderFrame(spSliderFrame, spFrame);
    Util::KP::SetAlignment(spSliderFrame, kTopCenter);
    Util::KP::SetCursor(spSliderFrame, kCursorHand);
    // The slider area starts at 27 and is 132 high, so it ends at 159, just inside the window's
    // height of 163.
    spSliderFrame->SetMargin(0, 27, 0, 0);
    spSliderFrame->SetSize(20, 132);
    Name(spSliderFrame, AnonymousName(u"Frame").c_str());

    if (!Util::KP::CreateSlider(&m_pSlider))
        return FALSE;
    CUIElementScope s(m_pSlider, spSliderFrame);
    Util::KP::SetAlignment(m_pSlider, kTopCenter);
    Util::KP::SetCursor(m_pSlider, kCursorHand);
    // The slider has the same size as its frame and the same hand cursor, so the cursor does not
    // change across the area.
    m_pSlider->SetSize(20, 132);
    m_pSlider->SetOption292(1);
    BackgroundImage(m_pSlider, kProgressImage);
    m_pSlider->SetTrackImage(CComBSTR(kTrackImage));
    m_pSlider->SetThumbImage(CComBSTR(kThumbImage));
    Name(m_pSlider, u"sliderVolume");
    return TRUE;
}

} // namespace ui
