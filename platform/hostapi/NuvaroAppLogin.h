// The login library's object (LoginLib): the user's login state and the
// dispatch events _INuvaroAppLoginEvents, advised through its connection point.
// UI thread.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct INuvaroAppLogin : IUnknown
{
    // The login status value; 0 while nobody is logged in.
    virtual HRESULT GetLoginStatus(LONG* plStatus) = 0;
};
KH_DECLARE_IID(INuvaroAppLogin, "{3831D418-A9DE-499E-BFF5-075C4C96A9A4}");

struct _INuvaroAppLoginEvents : IDispatch
{
};
KH_DECLARE_IID(_INuvaroAppLoginEvents, "{A33837D8-0AFD-411A-9F35-3CB156D98FA5}");

namespace hostapi {
inline const CLSID& CLSID_NuvaroAppLogin()
{
    static const CLSID id = com::MakeGuid("{E037D7E4-AC9A-4471-B03D-896E5A9E870B}");
    return id;
}
} // namespace hostapi
