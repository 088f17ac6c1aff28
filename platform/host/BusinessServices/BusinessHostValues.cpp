// Server URLs by key and the main window's width steps.
#include "BusinessServices/BusinessServices.h"

namespace business {

std::u16string GetLiveServerUrl(LPCWSTR pszKey)
{
    if (!pszKey || !*pszKey)
        return {};
    return GetRemoteConfig(pszKey, u"");
}

LONG GetNuvaroDlgWndSizeMax()
{
    return 1440;
}

LONG GetNuvaroDlgWndSizeMid()
{
    return 1200;
}

} // namespace business
