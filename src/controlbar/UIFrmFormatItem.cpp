/*
 * Builds one definition entry's element tree in code: a root frame, in it a panel with button and
 * icon, then a separator line. Make passes the class to MakeLayout, and BuildTree does the work
 * from the outside in, each element being created, scoped to its parent, styled and named. A
 * failed element creation ends the build with FALSE.
 */
#include "controlbar/UIFrmFormatItem.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

namespace {
constexpr int kBottomLeftRight = 2;
} // namespace

UIFrmFormatItem::~UIFrmFormatItem() = default;

std::shared_ptr<UIFrmFormatItem> UIFrmFormatItem::Make()
{
    return MakeLayout<UIFrmFormatItem>();
}

BOOL UIFrmFormatItem::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    // Set before the children are built, so the root is already recorded if a later creation
    // fails.
    m_pRoot = static_cast<IKPElement*>(spRoot.p);
    CUIElementScope root(spRoot, pParent);
    spRoot->SetSize(123, 37);
    Name(spRoot, u"frmFormatItem");

    {
        CComPtr<IKPStackPanel> spPanel;
        if (!Util::KP::CreateStackPanel(&spPanel))
            return FALSE;
        // This scope ends with the enclosing block, before the separator line is created, because
        // the line belongs to the root and not to the panel.
        CUIElementScope panel(spPanel, spRoot);
        Util::KP::SetAlignment(spPanel, kCenter);
        spPanel->SetOrientation(1);
        AutoSize(spPanel);
        Name(spPanel, AnonymousName(u"StackPanel").c_str());

        CComPtr<IKPButton> spButton;
        if (!Util::KP::CreateButton(&spButton))
            return FALSE;
        {
            CUIElementScope s(spButton, spPanel);
            Util::KP::SetAlignment(spButton, kCenter);
            Util::KP::SetCursor(spButton, kCursorHand);
            spButton->SetAutoWidth(1);
            spButton->SetText(CComBSTR(u"超清(1080p)"), 0);
            spButton->SetLookTextColor(0, 0xFFCCCCCC);
            spButton->SetLookTextColor(1, 0xFFFFFFFF);
            spButton->SetLookTextColor(2, 0xFFFF5C38);
            spButton->SetMargin(0, 12, 0, 12);
            spButton->SetAutoHeight(1);
            CComPtr<IKPFont> spFont;
            // The one creation that may fail without ending the build; the button then gets no
            // font from here.
            if (Util::KP::CreateFontObject(&spFont)) {
                spFont->SetSize(9.0);
                spButton->SetFont(spFont);
            }
            Name(spButton, u"btnFormat");
        }

        // Created after the button's scope has closed, so the icon is the button's sibling in the
        // panel.
        CComPtr<IKPImageStatic> spIcon;
        if (!Util::KP::CreateImageStatic(&spIcon))
            return FALSE;
        CUIElementScope s(spIcon, spPanel);
        Util::KP::SetAlignment(spIcon, kRightCenter);
        spIcon->SetMargin(0, 1, 4, 0);
        AutoSize(spIcon);
        Name(spIcon, u"imagestaticIcon");
    }

    CComPtr<IKPFrame> spLine;
    if (!Util::KP::CreateFrame(&spLine))
        return FALSE;
    CUIElementScope line(spLine, spRoot);
    Util::KP::SetAlignment(spLine, kBottomLeftRight);
    spLine->SetSize(0, 1);
    spLine->SetMargin(13, 0, 13, 0);
    spLine->SetAlpha(247);
    Background(spLine, 0xFF4A4A53);
    Name(spLine, AnonymousName(u"Frame").c_str());
    return TRUE;
}

} // namespace ui
