#include "HostApi/HostWebApi.h"
#include "HostApi/HostApiControl.h"

#include "com/Bstr.h"
#include "com/TComObject.h"
#include "hostapi/HostWebApi.h"
#include "log/Recording.h"

#include <mutex>

namespace hostapilib {
namespace {

struct WebApiState
{
    std::mutex mutex;
    std::vector<std::u16string> commandUrls;
    LONG result = 0;
    bool available = true;
};

WebApiState& GetWebApiState()
{
    static WebApiState* s = new WebApiState;
    return *s;
}

class CHostWebApi final : public com::TComObject<IHostWebApi>
{
public:
    HRESULT OpenCommandUrl(BSTR bstrUrl, LONG* plResult) override
    {
        WebApiState& s = GetWebApiState();
        std::lock_guard lock(s.mutex);
        s.commandUrls.emplace_back(BstrView(bstrUrl));
        records::Keep(s.commandUrls);
        if (plResult)
            *plResult = s.result;
        return S_OK;
    }
};

} // namespace

HRESULT CreateHostWebApi(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    {
        WebApiState& s = GetWebApiState();
        std::lock_guard lock(s.mutex);
        if (!s.available)
            return E_FAIL;
    }
    auto* api = new CHostWebApi();
    api->AddRef();
    HRESULT hr = api->QueryInterface(riid, ppv);
    api->Release();
    return hr;
}

} // namespace hostapilib

namespace hostapicontrol {

std::vector<std::u16string> RecordedCommandUrls()
{
    auto& s = hostapilib::GetWebApiState();
    std::lock_guard lock(s.mutex);
    return s.commandUrls;
}

void SetCommandUrlResult(LONG result)
{
    auto& s = hostapilib::GetWebApiState();
    std::lock_guard lock(s.mutex);
    s.result = result;
}

void SetHostWebApiAvailable(bool available)
{
    auto& s = hostapilib::GetWebApiState();
    std::lock_guard lock(s.mutex);
    s.available = available;
}

void ResetHostWebApi()
{
    auto& s = hostapilib::GetWebApiState();
    std::lock_guard lock(s.mutex);
    s.commandUrls.clear();
    s.result = 0;
    s.available = true;
}

} // namespace hostapicontrol
