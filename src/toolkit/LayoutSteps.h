// Small steps shared by the code-built layouts: resources made for an
// element (colour, image, font) and the anchor and cursor indices the layouts
// use. Each resource is created, handed to the element and released.
// UI thread only.
#pragma once

#include "com/Bstr.h"
#include "toolkit/UIElement.h"
#include "toolkit/UtilKP.h"

namespace ui::steps {

// Indices of the anchor-name and cursor-name tables.
enum Anchor
{
    kCenter = 3,
    kTopCenter = 4,
    kBottomCenter = 5,
    kLeftCenter = 6,
    kRightCenter = 7,
    kTopLeft = 13,
    kTopRight = 14,
    kTopLeftBottom = 16,
    kTopLeftBottomRight = 18,
};
constexpr int kCursorArrow = 1;
constexpr int kCursorHand = 3;

inline void Background(IKPFrame* p, DWORD argb)
{
    CComPtr<IKPColor> spColor;
    if (p && Util::KP::CreateColorObject(&spColor)) {
        spColor->SetColor(argb);
        p->SetBackground(spColor);
    }
}

inline CComPtr<IKPImage> Image(LPCWSTR pszPath)
{
    CComPtr<IKPImage> spImage;
    if (Util::KP::CreateImageObject(&spImage))
        spImage->SetPath(CComBSTR(pszPath));
    return spImage;
}

inline void BackgroundImage(IKPFrame* p, LPCWSTR pszPath)
{
    if (CComPtr<IKPImage> spImage = Image(pszPath); p && spImage)
        p->SetBackground(spImage);
}

inline CComPtr<IKPFont> Font(LPCWSTR pszFace, double dPoints, LONG nWeight = 0)
{
    CComPtr<IKPFont> spFont;
    if (Util::KP::CreateFontObject(&spFont)) {
        spFont->SetFaceName(CComBSTR(pszFace));
        spFont->SetSize(dPoints);
        if (nWeight)
            spFont->SetWeight(nWeight);
    }
    return spFont;
}

inline void AutoSize(IKPFrame* p)
{
    if (p) {
        p->SetAutoWidth(1);
        p->SetAutoHeight(1);
    }
}

inline void Name(IKPElement* p, LPCWSTR pszName)
{
    if (p)
        p->SetName(CComBSTR(pszName));
}

// Normal, hover and pressed background images of state 0 ...
inline void ButtonImages(IKPButton* p, LPCWSTR pszNormal, LPCWSTR pszHover, LPCWSTR pszPressed)
{
    if (!p)
        return;
    p->SetBkImageNormal(Image(pszNormal));
    p->SetBkImageHover(Image(pszHover));
    p->SetBkImagePressed(Image(pszPressed));
}
// ... and of state 1 of a two-state button.
inline void ButtonCheckedImages(IKPButton* p, LPCWSTR pszNormal, LPCWSTR pszHover, LPCWSTR pszPressed)
{
    if (!p)
        return;
    p->SetCheckedBkImageNormal(Image(pszNormal));
    p->SetCheckedBkImageHover(Image(pszHover));
    p->SetCheckedBkImagePressed(Image(pszPressed));
}
inline void ButtonIcons(IKPButton* p, LPCWSTR pszNormal, LPCWSTR pszHover, LPCWSTR pszPressed)
{
    if (!p)
        return;
    p->SetIconNormal(Image(pszNormal));
    p->SetIconHover(Image(pszHover));
    p->SetIconPressed(Image(pszPressed));
}

// A pop-up laid over the player: styled, of a fixed size, with its background picture.
inline void OverlayPopup(IKPPopupWin* p, LONG cx, LONG cy, LPCWSTR pszBackground)
{
    if (!p)
        return;
    p->SetStyleFlag(1);
    p->SetSize(cx, cy);
    p->SetOverlayFlag(1);
    BackgroundImage(p, pszBackground);
}

// The window strip's buttons, shared by the player's toolbar and the top control window.
enum WindowButton
{
    kMinButton,
    kMaxButton,
    kCloseButton,
};

// Style, state count, padding and images of a window-strip button; the layout
// places it (alignment, cursor, margin) and names it.
inline void WindowButtonLook(IKPButton* p, WindowButton which)
{
    if (!p)
        return;
    static const struct
    {
        LPCWSTR pszStyle;
        LPCWSTR pszImages[3];
        LPCWSTR pszCheckedImages[3];
    } kLooks[] = {
        {u"ctrlbar_min",
         {u"platformres:ctrlbar_btn\\min_normal.svg", u"platformres:ctrlbar_btn\\min_hover.svg",
          u"platformres:ctrlbar_btn\\min_down.svg"},
         {}},
        {u"ctrlbar_max",
         {u"platformres:ctrlbar_btn\\max_normal.svg", u"platformres:ctrlbar_btn\\max_hover.svg",
          u"platformres:ctrlbar_btn\\max_click.svg"},
         {u"platformres:ctrlbar_btn\\max2_normal.svg", u"platformres:ctrlbar_btn\\max2_hover.svg",
          u"platformres:ctrlbar_btn\\max2_click.svg"}},
        {u"ctrlbar_close", {}, {}},
    };
    const auto& look = kLooks[which];
    p->SetStyle(CComBSTR(look.pszStyle));
    p->SetPadding(8, 8, 8, 8);
    if (look.pszImages[0])
        ButtonImages(p, look.pszImages[0], look.pszImages[1], look.pszImages[2]);
    if (look.pszCheckedImages[0]) {
        // The maximise button's second state shows the restore images.
        p->SetStateCount(2);
        ButtonCheckedImages(p, look.pszCheckedImages[0], look.pszCheckedImages[1], look.pszCheckedImages[2]);
    }
}

// The hidden clock of a toolbar's left panel ("system_time"); the layout aligns and sizes it.
inline void SystemTimeLook(IKPStatic* p)
{
    if (!p)
        return;
    p->SetTextColor(0xFFEEEEEE);
    p->SetMargin(20, 4, 0, 0);
    p->SetLayoutOption(1);
    p->SetHidden(1);
    p->SetIntOption(1);
    p->SetFont(Font(u"Tahoma", 10.0, 600));
    Name(p, u"system_time");
}

// The hidden, dark root frame of a status layout (loading, load failure) with its
// centred vertical "EmptyPanel"; fill(panel) builds the panel's children while
// both are still being built. FALSE when an element could not be created.
template <class Fill>
BOOL StatusFrame(IKPElement* pParent, LPCWSTR pszRootName, CComPtr<IKPElement>& pRoot,
                 CComPtr<IKPStackPanel>& spPanel, Fill fill)
{
    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    pRoot = static_cast<IKPElement*>(spRoot.p);
    CUIElementScope root(spRoot, pParent);
    spRoot->SetContainerOption(1);
    spRoot->SetIntOption(10);
    spRoot->SetHidden(1);
    Background(spRoot, 0xFF2E2E36);
    Name(spRoot, pszRootName);

    if (!Util::KP::CreateStackPanel(&spPanel))
        return FALSE;
    CUIElementScope panel(spPanel, spRoot);
    Util::KP::SetAlignment(spPanel, kCenter);
    spPanel->SetOrientation(0);
    AutoSize(spPanel);
    Name(spPanel, u"EmptyPanel");
    return fill(static_cast<IKPElement*>(spPanel.p));
}

// The status line "text" of a status layout's panel.
inline BOOL StatusText(IKPElement* pPanel, CComPtr<IKPStatic>& spText, DWORD argb, LPCWSTR pszText)
{
    if (!Util::KP::CreateStatic(&spText))
        return FALSE;
    CUIElementScope s(spText, pPanel);
    Util::KP::SetAlignment(spText, kTopCenter);
    spText->SetMargin(0, 6, 0, 0);
    spText->SetTextColor(argb);
    spText->SetText(CComBSTR(pszText));
    AutoSize(spText);
    spText->SetFont(Font(u"Tahoma", 10.5, 500));
    Name(spText, u"text");
    return TRUE;
}

} // namespace ui::steps
