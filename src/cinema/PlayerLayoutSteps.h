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

} // namespace ui::steps
