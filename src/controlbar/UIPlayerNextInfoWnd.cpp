/*
 * Builds the element tree of a small pop-up in one pass, from the window inwards. BuildTree
 * creates an element, opens a CUIElementScope that joins it to its parent, sets its properties and
 * names it before moving on to the next. A dock panel divides the window between a picture frame
 * and a text frame, and a stack panel in the text frame holds the caption and the title. An
 * element that cannot be created ends the build with FALSE, while a missing colour object does
 * not. The cover gets no image and the title no text here; both carry fixed names rather than
 * generated ones.
 */
#include "controlbar/UIPlayerNextInfoWnd.h"

namespace ui {

namespace {

constexpr int kCenter = 3;
constexpr int kBottomLeftRight = 2;
constexpr int kFill = 18;
constexpr LONG kScaleModeFit = 3;
// Word break with an ellipsis at the end.
constexpr LONG kTitleTextFlags = 0x48000;

// The top byte of argb is the opacity: 0xFF000000 is solid black, while 0xE50F0F0F has 229 of 255,
// about 90 percent. If no colour object can be created, the frame keeps the background it had.
void Background(IKPFrame* p, DWORD argb)
{
    CComPtr<IKPColor> spColor;
    if (Util::KP::CreateColorObject(&spColor)) {
        spColor->SetColor(argb);
        p->SetBackground(spColor);
    }
}

CComPtr<IKPFont> FontOfSize(double dPoints)
{
    CComPtr<IKPFont> spFont;
    if (Util::KP::CreateFontObject(&spFont))
        spFont->SetSize(dPoints);
    return spFont;
}

void Name(IKPElement* p, LPCWSTR pszName)
{
    p->SetName(CComBSTR(pszName));
}

} // namespace

UIPlayerNextInfoWnd::~UIPlayerNextInfoWnd() = default;

std::shared_ptr<UIPlayerNextInfoWnd> UIPlayerNextInfoWnd::Make()
{
    return MakeLayout<UIPlayerNextInfoWnd>();
}

BOOL UIPlayerNextInfoWnd::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPPopupWin> spWnd;
    if (!Util::KP::CreatePopupWin(&spWnd))
        return FALSE;
    // The root is recorded before the children are built, so it is already set if a later creation
    // fails.
    m_pRoot = static_cast<IKPElement*>(spWnd.p);
    // The scope needs a named variable, because a temporary would end with the statement. Locals
    // are destroyed in reverse order, so the scopes of the children close before this one.
    CUIElementScope root(spWnd, pParent);
    spWnd->SetSize(390, 80);
    // What every pop-up of the player turns on.
    spWnd->SetOption94(1);
    spWnd->SetOption301(1);
    Name(spWnd, u"PlayerNextInfoWnd");

    CComPtr<IKPDockPanel> spDock;
    if (!Util::KP::CreateDockPanel(&spDock))
        return FALSE;
    CUIElementScope dock(spDock, spWnd);
    Util::KP::SetAlignment(spDock, kFill);
    Name(spDock, AnonymousName(u"DockPanel").c_str());

    {
        CComPtr<IKPFrame> spPicFrame;
        if (!Util::KP::CreateFrame(&spPicFrame))
            return FALSE;
        CUIElementScope picFrame(spPicFrame, spDock, DockParams(0));
        spPicFrame->SetSize(140, 0);
        Background(spPicFrame, 0xFF000000);
        Name(spPicFrame, u"__IKPFrame_1");

        // The placeholder joins the frame before the cover, which fills the same frame and lies
        // over it.
        CComPtr<IKPImageStatic> spPlaceholder;
        if (!Util::KP::CreateImageStatic(&spPlaceholder))
            return FALSE;
        {
            CUIElementScope s(spPlaceholder, spPicFrame);
            Util::KP::SetAlignment(spPlaceholder, kCenter);
            spPlaceholder->SetImage(CComBSTR(u"@cataloxpluginres:cataloxpanel\\defaultpic.svg"));
            spPlaceholder->SetImageOption(kScaleModeFit);
            spPlaceholder->SetAutoWidth(1);
            spPlaceholder->SetAutoHeight(1);
            Name(spPlaceholder, AnonymousName(u"ImageStatic").c_str());
        }

        CComPtr<IKPImageStatic> spCover;
        if (!Util::KP::CreateImageStatic(&spCover))
            return FALSE;
        CUIElementScope s(spCover, spPicFrame);
        Util::KP::SetAlignment(spCover, kFill);
        spCover->SetImageOption(kScaleModeFit);
        Name(spCover, u"nextImage");
    }

    CComPtr<IKPFrame> spTextFrame;
    if (!Util::KP::CreateFrame(&spTextFrame))
        return FALSE;
    CUIElementScope textFrame(spTextFrame, spDock, DockParams(4));
    Util::KP::SetAlignment(spTextFrame, kFill);
    Background(spTextFrame, 0xE50F0F0F);
    Name(spTextFrame, AnonymousName(u"Frame").c_str());

    CComPtr<IKPStackPanel> spContent;
    if (!Util::KP::CreateStackPanel(&spContent))
        return FALSE;
    CUIElementScope content(spContent, spTextFrame);
    Util::KP::SetAlignment(spContent, kFill);
    // Orientation 0 stacks the children downwards, so the caption has to be added before the
    // title.
    spContent->SetOrientation(0);
    // Of the window's width of 390 the picture takes 140, which leaves 250; less 15 on both sides,
    // the title has 220.
    spContent->SetMargin(15, 0, 15, 0);
    Name(spContent, u"content");

    CComPtr<IKPStatic> spCaption;
    if (!Util::KP::CreateStatic(&spCaption))
        return FALSE;
    {
        CUIElementScope s(spCaption, spContent);
        spCaption->SetText(CComBSTR(u"下一个"));
        spCaption->SetTextColor(0xFF999999);
        spCaption->SetAutoWidth(1);
        spCaption->SetAutoHeight(1);
        spCaption->SetMargin(0, 12, 0, 0);
        spCaption->SetFont(FontOfSize(9.0));
        Name(spCaption, AnonymousName(u"Static").c_str());
    }

    CComPtr<IKPStatic> spTitle;
    if (!Util::KP::CreateStatic(&spTitle))
        return FALSE;
    CUIElementScope s(spTitle, spContent);
    Util::KP::SetAlignment(spTitle, kBottomLeftRight);
    // Of the height of 80, the caption's top margin takes 12, this one 1 and the title 42, which
    // leaves 25 for the caption's own line and the space at the bottom.
    spTitle->SetMargin(0, 1, 0, 0);
    spTitle->SetTextColor(0xFFFFFFFF);
    spTitle->SetIntOption(kTitleTextFlags);
    // Full width, two lines high.
    spTitle->SetSize(0, 42);
    spTitle->SetFont(FontOfSize(10.5));
    Name(spTitle, u"subTitle");
    return TRUE;
}

} // namespace ui
