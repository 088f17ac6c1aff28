// Small steps shared by the player's code-built layouts: resources made for an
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
