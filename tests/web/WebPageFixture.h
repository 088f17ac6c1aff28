// A recording view context and page-call helpers for the page-method tests.
#pragma once

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWeb.h"
#include "BusinessServices/BusinessWebControl.h"
#include "BusinessServices/ReportIdentity.h"
#include "DravikSdk/DravikClient.h"
#include "HostApi/HostApiControl.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/UserGuid.h"
#include "UserDataLib/UserDataControl.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/Utf.h"
#include "hostapi/CBStorage.h"
#include "hostapi/HostObserverCenter.h"
#include "hostapi/HostWebApi.h"
#include "log/LogWriter.h"
#include "module/SharedServices.h"
#include "web/NuvaroSystemStart.h"
#include "web/WebPageMethods.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace webtest {

// A page argument as the element types it.
using Arg = std::variant<std::u16string, LONG, bool>;

// Owns the VARIANTs of one call, argument 0 first.
class PageCall
{
public:
    // Fills rgvarg in reading order, so rgvarg[0] is the first argument; IDispatch::Invoke callers
    // usually pass them last to first.
    explicit PageCall(const std::vector<Arg>& args)
    {
        // The vector gets its final size before its address goes into m_params; growing it later
        // would leave rgvarg pointing at freed memory.
        m_values.resize(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            VARIANT& v = m_values[i];
            if (auto* text = std::get_if<std::u16string>(&args[i])) {
                v.vt = VT_BSTR;
                // Allocated by length, so an empty text still becomes a real BSTR. VariantClear in
                // the destructor frees it.
                v.bstrVal = SysAllocStringLen(text->data(), static_cast<UINT>(text->size()));
            } else if (auto* number = std::get_if<LONG>(&args[i])) {
                v.vt = VT_I4;
                v.lVal = *number;
            } else {
                v.vt = VT_BOOL;
                // A VARIANT's true is VARIANT_TRUE, which is -1, so the C++ bool is translated
                // instead of assigned.
                v.boolVal = std::get<bool>(args[i]) ? VARIANT_TRUE : VARIANT_FALSE;
            }
        }
        m_params.rgvarg = m_values.empty() ? nullptr : m_values.data();
        m_params.cArgs = static_cast<UINT>(m_values.size());
    }
    ~PageCall()
    {
        for (auto& v : m_values)
            VariantClear(&v);
    }
    // The pointer is good only as long as this PageCall lives.
    DISPPARAMS* Params() { return &m_params; }

private:
    std::vector<VARIANT> m_values;
    DISPPARAMS m_params;
};

// What a call answered: "untouched", "text:...", "number:N", "flag:true"/"flag:false".
inline std::u16string Describe(const VARIANT& v)
{
    // This pair is the marker WebPageTest::Call puts into the result beforehand; finding it intact
    // means the method set no answer.
    if (v.vt == VT_ERROR && v.scode == 0x7FFF)
        return u"untouched";
    if (v.vt == VT_BSTR)
        return u"text:" + std::u16string(BstrView(v.bstrVal));
    if (v.vt == VT_I4) {
        std::string s = std::to_string(v.lVal);
        // Digits and the minus sign are ASCII, so widening char by char gives correct UTF-16.
        return u"number:" + std::u16string(s.begin(), s.end());
    }
    if (v.vt == 12)
        return v.boolVal == VARIANT_TRUE ? u"flag:true" : v.boolVal == 0 ? u"flag:false" : u"flag:?";
    return u"other";
}

// The values a page may read only when it is trusted, each set for a scope to a
// text that starts with tag: the user and server GUIDs, the A3 id, the element
// reporter's usid, Wi-Fi MAC and SSID, the user's login, open id and data, the
// common information and the storage under "k". The host's own values come back
// at the end; the reporter's, the common information and the storage are emptied.
class ScopedIdentifiers
{
public:
    // Reads the present values before Set overwrites them. The user's values are not saved,
    // because the destructor resets them as a whole.
    explicit ScopedIdentifiers(const std::string& tag)
    {
        char szGuid[128] = {};
        base::GetUserGuid(szGuid, sizeof szGuid);
        m_guid = szGuid;
        m_a3 = DravikClient::GetA3();
        m_version = ZX_GetProtocolVersion();
        m_server = ZX_GetServerGuid();
        m_bucket = ZX_GetBucketId();
        Set(tag);
        userdata::UserValues user;
        user.mainLoginType = u"tq";
        user.openId = core::FromUtf8(tag + "-open");
        user.myData = core::FromUtf8(tag + "-data");
        userdata::SetValues(user);
    }
    ~ScopedIdentifiers()
    {
        // Emptying comes first: Set also writes the GUID, the A3 id and the server GUID, and would
        // wipe them if it ran after the restoring calls.
        Set("");
        base::SetUserGuid(m_guid);
        DravikClient::SetA3(m_a3);
        business::SetReportIdentity(m_version, m_server, m_bucket);
        userdata::Reset();
    }
    // A copy would run the restoring destructor a second time.
    ScopedIdentifiers(const ScopedIdentifiers&) = delete;
    ScopedIdentifiers& operator=(const ScopedIdentifiers&) = delete;

private:
    static void Set(const std::string& tag)
    {
        // With the tag "v7" the name "guid" gives "v7-guid"; an empty tag gives empty values,
        // which is how the destructor clears everything.
        auto value = [&](const char* name) { return tag.empty() ? std::string() : tag + "-" + name; };
        base::SetUserGuid(value("guid"));
        DravikClient::SetA3(value("a3"));
        // The identity is set as a triple, so the current version and bucket are passed back in
        // and just the server GUID changes.
        business::SetReportIdentity(ZX_GetProtocolVersion(), core::FromUtf8(value("server")),
                                    ZX_GetBucketId());
        for (const char* key : {"usid", "wifi_mac", "wifi_ssid"})
            hostshell::SetElementReporterValue(core::FromUtf8(key), core::FromUtf8(value(key)));
        business::SetCommonInfo(u"k", core::FromUtf8(value("info")).c_str(), 1, nullptr);
        if (ICBStorage* pStorage = business::GetStorage())
            pStorage->SetValue("k", value("store"));
    }

