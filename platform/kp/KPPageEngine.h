// The page engine behind one web element of the framework stand-in: what the
// element asks of a page and what the page tells the element. Without an engine
// (the default in tests) an element is scripted: tests play the page's side
// through kp::web. With one, a real browser renders the page; the element maps
// the engine's notices onto its own event ids and data bags.
//
// Threads: every call in both directions runs on the UI thread. An engine never
// blocks the UI thread waiting for a page; notices that need an answer
// (OnBeforeNavigate, OnPageCall ...) are answered at once, from the UI thread.
// Ownership: the element owns its engine (unique_ptr) and outlives every notice.
#pragma once

#include "com/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kp::web {

// A value crossing the page bridge, typed as the page passed it.
struct PageValue
{
    enum class Type
    {
        Undefined, // no value (a missing argument, or a result left untouched)
        Null,
        Bool,
        Int,    // a number that is a 32-bit integer
        Number, // any other number
        Text,
    };
    Type type = Type::Undefined;
    bool b = false;
    int32_t i = 0;
    double d = 0;
    std::u16string text;
};

// Which page-side object the engine injects before any page script runs.
enum class BridgeKind
{
    Legacy,  // window.external with the registered method names only
    Webview, // a page object on which any name can be called
};

struct NavigationRequest
{
    std::u16string url;
    bool bMainFrame = true;
    bool bRedirect = false;
    bool bUserGesture = false;
    int32_t nFrameId = 0; // a child frame's number, the same for the frame's life (0: main or unknown)
};

// The frame a page call, a link or a new window came from, as the browser named
// it. A frame the browser did not name is given as a child frame with no URL.
struct PageCaller
{
    std::u16string frameUrl; // the URL of the calling frame's document
    bool bMainFrame = true;  // false for a child frame
    int32_t nFrameId = 0;    // the child frame's number when the engine knows it
};

struct CertificateError
{
    std::u16string url;
    int32_t nEngineCode = 0;  // the engine's net error code (-200 name, -201 date, -202 authority ...)
    std::string strType;      // the engine's error text
    std::string rootPem = {}; // the last certificate of the server's chain as PEM; empty when not read
};

struct DownloadRequest
{
    std::u16string url;
    std::u16string suggestedName;
    std::u16string resultPath; // where the file goes when it is let through; empty when downloads are off
};

// What a page tells its element. Answers are given by returning.
class IPageEvents
{
public:
    // A document request (main frame or child frame, each redirect) before it
    // leaves. True lets it go; false cancels it and the page stays where it was.
    virtual bool OnBeforeNavigate(const NavigationRequest& request) = 0;
    // A link to a scheme the engine does not load (the engine drops it itself).
    virtual void OnCustomScheme(const std::u16string& url, const PageCaller& from) = 0;
    // window.open or a target=_blank link, from the frame that opened it. True would
    // allow; engines refuse either way when the answer is false.
    virtual bool OnNewWindow(const std::u16string& url, const PageCaller& from) = 0;
    // True continues the request despite the error; false cancels it.
    virtual bool OnCertificateError(const CertificateError& error) = 0;
    // Main-frame document committed and loaded (bOk), or failed with the engine's code.
    virtual void OnNavigationCompleted(const std::u16string& url, bool bOk, int32_t nErrorCode) = 0;
    // The end of a child frame's load that OnBeforeNavigate let go: loaded (bOk), failed
    // with the engine's code, or aborted (-3) because the frame went away first.
    virtual void OnChildFrameCompleted(int32_t nFrameId, bool bOk, int32_t nErrorCode) = 0;
    virtual void OnSourceChanged(const std::u16string& url, bool bWithinDocument) = 0;
    virtual void OnTitleChanged(const std::u16string& title) = 0;
    // A download is about to start; false cancels it (nothing reaches the result path).
    virtual bool OnDownload(const DownloadRequest& request) = 0;
    // The page called window.close() in its main frame; the page stays until the host acts.
    virtual void OnCloseRequested() = 0;
    virtual void OnContextMenu(int32_t x, int32_t y, const std::u16string& tagName,
                               const std::u16string& linkUrl) = 0;
    virtual void OnConsoleMessage(int32_t nLevel, const std::u16string& text) = 0;
    // The renderer died; the engine has not reloaded it.
    virtual void OnRenderProcessGone(int32_t nStatus, int32_t nErrorCode) = 0;
    // The browser died or never started; the engine is unusable from now on.
    virtual void OnEngineFailed(const std::string& reason) = 0;
    // A synchronous page call through the bridge (argument 0 is the page's first).
    // The returned value goes back to the page; Undefined when the host wrote none.
    virtual PageValue OnPageCall(const std::u16string& name, const std::vector<PageValue>& args,
                                 const PageCaller& from) = 0;

protected:
    ~IPageEvents() = default;
};

class IPageEngine
{
public:
    virtual ~IPageEngine() = default;

    // Set once, right after creation, before the first navigation.
    virtual void SetEvents(IPageEvents* pEvents) = 0;
    virtual void SetBridge(BridgeKind kind, const std::vector<std::u16string>& methodNames) = 0;

    virtual HRESULT Navigate(const std::u16string& url) = 0;
    virtual HRESULT Reload(bool bIgnoreCache) = 0;
    virtual HRESULT GoBack() = 0;
    virtual HRESULT GoForward() = 0;
    // Calls a page function with JSON-quoted text arguments, without waiting.
    virtual HRESULT CallFunction(const std::u16string& function, const std::vector<std::u16string>& args) = 0;
    virtual void SetViewport(int32_t nWidth, int32_t nHeight, double dScale) = 0;
    virtual void SetBackgroundColor(DWORD argb) = 0;
    virtual void SetUserAgent(const std::u16string& userAgent) = 0;
    // PNG bytes of the page as last rendered; empty when the page cannot be captured.
    virtual void CaptureScreenshot(std::function<void(std::vector<uint8_t> png)> done) = 0;
    virtual DWORD GetBrowserProcessId() = 0;
    // The URL of the main frame as the engine last saw it.
    virtual std::u16string GetUrl() = 0;
};

// The host chooses the engine: with a factory set, every web element created
// afterwards gets an engine from it; with none (or a null result) it is scripted.
using PageEngineFactory = std::function<std::unique_ptr<IPageEngine>(BridgeKind kind)>;
void SetPageEngineFactory(PageEngineFactory factory);
const PageEngineFactory& GetPageEngineFactory();

} // namespace kp::web
