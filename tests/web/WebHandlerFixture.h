// Shared set-up of the web handler suites: every host stand-in the handlers
// call starts from its defaults, the main player's control and the login
// object are small planted doubles, and calls go through the process table.
#pragma once

#include "BusinessServices/BusinessServicesControl.h"
#include "DataServiceLib/DetailInfoControl.h"
#include "DravikSdk/DravikClient.h"
#include "HostApi/HostApiControl.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroDownload/GameDownloadControl.h"
#include "UserDataLib/UserDataControl.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/TComObject.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/NuvaroAppLogin.h"
#include "log/LogWriter.h"
#include "support/CtrlDouble.h"
#include "support/LogSearch.h"
#include "web/WebInterface.h"
#include "win/Library.h"

#include <gtest/gtest.h>

namespace webtest {

using khtest::Logged;

// What the planted main-player control answers.
struct MainCtrlValues
{
    std::u16string pid, primaryId, secondaryId, playCommandUrl;
};
// One object shared by all sources that include this header. The double reads it on each call, so
// a test may change it after the control has been created.
inline MainCtrlValues g_mainCtrl;
inline LONG g_loginStatus = 0;

// Answers the four queries the tests need; the remaining methods come from the base class.
class FakeMainCtrl : public khtest::CtrlDouble
{
public:
    HRESULT GetPlayCommandUrl(BSTR* p) override { return Text(g_mainCtrl.playCommandUrl, p); }
    HRESULT GetPrimaryId(BSTR* p) override { return Text(g_mainCtrl.primaryId, p); }
    HRESULT GetSecondaryId(BSTR* p) override { return Text(g_mainCtrl.secondaryId, p); }
    HRESULT GetPid(BSTR* p) override { return Text(g_mainCtrl.pid, p); }

private:
    // Each call allocates a new string that the caller has to free, as COM expects of an out
    // parameter.
    static HRESULT Text(const std::u16string& text, BSTR* p)
    {
        *p = SysAllocStringView(text);
        return S_OK;
    }
};

class FakeLogin : public com::TComObject<INuvaroAppLogin>
{
public:
    HRESULT GetLoginStatus(LONG* pl) override
    {
        *pl = g_loginStatus;
        return S_OK;
    }
};

template <class T> HRESULT CreateFake(REFIID riid, void** ppv)
{
    // The smart pointer holds the object during the query, so it survives until QueryInterface has
    // taken the caller's own reference.
    CComPtr<IUnknown> sp(static_cast<IUnknown*>(new T));
    return sp->QueryInterface(riid, ppv);
}

// A class factory around a plain function, so one class serves every double. The outer object is
// ignored and locking has no effect.
class FakeFactory : public com::TComObject<IClassFactory>
{
public:
    explicit FakeFactory(HRESULT (*create)(REFIID, void**)) : m_create(create) {}
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return m_create(riid, ppv); }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    HRESULT (*m_create)(REFIID, void**);
};

// Shared body of the class-object functions below. The out pointer is cleared first, so a caller
// asking for another class gets null along with the error code.
inline HRESULT ServeClass(REFCLSID rclsid, REFCLSID served, HRESULT (*create)(REFIID, void**), REFIID riid,
                          void** ppv)
{
    *ppv = nullptr;
    if (rclsid != served)
        return CLASS_E_CLASSNOTAVAILABLE;
    CComPtr<IClassFactory> spFactory(new FakeFactory(create));
    return spFactory->QueryInterface(riid, ppv);
}

inline HRESULT MainCtrlClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ServeClass(rclsid, hostapi::CLSID_MainMediaCtrl(), &CreateFake<FakeMainCtrl>, riid, ppv);
}

inline HRESULT LoginClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ServeClass(rclsid, hostapi::CLSID_NuvaroAppLogin(), &CreateFake<FakeLogin>, riid, ppv);
}

// Takes over the string: the text is copied before the BSTR is freed, so the result stays valid
// and the argument must not be used again.
inline std::u16string Take(BSTR b)
{
    std::u16string text(BstrView(b));
    SysFreeString(b);
    return text;
}

class WebHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostapicontrol::ResetHostWebApi();
        hostapicontrol::Reset();
        hostshell::Reset();
        businesscontrol::Reset();
        userdata::Reset();
        gamedownload::Reset();
        detail_info::ClearRecords();
        DravikClient::SetA3("");
        base::SetOnLine(TRUE);
        g_mainCtrl = MainCtrlValues();
        g_loginStatus = 0;
        // Each library name leads to its own class-object function, so the handlers create the
        // doubles through the usual COM route.
        win::PlantClassFactory(u"MediaControlLib", &MainCtrlClassObject);
        win::PlantClassFactory(u"LoginLib", &LoginClassObject);
        // Comes last, so a later search of the log finds only lines written by the test itself.
        logwriter::ClearLines();
    }
    void TearDown() override
    {
        // Lets go of the video object a test may have planted, before the class factories are
        // removed.
        hostshell::SetCurrentAllVideoInfo(nullptr);
        win::UnplantLibrary(u"MediaControlLib");
        win::UnplantLibrary(u"LoginLib");
    }

    // A call from a page the bridge does (or does not) trust; null params stay null.
    static std::u16string Call(const char16_t* name, const char16_t* params, bool trusted = false)
    {
        // A null pointer makes a null BSTR and u"" an empty one. The handlers see these as
        // different input: search, for instance, refuses null parameters.
        CComBSTR bstrName(name), bstrParams(params);
        webinterface::HandlerCallContext context;
        context.bTrustedPage = trusted;
        return Take(webinterface::DispatchHandler(bstrName, bstrParams, false, context));
    }
};

} // namespace webtest
