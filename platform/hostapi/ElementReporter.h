// The host's element reporter: tags framework elements for the host's element
// statistics. A host module places it in the process-wide shared record
// (ProcessSharedContext.h); callers check for null before every use. Page and
// element are framework element objects. UI thread.
#pragma once

#include "com/Unknown.h"

struct IElementReporter : IUnknown
{
    virtual HRESULT SetPageParam(IUnknown* pPage, LPCWSTR pszKey, LPCWSTR pszValue) = 0;
    virtual HRESULT SetPageId(IUnknown* pPage, LPCWSTR pszPageId) = 0;
    virtual HRESULT SetElementParam(IUnknown* pElement, LPCWSTR pszKey, LPCWSTR pszValue) = 0;
    virtual HRESULT SetElementId(IUnknown* pElement, LPCWSTR pszElementId) = 0;
    virtual HRESULT SetFirstReportPolicy(IUnknown* pElement, LONG lPolicy) = 0;
    virtual HRESULT SetSecondReportPolicy(IUnknown* pElement, LONG lPolicy) = 0;
    virtual HRESULT SetThirdReportPolicy(IUnknown* pElement, LONG lPolicy) = 0;
    // Values of the host's report session that pages read; each a new BSTR the caller frees.
    virtual HRESULT GetUsid(BSTR* pbsValue) = 0;
    virtual HRESULT GetAppStartTime(BSTR* pbsValue) = 0;
    virtual HRESULT GetCtime(BSTR* pbsValue) = 0;
    virtual HRESULT GetTabExperimentId(BSTR* pbsValue) = 0;
    virtual HRESULT GetWifiMac(BSTR* pbsValue) = 0;
    virtual HRESULT GetWifiSsid(BSTR* pbsValue) = 0;
    // Two more report settings of an element: a text one and a number one.
    virtual HRESULT SetOption27(IUnknown* pElement, LPCWSTR pszValue) = 0;
    virtual HRESULT SetOption32(IUnknown* pElement, LONG lValue) = 0;
};
KH_DECLARE_IID(IElementReporter, "{2D7E9B13-4A6C-4F08-B5E2-81C3F7A60D59}");
