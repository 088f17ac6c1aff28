// The host's web API object: the entry through which pages and handlers hand
// URL commands to the host, ask for the client's version numbers and folders
// and start a login or logout. Made afresh from the host API library (HostApi)
// by each caller. UI thread.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct IHostWebApi : IUnknown
{
    // Runs one host URL command; *plResult is 0 when the host took it.
    virtual HRESULT OpenCommandUrl(BSTR bstrUrl, LONG* plResult) = 0;
    // Each text is a new BSTR the caller frees; S_FALSE and null when the host has none.
    virtual HRESULT GetVersion(LONG* plVersion) = 0;
    virtual HRESULT GetVersionDescription(BSTR* pbstrDescription) = 0;
    virtual HRESULT GetProtocalVersion(LONG* plVersion) = 0;
    virtual HRESULT GetZXFacePath(BSTR* pbstrPath) = 0;
    virtual HRESULT GetNuvaroWebTemplPath(BSTR* pbstrPath) = 0;
    virtual HRESULT LoginNuvaro() = 0;
    virtual HRESULT LoginNuvaroWithPay(BSTR bstrText) = 0;
    virtual HRESULT LoginWithTalkoraPay(BSTR bstrText) = 0;
    virtual HRESULT LogoutNuvaro() = 0;
    virtual HRESULT GetDownloadCount(LONG* plCount) = 0;
};
KH_DECLARE_IID(IHostWebApi, "{C909C68C-AD70-469E-8221-39EBF448912E}");

namespace hostapi {
inline const CLSID& CLSID_HostWebApi()
{
    static const CLSID id = com::MakeGuid("{D9EBCF5D-3F8F-4B6A-89BA-70577BE73C62}");
    return id;
}
} // namespace hostapi
