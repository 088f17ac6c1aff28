// IWebkit3CallBack: how the WebView2 browser frame tells its owner about the
// page (the right-panel browser implements it). 25 operations in a fixed order,
// each with an empty default body so an owner overrides only what it serves.
// The owner outlives the frame or forgets it first. UI thread only.
#pragma once

#include "BusinessServices/BusinessWeb.h"
#include "com/Variant.h"
#include "core/NRData.h"

class IWebkit3CallBack
{
public:
    virtual void OnBeforeNavigate(INRData*) {}
    virtual void OnDocumentComplete(INRData*) {}
    virtual void OnNavigateComplete(INRData*) {}
    virtual void OnNavigateError(INRData*, int*, const business::WebOpenUrlInfo&) {}
    virtual void OnSourceChanged(BSTR, BOOL) {}
    // A non-zero handled flag stops the frame's own handling.
    virtual void OnNewWindow(INRData*, int*) {}
    virtual void OnDownloadStarting(BSTR, BSTR, int*, int*) {}
    virtual void OnClose() {}
    // The reopen flag comes in with the frame's decision; the owner may change it.
    virtual void OnCrash(BSTR, LONG, int*) {}
    virtual void OnInitFailed(BSTR, BSTR, BSTR) {}
    virtual void OnReserved1() {}
    // Device pixels.
    virtual void OnPointerNotice1(BSTR, LONG, LONG) {}
    virtual void OnPointerNotice2(BSTR, LONG, LONG) {}
    virtual void OnPointerNotice3(BSTR, LONG, LONG) {}
    virtual void OnPointerNotice4(BSTR, LONG, LONG) {}
    virtual void OnPointerNotice5(BSTR, LONG, LONG) {}
    virtual void OnPointerWheel(BSTR, LONG, LONG, LONG) {}
    virtual void OnBoundsChanging(LONG, LONG, LONG, LONG, int*) {}
    // Every page call the bridge lets through, before the frame's own methods.
    virtual void OnWebkit3JSInvoke(BSTR, DISPPARAMS*, VARIANT*, int*) {}
    virtual void OnLoginStatusCookieChanged(BOOL, int*) {}
    virtual void OnReserved2() {}
    virtual void OnReady() {}
    virtual void OnCloseBtnClick() {}
    virtual void OnErrorCode(IUnknown*, LONG) {}
    virtual void OnBlankFrameChecked(int) {}

protected:
    ~IWebkit3CallBack() = default;
};
