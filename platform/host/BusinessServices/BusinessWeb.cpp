/*
 * Answers web-view questions from in-memory state and records what the component reports back. The
 * business functions and the control functions share one state object: the control side sets the
 * white list, switches and values, and reads back the reports and sources that the business side
 * appends in call order. URL checks reduce a URL to its lower-case host first, then compare that
 * host with the list. Reset puts the shared state back to its defaults between uses.
 */
#include "BusinessServices/BusinessWebControl.h"
#include "hostapi/CBStorage.h"

#include <algorithm>
#include <mutex>

namespace {

class CStorage final : public ICBStorage
{
public:
    bool SetValue(const std::string& strKey, const std::string& strValue) override
    {
        values[strKey] = strValue;
        return true;
    }
    bool GetValue(const std::string& strKey, std::string& strValue) override
    {
        auto it = values.find(strKey);
        if (it == values.end())
            return false;
        strValue = it->second;
        return true;
    }
    std::map<std::string, std::string> values;
};

struct WebState
{
    std::recursive_mutex lock;
    std::vector<std::u16string> whiteList;
    bool restrict = false;
    std::vector<business::WebOpenUrlInfo> reports;
    std::vector<int> sources;
    bool porting = false;
    businesswebcontrol::WebValues values;
    CStorage storage;
};

// Built on the first call, which C++ makes thread-safe, so the state is ready even when another
// static's constructor asks for it.
WebState& S()
{
    static WebState state;
    return state;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// Folds only A to Z; other characters pass unchanged, so the result does not depend on the locale.
char16_t Lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string LowerText(std::u16string_view text)
{
    std::u16string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && LowerText(text.substr(0, prefix.size())) == prefix;
}

// The host part of an http(s) URL, lower case; empty for anything else.
std::u16string HostOf(std::u16string_view url)
{
    size_t start = 0;
    if (StartsWithNoCase(url, u"http://"))
        start = 7;
    else if (StartsWithNoCase(url, u"https://"))
        start = 8;
    else
        return {};
    size_t end = url.find_first_of(u"/?#\\", start);
    std::u16string_view authority =
        url.substr(start, end == std::u16string_view::npos ? url.npos : end - start);
    size_t at = authority.rfind(u'@');
    if (at != std::u16string_view::npos)
        authority.remove_prefix(at + 1);
    // Handled before the port is cut, since the address holds colons itself: "[::1]:80" gives
    // "[::1]", where the search for a colon would leave just "[". A missing closing bracket gives
    // empty text, which counts as not listed.
    if (!authority.empty() && authority.front() == u'[') { // IPv6 literal
        size_t close = authority.find(u']');
        return close == std::u16string_view::npos ? std::u16string()
                                                  : LowerText(authority.substr(0, close + 1));
    }
    size_t colon = authority.find(u':');
    if (colon != std::u16string_view::npos)
        authority = authority.substr(0, colon);
    return LowerText(authority);
}

} // namespace

namespace business {

// Null, a scheme other than http or https, and an empty host all give 0 before the list is looked
// at.
int CheckURLIsInWhiteList(LPCWSTR pszUrl)
{
    if (!pszUrl)
        return 0;
    std::u16string host = HostOf(pszUrl);
    if (host.empty())
        return 0;
    Lock lock(S().lock);
    for (const auto& entry : S().whiteList) {
        std::u16string domain = LowerText(entry);
        // An empty entry would otherwise match a host that ends in a dot, since empty text is a
        // suffix of everything.
        if (domain.empty())
            continue;
        if (host == domain)
            return 1;
        // The dot before the suffix is required. For the entry "example.com" (11 characters),
        // "v.example.com" (13) matches at index 2 with a dot at index 1, while "myexample.com" has
        // "y" there and fails. The size test keeps both subtractions from wrapping around.
        if (host.size() > domain.size() &&
            host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
            host[host.size() - domain.size() - 1] == u'.')
            return 1;
    }
    return 0;
}

int RestirctRedirectInWhiteList()
{
    Lock lock(S().lock);
    return S().restrict ? 1 : 0;
}

void ReportH5OpenUrlStatus(const WebOpenUrlInfo& info)
{
    Lock lock(S().lock);
    S().reports.push_back(info);
}

bool IsUrlIsAboutBlank(LPCWSTR pszUrl)
{
    return pszUrl && LowerText(pszUrl) == u"about:blank";
}

bool IsHttpProtocol(LPCWSTR pszUrl)
{
    return pszUrl && (StartsWithNoCase(pszUrl, u"http://") || StartsWithNoCase(pszUrl, u"https://"));
}

ICBStorage* GetStorage()
{
    return &S().storage;
}

} // namespace business

BOOL IsPortingAppPack()
{
    Lock lock(S().lock);
    return S().porting ? TRUE : FALSE;
}

void SetLastOpenMainPlayerSource(int nSource)
{
    Lock lock(S().lock);
    S().sources.push_back(nSource);
}

std::u16string ZX_GetCataloxTab()
{
    Lock lock(S().lock);
    return S().values.cataloxTab;
}

std::u16string ZX_GetStaisicBasicInfo()
{
    Lock lock(S().lock);
    return S().values.statisicBasicInfo;
}

LONG NU_GetIsPrivilegeOfNetBar()
{
    Lock lock(S().lock);
    return S().values.netBarPrivilege;
}

namespace businesswebcontrol {

void SetWhiteList(const std::vector<std::u16string>& domains)
{
    Lock lock(S().lock);
    S().whiteList = domains;
}

void SetRestrictRedirect(bool restrict)
{
    Lock lock(S().lock);
    S().restrict = restrict;
}

std::vector<business::WebOpenUrlInfo> OpenUrlReports()
{
    // Returns a copy made while the lock is held, so the caller can walk it while new reports
    // arrive.
    Lock lock(S().lock);
    return S().reports;
}

std::vector<int> LastOpenMainPlayerSources()
{
    Lock lock(S().lock);
    return S().sources;
}

void SetPortingAppPack(bool porting)
{
    Lock lock(S().lock);
    S().porting = porting;
}

void SetWebValues(const WebValues& values)
{
    Lock lock(S().lock);
    S().values = values;
}

std::map<std::string, std::string> StoredValues()
{
    Lock lock(S().lock);
    return S().storage.values;
}

void Reset()
{
    Lock lock(S().lock);
    S().whiteList.clear();
    S().restrict = false;
    S().reports.clear();
    S().sources.clear();
    S().porting = false;
    S().values = WebValues();
    S().storage.values.clear();
}

} // namespace businesswebcontrol