    std::string m_guid, m_a3;
    std::u16string m_version, m_server;
    LONG m_bucket = 0;
};

// Records what it hears. It lives inside FakeViewContext, so its reference counts are constants
// and Release doesn't delete it.
class FakeObserver final : public IObserver
{
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (riid == IidOf<IUnknown>() || riid == IidOf<IObserver>()) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    HRESULT Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL) override
    {
        heard.emplace_back(BstrView(bstrName), BstrView(bstrValue));
        return S_OK;
    }
    std::vector<std::pair<std::u16string, std::u16string>> heard;
};

// Stands in for the browser view: tests set the public fields to choose what the page methods see,
// and read the recording fields to learn what they did.
class FakeViewContext : public IWebViewContext
{
public:
    const char16_t* GetLogClassName() override { return u"CWebkitBrowser"; }
    int GetEmbedType() override { return 42; }
    std::u16string GetLastUrl() override { return lastUrl; }
    WebCallerFrame GetCallerFrame() override { return caller; }
    std::u16string GetContainerName() override { return u"player"; }
    bool IsViewVisible() override { return visible; }
    bool HasWebControl() override { return hasControl; }
    void DisableContextMenu(bool bDisable) override { menuDisabled.push_back(bDisable); }
    void OnPageReady() override { ++readyCount; }
    void PostSetInfo(const std::u16string& strKey, const std::u16string& strValue) override
    {
        postedInfo.emplace_back(strKey, strValue);
    }
    IHostWebApi* GetHostWebApi() override
    {
        // Created on first use and then kept. A test that changes the API's availability must
        // release spApi first, or the methods go on using the old object.
        if (!spApi)
            CreateInstanceFromFile(u"HostApi", hostapi::CLSID_HostWebApi(), nullptr, 1, IidOf<IHostWebApi>(),
                                   reinterpret_cast<void**>(&spApi.p), nullptr);
        return spApi;
    }
    IUserData* GetUserData() override { return GetUserDataObject(); }
    INuvaroMainModule* GetMainModule() override { return nullptr; }
    IHostObserverCenter* GetObserverCenter() override
    {
        // Kept like spApi, so the same rule holds: release spCenter before expecting a change in
        // availability to show.
        if (!spCenter)
            CreateInstanceFromFile(u"HostApi", hostapi::CLSID_HostObserverCenter(), nullptr, 1,
                                   IidOf<IHostObserverCenter>(), reinterpret_cast<void**>(&spCenter.p),
                                   nullptr);
        return spCenter;
    }
    IObserver* GetObserver() override { return &observer; }
    // Null until a test creates systemStart.
    CNuvaroSystemStart* GetSystemStart() override { return systemStart.get(); }

    std::u16string lastUrl = u"https://www.nuvaro.test/page";
    // A main frame under the white-listed nuvaro.test, so calls are trusted unless a test replaces
    // the caller.
    WebCallerFrame caller{u"https://www.nuvaro.test/page", true};
    bool visible = true;
    bool hasControl = true;
    std::vector<bool> menuDisabled;
    int readyCount = 0;
    std::vector<std::pair<std::u16string, std::u16string>> postedInfo;
    CComPtr<IHostWebApi> spApi;
    CComPtr<IHostObserverCenter> spCenter;
    FakeObserver observer;
    std::unique_ptr<CNuvaroSystemStart> systemStart;
};

class WebPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostapicontrol::Reset();
        hostapicontrol::ResetHostWebApi();
        businesswebcontrol::Reset();
        businesswebcontrol::SetWhiteList({u"nuvaro.test"});
        logwriter::ClearLines();
    }
    void TearDown() override
    {
        m_context.spApi.Release();
        // The observer is a member of m_context and is destroyed with the fixture, so it is
        // unsubscribed before the center is let go; otherwise the center could keep a dangling
        // pointer.
        if (m_context.spCenter)
            m_context.spCenter->RemoveObserver(CComBSTR(u"*"), &m_context.observer);
        m_context.spCenter.Release();
        hostapicontrol::Reset();
        hostapicontrol::ResetHostWebApi();
        businesswebcontrol::Reset();
    }

    // Runs one call; returns what it answered ("untouched" when it set nothing).
    std::u16string Call(const char16_t* name, const std::vector<Arg>& args = {}, bool* pFound = nullptr)
    {
        PageCall call(args);
        VARIANT result;
        // Preloads a marker no tested answer uses, so "set nothing" differs from an empty text or
        // a zero.
        result.vt = VT_ERROR;
        result.scode = 0x7FFF;
        CComBSTR bstrName(name);
        bool bFound =
            webpage::RunPageMethod(webpage::PageKind::Legacy, m_context, bstrName, call.Params(), &result);
        if (pFound)
            *pFound = bFound;
        // Describe copies the text out, so it has to run before VariantClear frees the BSTR.
        std::u16string answer = Describe(result);
        VariantClear(&result);
        return answer;
    }

    FakeViewContext m_context;
};

} // namespace webtest
