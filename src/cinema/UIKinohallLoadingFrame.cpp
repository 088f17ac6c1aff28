#include "cinema/UIKinohallLoadingFrame.h"

#include "cinema/PlayerLayoutSteps.h"

namespace ui {

using namespace ui::steps;

BOOL UIKinohallLoadingFrame::BuildTree(IKPElement* pParent)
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
    Name(spRoot, u"KinohallLoadingFrame");

    if (!Util::KP::CreateStackPanel(&m_pEmptyPanel))
        return FALSE;
    CUIElementScope panel(m_pEmptyPanel, spRoot);
    Util::KP::SetAlignment(m_pEmptyPanel, kCenter);
    m_pEmptyPanel->SetOrientation(0);
    AutoSize(m_pEmptyPanel);
    Name(m_pEmptyPanel, u"EmptyPanel");

    CComPtr<IKPGifAnimation> spGif;
    if (!Util::KP::CreateGifAnimation(&spGif))
        return FALSE;
    {
        CUIElementScope s(spGif, m_pEmptyPanel);
        Util::KP::SetAlignment(spGif, kTopCenter);
        AutoSize(spGif);
        spGif->SetGifPath(CComBSTR(u"platformres:Kinohall\\loading.gif"));
        Name(spGif, AnonymousName(u"GifAnimation").c_str());
    }
    if (!Util::KP::CreateStatic(&m_pText))
        return FALSE;
    CUIElementScope s(m_pText, m_pEmptyPanel);
    Util::KP::SetAlignment(m_pText, kTopCenter);
    m_pText->SetMargin(0, 6, 0, 0);
    m_pText->SetTextColor(0xFFFFFFFF);
    m_pText->SetText(CComBSTR(u"页面加载中..."));
    AutoSize(m_pText);
    m_pText->SetFont(Font(u"Tahoma", 10.5, 500));
    Name(m_pText, u"text");
    return TRUE;
}

} // namespace ui
