/*
 * Answers the host's web API from preset values and records the commands and login calls it
 * receives. The API objects are stateless: they share one mutex-guarded state with the control
 * functions at the end, so new values or a reset also take effect for objects already handed out.
 * The accessors go through small private helpers that do the locking in one place.
 */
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
    std::vector<std::u16string> calls;
    hostapicontrol::HostWebApiValues values;
    LONG result = 0;
    bool available = true;
};

WebApiState& GetWebApiState()
{
    // Deliberately never freed, so late calls during process exit do not touch a destroyed mutex.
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
        // The out value is optional. The method itself returns S_OK either way, so a caller learns
        // the host's answer only through plResult.
        if (plResult)
            *plResult = s.result;
        return S_OK;
    }

    HRESULT GetVersion(LONG* plVersion) override
    {
        return Number(&hostapicontrol::HostWebApiValues::version, plVersion);
    }
    HRESULT GetVersionDescription(BSTR* pbstrDescription) override
    {
        if (!pbstrDescription)
            return E_POINTER;
        WebApiState& s = GetWebApiState();
        std::lock_guard lock(s.mutex);
        // Keeps a missing text apart from an empty one: missing gives S_FALSE and null, while an
        // empty description is answered with S_OK.
        if (s.values.versionDescriptionMissing) {
            *pbstrDescription = nullptr;
            return S_FALSE;
        }
        *pbstrDescription = SysAllocStringView(s.values.versionDescription);
        // The text is a fresh allocation made under the lock; the caller frees it with
        // SysFreeString.
        return S_OK;
    }
    HRESULT GetProtocalVersion(LONG* plVersion) override
    {
        return Number(&hostapicontrol::HostWebApiValues::protocolVersion, plVersion);
    }
    HRESULT GetZXFacePath(BSTR* pbstrPath) override
    {
        return Text(&hostapicontrol::HostWebApiValues::faceFolder, pbstrPath);
    }
    HRESULT GetNuvaroWebTemplPath(BSTR* pbstrPath) override
    {
        return Text(&hostapicontrol::HostWebApiValues::webTemplFolder, pbstrPath);
    }
    HRESULT LoginNuvaro() override { return Record(u"LoginNuvaro()"); }
    HRESULT LoginNuvaroWithPay(BSTR bstrText) override
    {
        // The argument becomes part of the recorded line: the text "abc" is stored as
        // "LoginNuvaroWithPay(abc)". No login takes place.
        return Record(u"LoginNuvaroWithPay(" + std::u16string(BstrView(bstrText)) + u")");
    }
    HRESULT LoginWithTalkoraPay(BSTR bstrText) override
    {
        return Record(u"LoginWithTalkoraPay(" + std::u16string(BstrView(bstrText)) + u")");
    }
    HRESULT LogoutNuvaro() override { return Record(u"LogoutNuvaro()"); }
    HRESULT GetDownloadCount(LONG* plCount) override
    {
        return Number(&hostapicontrol::HostWebApiValues::downloadCount, plCount);
    }

private:
    // The member pointer picks the field, so the numeric getters share one null check and one
    // locked read. A null out pointer gives E_POINTER.
    static HRESULT Number(LONG hostapicontrol::HostWebApiValues::*field, LONG* pl)
    {
        if (!pl)
            return E_POINTER;
        WebApiState& s = GetWebApiState();
        std::lock_guard lock(s.mutex);
        *pl = s.values.*field;
        return S_OK;
    }
    // Text counterpart of Number. The copy is allocated while the lock is held, so a concurrent
    // SetHostWebApiValues cannot change the string halfway through; the caller owns the result.
    static HRESULT Text(std::u16string hostapicontrol::HostWebApiValues::*field, BSTR* pbstr)
    {
        if (!pbstr)
            return E_POINTER;
        WebApiState& s = GetWebApiState();
        std::lock_guard lock(s.mutex);
        *pbstr = SysAllocStringView(s.values.*field);
        return S_OK;
    }
    static HRESULT Record(std::u16string call)
    {
        WebApiState& s = GetWebApiState();
        std::lock_guard lock(s.mutex);
        // Login and logout calls share this list, which keeps their relative order; URL commands
        // are kept in a separate one.
        s.calls.push_back(std::move(call));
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
        // The inner block releases the lock before the object is built. Availability matters only
        // here, so existing objects go on answering.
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

void SetHostWebApiValues(const HostWebApiValues& values)
{
    auto& s = hostapilib::GetWebApiState();
    std::lock_guard lock(s.mutex);
    // Replaces the whole set: a field the caller left untouched goes back to its default. To
    // change one value, pass the others again.
    s.values = values;
}

std::vector<std::u16string> RecordedWebApiCalls()
{
    auto& s = hostapilib::GetWebApiState();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

// Clears records, preset values, result and availability under one lock, so no reader sees a
// half-reset state.
void ResetHostWebApi()
{
    auto& s = hostapilib::GetWebApiState();
    std::lock_guard lock(s.mutex);
    s.commandUrls.clear();
    s.calls.clear();
    s.values = HostWebApiValues();
    s.result = 0;
    s.available = true;
}

} // namespace hostapicontrol
