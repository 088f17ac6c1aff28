// IPlayerAdInfo: the advertisement source a main-player media control hands out
// through ICtrl::GetAdInfo. Positions name the place an advertisement is shown
// in (2: the definition pop-up). Texts are new BSTRs the caller frees. UI thread.
#pragma once

#include "com/Unknown.h"

struct IPlayerAdInfo : IUnknown
{
    // The local picture file of the position's advertisement; empty when none.
    virtual HRESULT GetAdImagePath(LONG lPosition, BSTR* pbstrPath) = 0;
    virtual HRESULT GetAdText(LONG lPosition, BSTR* pbstrText) = 0;
    // Told once the position's advertisement is on screen.
    virtual HRESULT OnAdShown(LONG lPosition) = 0;
};
KH_DECLARE_IID(IPlayerAdInfo, "{E9A71B4C-208F-4BE8-8B98-FAD76160DE67}");
