// The host's main player object (MainPlayerLib), created from its library file
// by class id. The control bar asks it where the high-quality player's bar
// begins, to place its pop-ups above it. UI thread.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct IMainPlayer : IUnknown
{
    // The screen y of the top edge of the player's control bar; 0 while it has none.
    virtual HRESULT GetCtrlBarTop(LONG* plTop) = 0;
};
KH_DECLARE_IID(IMainPlayer, "{923EFE82-7D64-4A0B-B364-933773931357}");

namespace hostapi {
inline constexpr char16_t kMainPlayerLib[] = u"MainPlayerLib";
inline const CLSID& CLSID_MainPlayer()
{
    static const CLSID id = com::MakeGuid("{33843254-A7E2-49F2-829E-4376FF6D4E9B}");
    return id;
}
} // namespace hostapi
