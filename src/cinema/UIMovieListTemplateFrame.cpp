/*
 * Builds the element tree of one programme cell: a root frame holding a row, and in the row an
 * icon frame and two text labels. BuildTree makes the frames and icons itself and calls BuildLabel
 * for the time and then for the title, which fixes their order in the row. No label text is set
 * and no child pointer is kept, so later code has to reach the parts through the tree.
 */
#include "cinema/UIMovieListTemplateFrame.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

namespace {
// Private to this source file; UIMovieListTipsWnd.cpp has its own constant of the same name and
// value, which a change here does not reach.
constexpr int kTopLeftRight = 15;

// Both kinds of label end up with the hand cursor: bTitle only moves that call before or after the
// margin, and adds two text options for the title.
BOOL BuildLabel(IKPElement* pParent, LPCWSTR pszName, LONG nMarginLeft, LONG nWeight, bool bTitle)
{
    CComPtr<IKPStatic> spLabel;
    if (!Util::KP::CreateStatic(&spLabel))
        return FALSE;
    CUIElementScope s(spLabel, pParent);
    Util::KP::SetAlignment(spLabel, kTopCenter);
    spLabel->SetTextColor(0xFF999999);
    if (bTitle) {
        spLabel->SetTextOptionB(1);
        spLabel->SetTextOptionA(1);
    }
    AutoSize(spLabel);
    if (bTitle)
        Util::KP::SetCursor(spLabel, kCursorHand);
    spLabel->SetMargin(nMarginLeft, 0, 0, 0);
    if (!bTitle)
        Util::KP::SetCursor(spLabel, kCursorHand);
    spLabel->SetFont(Font(u"Microsoft YaHei", 9.0, nWeight));
    Name(spLabel, pszName);
    return TRUE;
}
} // namespace

BOOL UIMovieListTemplateFrame::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(spRoot.p);
    CUIElementScope root(spRoot, pParent);
    Util::KP::SetAlignment(spRoot, kTopLeftRight);
    spRoot->SetSize(180, 28);
    Util::KP::SetCursor(spRoot, kCursorHand);
    spRoot->SetFrameOption(1);
    spRoot->SetMargin(0, 3, 0, 0);
    Name(spRoot, u"MovieListTemplateFrame");

    CComPtr<IKPStackPanel> spRow;
    if (!Util::KP::CreateStackPanel(&spRow))
        return FALSE;
    CUIElementScope row(spRow, spRoot);
    Util::KP::SetAlignment(spRow, kTopLeft);
    spRow->SetSize(180, 28);
    spRow->SetOrientation(1);
    spRow->SetMargin(10, 0, 0, 0);
    Util::KP::SetCursor(spRow, kCursorHand);
    Name(spRow, u"MovieListTemplate");

    CComPtr<IKPFrame> spIcons;
    if (!Util::KP::CreateFrame(&spIcons))
        return FALSE;
    {
        CUIElementScope f(spIcons, spRow);
        // The time label starts 10 + 16 + 5 = 31 from the cell's left edge: the row's margin, this
        // width and the label's own margin. The title follows 6 after the time, so it shifts with
        // the width of the time text.
        spIcons->SetSize(16, 28);
        spIcons->SetMargin(0, -2, 0, 0);
        Name(spIcons, u"iconFrame");
        CComPtr<IKPImageStatic> spPlaying;
        if (!Util::KP::CreateImageStatic(&spPlaying))
            return FALSE;
        {
            CUIElementScope s(spPlaying, spIcons);
            Util::KP::SetAlignment(spPlaying, kTopLeft);
            AutoSize(spPlaying);
            spPlaying->SetImage(CComBSTR(u"platformres:Kinohall\\icon_playing.svg"));
            Util::KP::SetCursor(spPlaying, kCursorHand);
            Name(spPlaying, u"playingIcon");
        }
        CComPtr<IKPImageStatic> spDianbo;
        if (!Util::KP::CreateImageStatic(&spDianbo))
            return FALSE;
        CUIElementScope s(spDianbo, spIcons);
        Util::KP::SetAlignment(spDianbo, kTopCenter);
        AutoSize(spDianbo);
        spDianbo->SetImage(CComBSTR(u"platformres:Kinohall\\tag_dianbo.svg"));
        Util::KP::SetCursor(spDianbo, kCursorHand);
        // Shares the icon frame with the playing icon, which is not hidden here, so a fresh cell
        // shows the playing icon alone.
        spDianbo->SetHidden(1);
        spDianbo->SetToolTip(CComBSTR(u"看点播"));
        Name(spDianbo, u"dianboIcon");
    }
    if (!BuildLabel(spRow, u"movieTime", 5, 600, false))
        return FALSE;
    return BuildLabel(spRow, u"movieTitle", 6, 500, true);
}

} // namespace ui
