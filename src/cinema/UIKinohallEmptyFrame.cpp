/*
 * Fills the hidden frame made by StatusFrame with a picture, a message and a retry button, stacked
 * in that order. The text and the button stay in members for later use, while the picture is held
 * just by a local pointer. No click handler is attached here.
 */
#include "cinema/UIKinohallEmptyFrame.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

BOOL UIKinohallEmptyFrame::BuildTree(IKPElement* pParent)
{
    // The callback runs before StatusFrame returns, with root and panel still being built. m_pRoot
    // is already set by then, so success must be judged by the returned value and not by m_pRoot.
    return StatusFrame(pParent, u"KinohallEmptyFrame", m_pRoot, m_pEmptyPanel, [this](IKPElement* pPanel) {
        CComPtr<IKPImageStatic> spImage;
        if (!Util::KP::CreateImageStatic(&spImage))
            return FALSE;
        {
            // The block ends the picture's scope before the text, its next sibling, is begun.
            CUIElementScope s(spImage, pPanel);
            Util::KP::SetAlignment(spImage, kTopCenter);
            spImage->SetImage(CComBSTR(u"@cataloxpluginres:leftpanel\\load_fail.png"));
            AutoSize(spImage);
            // The framework takes 2.0 here; its value holder is integral in this stand-in.
            spImage->SetImageValue(2);
            spImage->SetImageFlag(1);
            spImage->SetImageOption(3);
            Name(spImage, AnonymousName(u"ImageStatic").c_str());
        }
        if (!StatusText(pPanel, m_pText, 0xFF888888, u"很抱歉，加载失败了"))
            return FALSE;
        if (!Util::KP::CreateButton(&m_pButtonRetry))
            return FALSE;
        CUIElementScope s(m_pButtonRetry, pPanel);
        Util::KP::SetAlignment(m_pButtonRetry, kCenter);
        Util::KP::SetCursor(m_pButtonRetry, kCursorHand);
        AutoSize(m_pButtonRetry);
        m_pButtonRetry->SetMargin(0, 10, 0, 0);
        m_pButtonRetry->SetText(CComBSTR(u"刷新"), 0);
        // All three looks get the same opaque colour, so only the icon changes between normal,
        // hover and pressed.
        for (LONG nLook : {1, 0, 2})
            m_pButtonRetry->SetLookTextColor(nLook, 0xFFFF5C38);
        ButtonIcons(m_pButtonRetry, u"@cataloxpluginres:leftpanel\\refresh_normal.svg",
                    u"@cataloxpluginres:leftpanel\\refresh_hover.svg",
                    u"@cataloxpluginres:leftpanel\\refresh_click.svg");
        Name(m_pButtonRetry, u"ButtonRetry");
        return TRUE;
    });
}

} // namespace ui
