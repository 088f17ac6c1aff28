// The host's element reporter, placed by the host side into the process's
// shared record so that the component's windows find it there. It records
// every tagging call.
#include "HostShell/HostElementReporter.h"
#include "HostShell/HostShellState.h"

#include "com/Bstr.h"
#include "hostapi/ElementReporter.h"
#include "log/Recording.h"

#include <atomic>
#include <string>

using hostshell::detail::GetState;
using hostshell::detail::Text;

namespace {

// The setters funnel into Record or Policy, which append to the shared state's elementReports, and
// the getters read reporterValues through Value. All three take the state's mutex, so calls may
// come from different threads.
class CHostElementReporter : public IElementReporter
{
public:
    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // The out pointer is cleared before the interface is looked up, so a caller that gets
        // E_NOINTERFACE holds null and not an old value.
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<IElementReporter>()) {
            *ppv = static_cast<IElementReporter*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    // Reaching zero deletes nothing. The count exists only to give callers plausible return
    // values.
    ULONG Release() override { return --m_refs; } // lives for the process, as the record does

    // IElementReporter
    HRESULT SetPageParam(IUnknown* p, LPCWSTR k, LPCWSTR v) override
    {
        return Record(u"SetPageParam", p, k, v);
    }
    // The id is stored in the report's key field and the value stays empty, as it does for
    // SetElementId.
    HRESULT SetPageId(IUnknown* p, LPCWSTR id) override { return Record(u"SetPageId", p, id, nullptr); }
    HRESULT SetElementParam(IUnknown* e, LPCWSTR k, LPCWSTR v) override
    {
        return Record(u"SetElementParam", e, k, v);
    }
    HRESULT SetElementId(IUnknown* e, LPCWSTR id) override { return Record(u"SetElementId", e, id, nullptr); }
    HRESULT SetFirstReportPolicy(IUnknown* e, LONG n) override
    {
        return Policy(u"SetFirstReportPolicy", e, n);
    }
    HRESULT SetSecondReportPolicy(IUnknown* e, LONG n) override
    {
        return Policy(u"SetSecondReportPolicy", e, n);
    }
    HRESULT SetThirdReportPolicy(IUnknown* e, LONG n) override
    {
        return Policy(u"SetThirdReportPolicy", e, n);
    }

    HRESULT GetUsid(BSTR* p) override { return Value(u"usid", p); }
    HRESULT GetAppStartTime(BSTR* p) override { return Value(u"app_start_time", p); }
    HRESULT GetCtime(BSTR* p) override { return Value(u"ctime", p); }
    HRESULT GetTabExperimentId(BSTR* p) override { return Value(u"tab_experiment_id", p); }
    HRESULT GetWifiMac(BSTR* p) override { return Value(u"wifi_mac", p); }
    HRESULT GetWifiSsid(BSTR* p) override { return Value(u"wifi_ssid", p); }
    // Here the text goes into the value field and the key stays empty, unlike the id setters.
    HRESULT SetOption27(IUnknown* e, LPCWSTR v) override { return Record(u"SetOption27", e, nullptr, v); }
    HRESULT SetOption32(IUnknown* e, LONG n) override { return Policy(u"SetOption32", e, n); }

private:
    // A name that was never set is no error: the caller gets S_OK and an empty string. As with any
    // BSTR result, the string is the caller's to free.
    static HRESULT Value(const char16_t* name, BSTR* out)
    {
        if (!out)
            return E_POINTER;
        std::lock_guard lock(GetState().mutex);
        auto& values = GetState().reporterValues;
        auto it = values.find(name);
        *out =
            SysAllocStringView(it == values.end() ? std::u16string_view() : std::u16string_view(it->second));
        return S_OK;
    }
    // The target is stored as a bare pointer without a reference. It may outlive its object, so
    // use it only to compare identities, never to call through it.
    static HRESULT Record(const char16_t* method, IUnknown* target, LPCWSTR key, LPCWSTR value)
    {
        std::lock_guard lock(GetState().mutex);
        GetState().elementReports.push_back({method, target, Text(key), Text(value)});
        records::Keep(GetState().elementReports);
        // Still under the lock, so the observer hears the lines in the order of the records.
        // Notify locks the same mutex again, which therefore must allow nested locking.
        hostshell::detail::Notify(u"IElementReporter::" + std::u16string(method) + u" " + Text(key) + u" " +
                                  Text(value));
        return S_OK;
    }
    static HRESULT Policy(const char16_t* method, IUnknown* target, LONG n)
    {
        std::string s = std::to_string(n);
        // Decimal digits and the minus sign are ASCII, so widening char by char is exact: -5
        // becomes u"-5".
        std::u16string v(s.begin(), s.end());
        std::lock_guard lock(GetState().mutex);
        GetState().elementReports.push_back({method, target, std::u16string(), v});
        records::Keep(GetState().elementReports);
        hostshell::detail::Notify(u"IElementReporter::" + std::u16string(method) + u" " + v);
        return S_OK;
    }
    // Starts at 1 for the reference held by the process itself.
    std::atomic<ULONG> m_refs{1};
};

} // namespace

namespace hostshell {

IElementReporter* HostElementReporter()
{
    // Created on the first call, with the initialisation guarded by the language against
    // concurrent callers. It is never deleted, because the shared record keeps a plain pointer to
    // it that other modules may still use during shutdown.
    static CHostElementReporter* reporter = new CHostElementReporter;
    return reporter;
}

} // namespace hostshell

// Replaces an earlier value of the same name. Reset empties the whole map.
void hostshell::SetElementReporterValue(const std::u16string& name, const std::u16string& value)
{
    std::lock_guard lock(GetState().mutex);
    GetState().reporterValues[name] = value;
}
