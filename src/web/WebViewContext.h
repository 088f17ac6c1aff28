// IWebViewContext: what the page-method library (WebPageMethods.h) needs of
// the web view that a page call arrives in: the page's URLs and the calling
// frame, the view's place and visibility, its host objects (made on first use
// by the view, not referenced here), and the few view operations some methods
// trigger. Both browser frames implement it, so the page methods are written
// once. UI thread only; the view outlives every call it passes a context to.
#pragma once

#include "com/Types.h"

#include <string>

struct IHostWebApi;
struct IUserData;
struct INuvaroMainModule;
struct IHostObserverCenter;
struct IObserver;
class CNuvaroSystemStart;

// The frame that makes the current page call or started the current link or
// window, as the browser named it. A frame the browser did not name is given as
// a child frame.
struct WebCallerFrame
{
    WebCallerFrame() = default;
    WebCallerFrame(std::u16string url, bool bMain, std::u16string ownerOrigin = {})
        : strUrl(std::move(url)), bMainFrame(bMain), strOwnerOrigin(std::move(ownerOrigin))
    {
    }

    std::u16string strUrl;
    bool bMainFrame = true;
    // In a view its owner marks trusted: the origin of the URL the owner opened
    // (core::UrlOrigin); empty in any other view.
    std::u16string strOwnerOrigin;
};

class IWebViewContext
{
public:
    // The class name the trace lines of the view's page methods carry ("CWebkitBrowser").
    virtual const char16_t* GetLogClassName() = 0;
    virtual int GetEmbedType() = 0;
    // The last URL opened or navigated to in the main frame.
    virtual std::u16string GetLastUrl() = 0;
    // Who calls now, as the element reports it; outside a page call, link or
    // window event nobody is named (a child frame at the page's current URL).
    virtual WebCallerFrame GetCallerFrame() = 0;
    // "main", "player", "kinohallPlayer" or "".
    virtual std::u16string GetContainerName() = 0;
    virtual bool IsViewVisible() = 0;
    // False while the view has no web control (not created yet, or destroyed).
    virtual bool HasWebControl() = 0;
    virtual void DisableContextMenu(bool bDisable) = 0;
    // The page said it is ready ("OnReady").
    virtual void OnPageReady() = 0;
    // What only a WebView2 view serves: the page's current URL as the element
    // reports it (empty without one), the page's notice that the injected script
    // ran, and its "Close".
    virtual std::u16string GetPageUrl() { return {}; }
    virtual void OnInjectJsDone() {}
    virtual void OnPageClose() {}
    // Deferred host write of one common-information pair (after the call returns).
    virtual void PostSetInfo(const std::u16string& strKey, const std::u16string& strValue) = 0;

    // Host objects; null when they cannot be made.
    virtual IHostWebApi* GetHostWebApi() = 0;
    virtual IUserData* GetUserData() = 0;
    virtual INuvaroMainModule* GetMainModule() = 0;
    virtual IHostObserverCenter* GetObserverCenter() = 0;
    // The view's own observer, through which subscribed notices reach the page.
    virtual IObserver* GetObserver() = 0;
    virtual CNuvaroSystemStart* GetSystemStart() = 0;

protected:
    ~IWebViewContext() = default;
};
