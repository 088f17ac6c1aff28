// CFormatAdFrame: the advertisement strip at the top of the definition window
// ("frmFormatAd"): a logo picture, a short text and a corner icon, shown only
// while the main player's advertisement source has a picture file and a text
// for this window's position. A member of the window, bound into its layout.
// UI thread only.
#pragma once

#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPImageStatic.h"
#include "toolkit/RVKPStatic.h"

class CFormatAdFrame : public CRVKPFrame
{
public:
    // The window's advertisement position.
    static constexpr LONG kAdPosition = 2;

    CFormatAdFrame() = default;
    ~CFormatAdFrame() override;

    // Binds the strip to the named frame under pParent, then its three parts under it.
    BOOL Bind(IKPElement* pParent, LPCWSTR pszName);
    // Shows the current advertisement and tells the source; hides the strip when there is none.
    BOOL Update();

private:
    CRVKPImageStatic m_imgLogo;
    CRVKPImageStatic m_imgIcon;
    CRVKPStatic m_staticText;
};
