#include "cinema/UIKinohallEmptyFrame.h"

#include "cinema/PlayerLayoutSteps.h"

namespace ui {

using namespace ui::steps;

BOOL UIKinohallEmptyFrame::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(spRoot.p);
    CUIElementScope root(spRoot, pParent);
    spRoot->SetContainerOption(1);
    spRoot->SetIntOption(10);
    spRoot->SetHidden(1);
    Background(spRoot, 0xFF2E2E36);
    Name(spRoot, u"KinohallEmptyFrame");

    if (!Util::KP::CreateStackPanel(&m_pEmptyPanel))
        return FALSE;
    CUIElementScope panel(m_pEmptyPanel, spRoot);
    Util::KP::SetAlignment(m_pEmptyPanel, kCenter);
    m_pEmptyPanel->SetOrientation(0);
    AutoSize(m_pEmptyPanel);
    Name(m_pEmptyPanel, u"EmptyPanel");

    CComPtr<IKPImageStatic> spImage;
    if (!Util::KP::CreateImageStatic(&spImage))
        return FALSE;
    {
        CUIElementScope s(spImage, m_pEmptyPanel);
        Util::KP::SetAlignment(spImage, kTopCenter);
        spImage->SetImage(CComBSTR(u"@cataloxpluginres:leftpanel\\load_fail.png"));
        AutoSize(spImage);
        // The framework takes 2.0 here; its value holder is integral in this stand-in.
        spImage->SetImageValue(2);
        spImage->SetImageFlag(1);
        spImage->SetImageOption(3);
        Name(spImage, AnonymousName(u"ImageStatic").c_str());
    }
    if (!Util::KP::CreateStatic(&m_pText))
        return FALSE;
    {
        CUIElementScope s(m_pText, m_pEmptyPanel);
        Util::KP::SetAlignment(m_pText, kTopCenter);
        m_pText->SetMargin(0, 6, 0, 0);
        m_pText->SetTextColor(0xFF888888);
        m_pText->SetText(CComBSTR(u"很抱歉，加载失败了"));
        AutoSize(m_pText);
        m_pText->SetFont(Font(u"Tahoma", 10.5, 500));
        Name(m_pText, u"text");
    }
    if (!Util::KP::CreateButton(&m_pButtonRetry))
        return FALSE;
    CUIElementScope s(m_pButtonRetry, m_pEmptyPanel);
    Util::KP::SetAlignment(m_pButtonRetry, kCenter);
    Util::KP::SetCursor(m_pButtonRetry, kCursorHand);
    AutoSize(m_pButtonRetry);
    m_pButtonRetry->SetMargin(0, 10, 0, 0);
    m_pButtonRetry->SetText(CComBSTR(u"刷新"), 0);
    for (LONG nLook : {1, 0, 2})
        m_pButtonRetry->SetLookTextColor(nLook, 0xFFFF5C38);
    ButtonIcons(m_pButtonRetry, u"@cataloxpluginres:leftpanel\\refresh_normal.svg",
                u"@cataloxpluginres:leftpanel\\refresh_hover.svg",
                u"@cataloxpluginres:leftpanel\\refresh_click.svg");
    Name(m_pButtonRetry, u"ButtonRetry");
    return TRUE;
}

} // namespace ui
