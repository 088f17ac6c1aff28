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

// The frame that makes the current page call, as the view knows it.
struct WebCallerFrame
{
    std::u16string strUrl;
    bool bMainFrame = true;
};

class IWebViewContext
{
public:
    // The class name the trace lines of the view's page methods carry ("CWebkitBrowser").
    virtual const char16_t* GetLogClassName() = 0;
    virtual int GetEmbedType() = 0;
    // The last URL opened or navigated to in the main frame.
    virtual std::u16string GetLastUrl() = 0;
    // Who calls now; a view that cannot tell gives its main frame's current URL.
    virtual WebCallerFrame GetCallerFrame() = 0;
    // "main", "player", "kinohallPlayer" or "".
    virtual std::u16string GetContainerName() = 0;
    virtual bool IsViewVisible() = 0;
    // False while the view has no web control (not created yet, or destroyed).
    virtual bool HasWebControl() = 0;
    virtual void DisableContextMenu(bool bDisable) = 0;
    // The page said it is ready ("OnReady").
    virtual void OnPageReady() = 0;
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
