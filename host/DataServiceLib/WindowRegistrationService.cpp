// The host's two window-registration services: each keeps the set of windows
// registered with it. Both classes share the implementation and differ in
// their class and interface ids.
#include "hostapi/WindowRegistrationService.h"
#include "DataServiceLib/DataServiceClassTable.h"
#include "DataServiceLib/WindowRegistrationControl.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace {

// One lock guards both members. The windows are kept per service number, while calls is a single
// list for both services, in the order in which they were made.
struct State
{
    std::mutex lock;
    std::map<int, std::vector<HWND>> windows;
    std::vector<windowreg::Call> calls;
};

State& S()
{
    static State state;
    return state;
}

// N selects the interface id and the key into State::windows. The windows are not stored in the
// object, so instances with the same N share one list and it outlives them.
template <int N> class CWindowRegistrationService final : public IWindowRegistrationService
{
public:
    static const IID& Iid()
    {
        return N == 1 ? hostapi::IID_WindowRegistrationService() : hostapi::IID_WindowRegistrationService2();
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IidOf<IUnknown>() || riid == Iid()) {
            *ppv = static_cast<IWindowRegistrationService*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_ref; }
    ULONG Release() override
    {
        // The result is kept in a local because m_ref can no longer be read after delete this.
        ULONG n = --m_ref;
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT RegisterWindow(HWND hWnd) override
    {
        // A null window is refused before the lock, so it leaves no trace in calls.
        if (!hWnd)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> l(S().lock);
        auto& list = S().windows[N];
        // A window is listed once however often it registers, so one UnregisterWindow undoes two
        // registrations. The repeated call is still recorded.
        if (std::find(list.begin(), list.end(), hWnd) == list.end())
            list.push_back(hWnd);
        S().calls.push_back({N, true, hWnd});
        return S_OK;
    }
    HRESULT UnregisterWindow(HWND hWnd) override
    {
        std::lock_guard<std::mutex> l(S().lock);
        auto& list = S().windows[N];
        // Looked up before the erase, since the return value depends on it: S_FALSE tells the
        // caller that the window was not registered. Such a call is recorded as well.
        const bool bFound = std::find(list.begin(), list.end(), hWnd) != list.end();
        list.erase(std::remove(list.begin(), list.end(), hWnd), list.end());
        S().calls.push_back({N, false, hWnd});
        return bFound ? S_OK : S_FALSE;
    }

private:
    ~CWindowRegistrationService() = default;
    // Starts at zero, so a new object has no owner until the first AddRef or successful
    // QueryInterface.
    std::atomic<ULONG> m_ref{0};
};

dataservice::DataServiceClassRegistrar s_service1("{97E08BA0-B2DA-4B9A-909F-91DAE3B9042D}",
                                                  &hostlib::CreateComObject<CWindowRegistrationService<1>>);
dataservice::DataServiceClassRegistrar s_service2("{11B08241-250C-46A5-8E78-1912CB557B61}",
                                                  &hostlib::CreateComObject<CWindowRegistrationService<2>>);

} // namespace

namespace windowreg {

std::vector<HWND> RegisteredWindows(int nService)
{
    std::lock_guard<std::mutex> l(S().lock);
    // Returns a copy made under the lock. A number with no windows gives an empty list, and the
    // lookup adds an empty entry for it.
    return S().windows[nService];
}

std::vector<windowreg::Call> Calls()
{
    std::lock_guard<std::mutex> l(S().lock);
    return S().calls;
}

void Reset()
{
    std::lock_guard<std::mutex> l(S().lock);
    // Windows and calls are cleared under one lock, so no reader sees one emptied without the
    // other. Existing service objects stay usable and start from an empty list.
    S().windows.clear();
    S().calls.clear();
}

} // namespace windowreg
