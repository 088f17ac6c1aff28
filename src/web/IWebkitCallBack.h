// IWebkitCallBack: how the legacy browser frame tells its owner about page
// events (the right-panel browser implements it); IWebPaintCallback: the
// paint notice the frame passes on. The owner outlives the frame or forgets
// it first. UI thread only.
#pragma once

#include "com/Unknown.h"
#include "core/NRData.h"

class IWebkitCallBack
{
public:
    virtual void OnBeforeNavigate(INRData* pEvent) = 0;
    virtual void OnDocumentComplete(INRData* pEvent) = 0;
    virtual void OnNavigateComplete(INRData* pEvent) = 0;
    virtual void OnNavigateError(INRData* pEvent, int* pnOut) = 0;
    virtual void OnNewWindow(INRData* pEvent, int* pnCancel) = 0;
    virtual void OnJSInvoke(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult, int* pnHandled) = 0;
    virtual void OnWebkitCrash(BSTR bstrUrl, bool bStatusOne) = 0;
    virtual void OnPluginDownloadComplete(INRData* pData) = 0;
    virtual void OnReady() = 0;
    virtual void OnPaint(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d) = 0;
    virtual void OnCertificateDateError() = 0;

protected:
    ~IWebkitCallBack() = default;
};

struct IWebPaintCallback : IUnknown
{
    virtual HRESULT OnPaint(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d) = 0;
};
KH_DECLARE_IID(IWebPaintCallback, "{E4C7746D-E181-432E-BA3C-C74C30F0F777}");
