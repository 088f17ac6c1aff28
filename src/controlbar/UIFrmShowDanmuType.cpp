/*
 * Builds a row of three two-state buttons inside a panel in a fixed-size frame. BuildTree records
 * the root, then makes the buttons from a small table, and returns FALSE at the first element that
 * cannot be created.
 */
#include "controlbar/UIFrmShowDanmuType.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

UIFrmShowDanmuType::~UIFrmShowDanmuType() = default;

std::shared_ptr<UIFrmShowDanmuType> UIFrmShowDanmuType::Make()
{
    return MakeLayout<UIFrmShowDanmuType>();
}

BOOL UIFrmShowDanmuType::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(spRoot.p);
    CUIElementScope root(spRoot, pParent);
    // The width follows from the buttons: 3 * (72 + 8) = 240, so another table entry needs a wider
    // root.
    spRoot->SetSize(240, 28);
    Name(spRoot, u"frmShowDanmuType");

    CComPtr<IKPStackPanel> spPanel;
    if (!Util::KP::CreateStackPanel(&spPanel))
        return FALSE;
    CUIElementScope panel(spPanel, spRoot);
    spPanel->SetOrientation(1);
    AutoSize(spPanel);
    Name(spPanel, AnonymousName(u"StackPanel").c_str());

    struct Entry
    {
        const char16_t* name;
        const char16_t* caption;
    };
    // The table order is the order in which the buttons join the panel.
    static constexpr Entry kButtons[] = {
        {u"btnShowScroll", u"滚动"}, {u"btnShowTop", u"顶部"}, {u"btnShowBottom", u"底部"}};
    for (const Entry& e : kButtons) {
        CComPtr<IKPButton> spButton;
        if (!Util::KP::CreateButton(&spButton))
            return FALSE;
        // Ends with each pass, so the next button goes under the panel again.
        CUIElementScope s(spButton, spPanel);
        Util::KP::SetCursor(spButton, kCursorHand);
        spButton->SetSize(72, 28);
        spButton->SetMargin(0, 0, 8, 0);
        spButton->SetStateCount(2);
        // Each button starts out checked.
        spButton->SetCheckState(1);
        spButton->SetText(CComBSTR(e.caption), 0);
        spButton->SetLookTextColor(0, 0xFFCCCCCC);
        spButton->SetLookTextColor(1, 0xFFFF5C38);
        Name(spButton, e.name);
    }
    return TRUE;
}

} // namespace ui
