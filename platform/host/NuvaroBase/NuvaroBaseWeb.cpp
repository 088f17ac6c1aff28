/*
 * Answers web-view queries from one process-wide set of values that the test functions replace.
 * Opening a URL only appends it to a list, which OpenedInSystemBrowser returns as a copy. The
 * state has no lock, so its users must stay on one thread.
 */
#include "NuvaroBase/NuvaroBaseWeb.h"

#include "NuvaroBase/NuvaroBase.h"

namespace {

struct WebHelpers
{
    std::vector<std::u16string> opened;
    bool available = true;
    std::u16string friendlyVersion = u"1.0.0.1", brand = u"DemoBrand", model = u"DemoModel";
};

WebHelpers& S()
{
    static WebHelpers state;
    return state;
}

} // namespace

namespace base {

std::u16string URLDecodeUTF8(std::u16string_view text)
{
    return UrlDecode(text, CP_UTF8);
}

BOOL OpenURLUsingIEW(LPCWSTR pszUrl)
{
    // Null, empty and refused URLs leave no entry, so the list holds just the calls that returned
    // TRUE.
    if (!pszUrl || !*pszUrl || !S().available)
        return FALSE;
    S().opened.emplace_back(pszUrl);
    return TRUE;
}

std::u16string GetNuvaroFriendlyVersion()
{
    return S().friendlyVersion;
}

std::u16string GetDevBrand()
{
    return S().brand;
}

std::u16string GetDevModel()
{
    return S().model;
}

std::vector<std::u16string> OpenedInSystemBrowser()
{
    return S().opened;
}

void SetSystemBrowserAvailable(bool available)
{
    S().available = available;
}

void SetDeviceValues(const std::u16string& friendlyVersion, const std::u16string& brand,
                     const std::u16string& model)
{
    S().friendlyVersion = friendlyVersion;
    S().brand = brand;
    S().model = model;
}

void ResetWebHelpers()
{
    // Assigning a fresh object empties the list, makes the browser available again and restores
    // the default device values.
    S() = WebHelpers();
}

} // namespace base
