/*
 * Implements the behaviour shared by the legacy web control and the WebView2 element. Calls from
 * the component are recorded in m_state and, where they concern the page, passed to an engine made
 * by the page-engine factory; without an engine the element is scripted and only records. In the
 * other direction, engine notices become events fired on the node with a fresh bag, and the
 * listeners' answers decide what the engine is told. Page calls reach the JS host through
 * DeliverPageCall. m_engineFailed stops calls to the engine until RestartEngine replaces it, while
 * m_closed is final.
 */
#include "kp/KPWebElement.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "kp/KPFramework.h"
#include "kp/KPNode.h"
#include "kp/KPWebEvents.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kp::web {

// Leaves an empty VARIANT with a mark in fields that VT_EMPTY does not use, so a host that wrote
// nothing can be told from one that answered. Nothing held before is freed.
void MakeUntouched(VARIANT* result)
{
    if (!result)
        return;
    VariantInit(result);
    result->wReserved1 = kUntouchedReserved;
    result->llVal = kUntouchedValue;
}

// Any type other than VT_EMPTY counts as written, even if the mark is still in the reserved field.
bool IsUntouched(const VARIANT& result)
{
    return result.vt == VT_EMPTY && result.wReserved1 == kUntouchedReserved &&
           result.llVal == kUntouchedValue;
}

// The previous content of out is not freed. For text the caller owns the new string and must call
// VariantClear, as DeliverPageCall does.
void ToVariant(const PageValue& value, VARIANT* out)
{
    VariantInit(out);
    switch (value.type) {
    case PageValue::Type::Undefined:
        // The VT_EMPTY set by VariantInit stands for undefined; null gets its own type, so a host
        // can tell the two apart.
        break;
    case PageValue::Type::Null:
        out->vt = VT_NULL;
        break;
    case PageValue::Type::Bool:
        out->vt = VT_BOOL;
        out->boolVal = value.b ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case PageValue::Type::Int:
        out->vt = VT_I4;
        out->lVal = value.i;
        break;
    case PageValue::Type::Number:
        out->vt = VT_R8;
        out->dblVal = value.d;
        break;
    case PageValue::Type::Text:
        out->vt = VT_BSTR;
        out->bstrVal = SysAllocStringView(value.text);
        break;
    }
}

// Copies the value out and leaves v untouched, so the caller still has to clear it.
PageValue FromVariant(const VARIANT& v)
{
    PageValue out;
    // Integers of every width end up here: 2147483647 stays an Int, 2147483648 becomes the Number
    // 2147483648.0. Beyond 2^53 the double may no longer be exact.
    auto integer = [&out](LONGLONG n) {
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
            out.type = PageValue::Type::Int;
            out.i = static_cast<int32_t>(n);
        } else {
            out.type = PageValue::Type::Number;
            out.d = static_cast<double>(n);
        }
    };
    if (IsUntouched(v))
        return out;
    switch (v.vt) {
    case VT_NULL:
        out.type = PageValue::Type::Null;
        break;
    case VT_BOOL:
    // The bridge's flag result: type code 12 with the 16-bit value -1 or 0.
    case VT_VARIANT:
        out.type = PageValue::Type::Bool;
        // boolVal and iVal share the same 16 bits of the union, so one read serves both type
        // codes, and any nonzero value is true.
        out.b = v.iVal != 0;
        break;
    case VT_I1:
        integer(v.cVal);
        break;
    case VT_UI1:
        integer(v.bVal);
        break;
    case VT_I2:
        integer(v.iVal);
        break;
    case VT_UI2:
        integer(v.uiVal);
        break;
    case VT_I4:
    case VT_INT:
        integer(v.lVal);
        break;
    case VT_UI4:
    case VT_UINT:
        integer(v.ulVal);
        break;
    case VT_I8:
        integer(v.llVal);
        break;
    case VT_UI8:
        // Casting such a value to LONGLONG would make it negative: 9223372036854775808 would come
        // out as -9223372036854775808. It goes straight to double instead.
        if (v.ullVal > static_cast<ULONGLONG>(std::numeric_limits<LONGLONG>::max())) {
            out.type = PageValue::Type::Number;
            out.d = static_cast<double>(v.ullVal);
        } else {
            integer(static_cast<LONGLONG>(v.ullVal));
        }
        break;
    case VT_R4:
        out.type = PageValue::Type::Number;
        out.d = v.fltVal;
        break;
    case VT_R8:
        out.type = PageValue::Type::Number;
        out.d = v.dblVal;
        break;
    case VT_BSTR:
        out.type = PageValue::Type::Text;
        out.text = std::u16string(BstrView(v.bstrVal));
        break;
    default: // VT_EMPTY, objects and anything a page cannot hold
        break;
    }
    return out;
}

} // namespace kp::web

namespace kp {

using web::BridgeKind;
using web::FailOp;
using web::PageValue;

namespace {

// The browser process id that a scripted element reports once started.
constexpr DWORD kScriptedBrowserPid = 7300;
// The engine's ERR_UNKNOWN_URL_SCHEME.
constexpr int32_t kUnknownUrlScheme = -302;

// The cast to unsigned gives the usual form of a failure code: E_FAIL becomes "0x80004005". That
// is 10 characters and a terminator, well within the buffer.
std::u16string HexCode(HRESULT hr)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    return core::FromUtf8(buf);
}

} // namespace

// Held across every engine notice: the node cannot go while its events run, and
// an element whose node ended inside the notice is let go on a later turn of the
// UI loop, after the engine's call has returned.
class CKPWebElement::NoticeScope
{
public:
    // A closed element gives a null m_node, so a late notice does not touch a node that may be
    // gone. m_self stays empty once the element's destructor runs, because the weak reference has
    // expired by then.
    explicit NoticeScope(CKPWebElement* e)
        : m_element(e), m_self(e->weak_from_this().lock()), m_node(e->m_closed ? nullptr : e->m_node)
    {
        // Notices nest: OnCustomScheme calls OnBeforeNavigate, which opens a second scope. Only
        // the outermost one brings the depth back to 0.
        ++e->m_noticeDepth;
    }
    ~NoticeScope()
    {
        CKPWebElement* e = m_element;
        m_node.Release(); // may end the node: Close sees a notice still running
        // The node goes before the count drops, so a Close set off by that release leaves the
        // engine alone. The task then carries this reference to the element, and the engine cannot
        // be destroyed while its own call is still on the stack.
        if (--e->m_noticeDepth == 0 && e->m_closed && m_self)
            core::PostTask([last = std::move(m_self)] {});
    }
    NoticeScope(const NoticeScope&) = delete;
    NoticeScope& operator=(const NoticeScope&) = delete;

private:
    CKPWebElement* m_element;
    std::shared_ptr<CKPWebElement> m_self;
    CComPtr<CKPNode> m_node;
};

// The frame behind the page call or link event in progress, for its duration.
class CKPWebElement::CallerScope
{
public:
    CallerScope(CKPWebElement* e, web::PageCaller from) : m_element(e)
    {
        // The page's main frame without a URL is at the page's current one; a
        // frame nobody named stays without one.
        if (from.frameUrl.empty() && from.bMainFrame)
            from.frameUrl = e->CurrentUrl();
        // A stack, because a host may cause another page call or event while it handles one; when
        // the inner one ends, the outer caller is current again. The URL was settled above, so a
        // navigation during the call does not change it.
        e->m_callers.push_back(std::move(from));
    }
    ~CallerScope() { m_element->m_callers.pop_back(); }
    CallerScope(const CallerScope&) = delete;
    CallerScope& operator=(const CallerScope&) = delete;

private:
    CKPWebElement* m_element;
};

CKPWebElement::CKPWebElement(CKPNode* node, BridgeKind kind)
    : m_node(node), m_scriptedPid(kScriptedBrowserPid)
{
    // The kind has to be in place before PushBridge below hands it to the engine.
    m_state.kind = kind;
    // With no factory, or one that returns null, the element stays scripted.
    if (const auto& factory = web::GetPageEngineFactory()) {
        m_engine = factory(kind);
        // Kept so that RestartEngine can make another engine of the same sort, whatever factory is
        // set by then.
        m_factory = factory;
    }
    if (m_engine) {
        m_state.hasEngine = true;
        m_engine->SetEvents(this);
        PushBridge();
    }
}

CKPWebElement::~CKPWebElement()
{
    // An engine that still reports while it goes finds a closed element.
    m_closed = true;
    // During this reset a notice gets neither a node nor a self reference from NoticeScope, and
    // Fire returns null, so no listener hears of it.
    m_engine.reset();
}

// Ends the element's link to its hosts and engine; a second call does nothing. From here on Fire
// returns null and DeliverPageCall gives E_UNEXPECTED.
void CKPWebElement::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_jsHost.Release();
    m_jsHost3.Release();
    // Inside a notice the engine is a caller further up the stack. It then stays until the
    // element's destructor, which NoticeScope puts off to a later task.
    if (m_noticeDepth == 0)
        m_engine.reset();
}

// Both kinds ---------------------------------------------------------------------------------------

HRESULT CKPWebElement::Navigate(BSTR bstrUrl)
{
    // An injected failure comes before any recording, so the URL and the list of navigations stay
    // as they were.
    if (HRESULT hr = TakeFailure(FailOp::PutUrl); FAILED(hr))
        return hr;
    m_state.url = FromBstr(bstrUrl);
    m_state.navigations.push_back(m_state.url);
    // The scripted location belongs to the previous page; left in place, CurrentUrl would prefer
    // it to the new URL.
    m_pageUrl.clear();
    // No engine means a scripted element, for which recording is enough, or a closed one that has
    // lost its engine.
    if (!m_engine)
        return m_closed ? E_UNEXPECTED : S_OK;
    // The URL is already recorded at this point, so a later Reload that restarts the engine
    // navigates to it.
    if (m_engineFailed)
        return E_FAIL;
    return m_engine->Navigate(m_state.url);
}

HRESULT CKPWebElement::PutUrl(BSTR bstrUrl)
{
    return Navigate(bstrUrl);
}

HRESULT CKPWebElement::GetUrl(BSTR* pbstrUrl)
{
    if (!pbstrUrl)
        return E_POINTER;
    // The out parameter is set to null on failure too, so a caller may free it without looking at
    // the result.
    if (HRESULT hr = TakeFailure(FailOp::GetUrl); FAILED(hr)) {
        *pbstrUrl = nullptr;
        return hr;
    }
    return OutBstr(CurrentUrl(), pbstrUrl);
}

HRESULT CKPWebElement::CapturePage(std::function<void(std::vector<uint8_t> png)> done)
{
    // A missing callback is refused the same way as a missing or failed engine, since there would
    // be nobody to take the picture.
    if (!m_engine || m_engineFailed || !done)
        return E_NOTIMPL;
    m_engine->CaptureScreenshot(std::move(done));
    return S_OK;
}

// Asks the most current source first: the engine, then the location set by a script, then the last
// URL requested. An engine that has no URL yet returns an empty one, and the requested URL stands
// in for it.
std::u16string CKPWebElement::CurrentUrl() const
{
    if (m_engine && !m_engineFailed) {
        std::u16string url = m_engine->GetUrl();
        if (!url.empty())
            return url;
    }
    return m_pageUrl.empty() ? m_state.url : m_pageUrl;
}

HRESULT CKPWebElement::Reload(bool bIgnoreCache)
{
    RecordCall(m_node, bIgnoreCache ? "ReloadIgnoreCache" : "Reload");
    // Counted before the outcome is known, so reloads that fail are included.
    ++(bIgnoreCache ? m_state.reloadsIgnoringCache : m_state.reloads);
    // The WebView2 frame retries a failed start (another runtime, or its retry button)
    // with a reload: that starts the browser again.
    if (m_engineFailed && !Legacy() && RestartEngine())
        return m_state.url.empty() ? S_OK : m_engine->Navigate(m_state.url);
    // When a failed engine was not restarted, this is skipped and the result is E_FAIL. A scripted
    // element gets S_OK.
    if (m_engine && !m_engineFailed)
        return m_engine->Reload(bIgnoreCache);
    return m_engineFailed ? E_FAIL : S_OK;
}

HRESULT CKPWebElement::CallFunction(BSTR bstrFunction, LONG nArgs, BSTR* pArgs, VARIANT*)
{
    if (HRESULT hr = TakeFailure(FailOp::CallFunction); FAILED(hr))
        return hr;
    // A null array is accepted when the count is 0.
    if (nArgs < 0 || (nArgs > 0 && !pArgs))
        return E_INVALIDARG;
    web::FunctionCall call{FromBstr(bstrFunction), {}};
    for (LONG i = 0; i < nArgs; ++i)
        call.args.push_back(FromBstr(pArgs[i]));
    // Recorded before the engine is asked, so a call made on a failed engine still appears in the
    // state.
    m_state.functionCalls.push_back(call);
    // The page answers later, if ever: the result is left as the caller gave it.
    if (m_engine && !m_engineFailed)
        return m_engine->CallFunction(call.name, call.args);
    return m_engineFailed ? E_FAIL : S_OK;
}

HRESULT CKPWebElement::SetJSHost(IWebJSHost* pHost)
{
    // Each kind takes only its own host interface, so at most one of m_jsHost and m_jsHost3 is
    // set. DeliverPageCall relies on this when it picks the host.
    if (!Legacy())
        return E_NOINTERFACE;
    // After Close no new host is accepted, because Close has already released the hosts and will
    // not run again. Null removes the current one.
    m_jsHost = m_closed ? nullptr : pHost;
    m_state.hasJSHost = m_jsHost != nullptr;
    return S_OK;
}

HRESULT CKPWebElement::SetJSHost(IWebkit3JSHost* pHost)
{
    if (Legacy())
        return E_NOINTERFACE;
    m_jsHost3 = m_closed ? nullptr : pHost;
    m_state.hasJSHost = m_jsHost3 != nullptr;
    return S_OK;
}

HRESULT CKPWebElement::SetOwnerWnd(HWND hWnd)
{
    m_state.ownerWnd = hWnd;
    return S_OK;
}

// Legacy control -----------------------------------------------------------------------------------

HRESULT CKPWebElement::CleanCache()
{
    // Counted only; the engine is not asked to clear anything.
    RecordCall(m_node, "CleanCache");
    ++m_state.cacheCleans;
    return S_OK;
}

HRESULT CKPWebElement::DisableContextMenu(BOOL bDisable)
{
    // OnContextMenu reads this flag and fires no event while it is set.
    m_state.contextMenuDisabled = bDisable;
    return S_OK;
}

HRESULT CKPWebElement::ExecuteMenuCommand(BSTR bstrCommand)
{
    m_state.menuCommands.push_back(FromBstr(bstrCommand));
    return S_OK;
}

HRESULT CKPWebElement::RegisterMethodNames(BSTR* pNames, LONG nCount, LONG nFlags)
{
    if (nCount < 0 || (nCount > 0 && !pNames))
        return E_INVALIDARG;
    // Each call adds to what the page can call; nothing registered earlier goes.
    for (LONG i = 0; i < nCount; ++i) {
        // Empty names and repeats are skipped: registering "a", "b" and then "b", "c" leaves "a",
        // "b", "c", in that order.
        std::u16string name = FromBstr(pNames[i]);
        if (!name.empty() && !IsRegistered(name))
            m_state.methodNames.push_back(name);
    }
    // One entry per accepted call, even if it added no name, so the flags match calls and not
    // names.
    m_state.registerFlags.push_back(nFlags);
    // The engine gets the whole list again, not just the additions.
    PushBridge();
    return S_OK;
}

// An exact, case-sensitive comparison: a name registered as "open" does not make "Open" callable.
bool CKPWebElement::IsRegistered(std::u16string_view name) const
{
    return std::find(m_state.methodNames.begin(), m_state.methodNames.end(), name) !=
           m_state.methodNames.end();
}

// This and the other loading, error and retry settings below are only kept for State to report;
// none is sent to the engine.
HRESULT CKPWebElement::SetLoadingImage(BSTR b)
{
    m_state.loadingImage = FromBstr(b);
    return S_OK;
}

HRESULT CKPWebElement::SetLoadingText(BSTR b)
{
    m_state.loadingText = FromBstr(b);
    return S_OK;
}

HRESULT CKPWebElement::SetLoadingTextColor(DWORD argb)
{
    m_state.loadingTextColor = argb;
    return S_OK;
}

HRESULT CKPWebElement::SetErrorImage(BSTR b)
{
    m_state.errorImage = FromBstr(b);
    return S_OK;
}

HRESULT CKPWebElement::SetErrorText(BSTR b)
{
    m_state.errorText = FromBstr(b);
    return S_OK;
}

HRESULT CKPWebElement::SetErrorTextColor(DWORD argb)
{
    m_state.errorTextColor = argb;
    return S_OK;
}

HRESULT CKPWebElement::SetRetryButtonStyle(BSTR b)
{
    m_state.retryButtonStyle = FromBstr(b);
    return S_OK;
}

HRESULT CKPWebElement::ShowLoading(BOOL bShow)
{
    m_state.loadingShown = bShow;
    return S_OK;
}

HRESULT CKPWebElement::ShowErrorPage()
{
    ++m_state.errorPagesShown;
    return S_OK;
}

HRESULT CKPWebElement::ShowDevTools()
{
    ++m_state.devToolsShown;
    return S_OK;
}

HRESULT CKPWebElement::SetOption313(BOOL v)
{
    m_state.option313 = v;
    return S_OK;
}

// WebView2 element ---------------------------------------------------------------------------------

HRESULT CKPWebElement::Start()
{
    RecordCall(m_node, "Start");
    // GetBrowserProcessId reports 0 until this count leaves 0. The engine, if there is one, has
    // existed since construction, so nothing is created here.
    ++m_state.starts;
    // The browser takes the sandbox setting it finds at start.
    m_state.sandboxDisabledAtStart = m_state.sandboxDisabled;
    return m_engineFailed ? E_FAIL : S_OK;
}

HRESULT CKPWebElement::GoBack()
{
    // The request is recorded whatever comes of it. A scripted element answers S_OK without
    // moving, so its URL stays the same.
    RecordCall(m_node, "GoBack");
    ++m_state.backs;
    if (m_engine && !m_engineFailed)
        return m_engine->GoBack();
    return m_engineFailed ? E_FAIL : S_OK;
}

HRESULT CKPWebElement::GoForward()
{
    RecordCall(m_node, "GoForward");
    ++m_state.forwards;
    if (m_engine && !m_engineFailed)
        return m_engine->GoForward();
    return m_engineFailed ? E_FAIL : S_OK;
}

HRESULT CKPWebElement::SetBackgroundColor(DWORD argb)
{
    // Stored even when the engine cannot take it, because RestartEngine sends the stored colour to
    // the new engine.
    m_state.backgroundColor = argb;
    if (m_engine && !m_engineFailed)
        m_engine->SetBackgroundColor(argb);
    return S_OK;
}

HRESULT CKPWebElement::SetDisableSandbox(BOOL v)
{
    // Changes nothing for a browser already started: Start copies the value, so it counts from the
    // next Start.
    m_state.sandboxDisabled = v;
    return S_OK;
}

HRESULT CKPWebElement::SetZoomFactor(double dZoom)
{
    // Written as a negated comparison so that NaN is refused as well. PushViewport divides by this
    // factor, so zero must never be stored.
    if (!(dZoom > 0) || !std::isfinite(dZoom))
        return E_INVALIDARG;
    m_state.zoomFactor = dZoom;
    // The WebView2 page size is the element's size divided by the zoom, so a new factor means a
    // new viewport even when the layout is unchanged.
    PushViewport();
    return S_OK;
}

HRESULT CKPWebElement::EnableContextMenu(BOOL v)
{
    m_state.contextMenuEnabled = v;
    return S_OK;
}

HRESULT CKPWebElement::EnableRemoteDebugging(BOOL v)
{
    m_state.remoteDebugging = v;
    return S_OK;
}

// "No browser" is reported as id 0 with S_OK, so a caller has to check the id and not just the
// result.
HRESULT CKPWebElement::GetBrowserProcessId(DWORD* pdwProcessId)
{
    if (!pdwProcessId)
        return E_POINTER;
    // No browser before Start, and none once the engine has failed.
    if (m_state.starts == 0 || m_engineFailed)
        *pdwProcessId = 0;
    else
        *pdwProcessId = m_engine ? m_engine->GetBrowserProcessId() : m_scriptedPid;
    return S_OK;
}

HRESULT CKPWebElement::SetLoadingState(LONG v)
{
    m_state.loadingState = v;
    return S_OK;
}

HRESULT CKPWebElement::SetPreloadCache(HWND hWnd, LONG nMode)
{
    m_state.preloadCacheWnd = hWnd;
    m_state.preloadCacheMode = nMode;
    return S_OK;
}

HRESULT CKPWebElement::SetOption301(BOOL v)
{
    m_state.option301 = v;
    return S_OK;
}

HRESULT CKPWebElement::SetOption303(BOOL v)
{
    m_state.option303 = v;
    return S_OK;
}

// Framework-internal -------------------------------------------------------------------------------

void CKPWebElement::OnLayout(LONG nWidth, LONG nHeight)
{
    // Kept in layout units, before DPI scaling, so that SetZoomFactor and RestartEngine can work
    // out the viewport again without a new layout pass.
    m_layoutWidth = nWidth;
    m_layoutHeight = nHeight;
    PushViewport();
}

void CKPWebElement::PushViewport()
{
    // An empty box is not sent; the engine keeps the last viewport it was given.
    if (!m_engine || m_engineFailed || m_layoutWidth <= 0 || m_layoutHeight <= 0)
        return;
    double dpi = Util::KP::DPI::GetDPIScale();
    if (!(dpi > 0))
        dpi = 1.0;
    // The element covers its layout box in device pixels. The WebView2 element
    // scales its page by its zoom factor alone (1 until set; the frame passes the
    // DPI factor); the legacy control by the DPI scale.
    double scale = Legacy() ? dpi : m_state.zoomFactor;
    // Rounds to device pixels first, then to page units. A layout width of 101 at DPI scale 1.5 is
    // 151.5, so 152 device pixels. The legacy control divides by 1.5 and gets 101; a WebView2
    // element at zoom 1 gets 152.
    LONG width = std::lround(std::lround(m_layoutWidth * dpi) / scale);
    LONG height = std::lround(std::lround(m_layoutHeight * dpi) / scale);
    // Repeated layouts with the same outcome do not reach the engine. The stored values therefore
    // have to match what the present engine was last told.
    if (width == m_state.viewportWidth && height == m_state.viewportHeight && scale == m_state.viewportScale)
        return;
    m_state.viewportWidth = width;
    m_state.viewportHeight = height;
    m_state.viewportScale = scale;
    m_engine->SetViewport(width, height, scale);
}

// Replaces a failed engine with a new one and gives it the bridge, viewport and colour again. It
// does not navigate; Reload does that.
bool CKPWebElement::RestartEngine()
{
    if (m_closed || !m_factory)
        return false;
    // Made before the old one is given up, so if the factory returns nothing the element simply
    // remains failed.
    std::unique_ptr<web::IPageEngine> engine = m_factory(m_state.kind);
    if (!engine)
        return false;
    // The failed engine may be reporting right now: it goes on a later turn of the loop.
    core::PostTask([old = std::shared_ptr<web::IPageEngine>(std::move(m_engine))] {});
    m_engine = std::move(engine);
    // Has to be cleared before PushBridge and PushViewport, which do nothing while the engine
    // counts as failed.
    m_engineFailed = false;
    // The new browser has loaded nothing yet, so if it fails as well, OnEngineFailed reports type
    // 1 again.
    m_everLoaded = false;
    m_engine->SetEvents(this);
    PushBridge();
    // These describe what the old engine was told. Without the reset PushViewport would find the
    // size unchanged and the new engine would get none.
    m_state.viewportWidth = m_state.viewportHeight = 0;
    PushViewport();
    m_engine->SetBackgroundColor(m_state.backgroundColor);
    return true;
}

// Only the legacy kind has a list of names. The WebView2 kind gets an empty one, in line with
// DeliverPageCall, which checks names for the legacy kind alone.
void CKPWebElement::PushBridge()
{
    if (m_engine && !m_engineFailed)
        m_engine->SetBridge(m_state.kind, Legacy() ? m_state.methodNames : std::vector<std::u16string>());
}

// Uses up one injected failure per call. After FailNext(op, 2, hr) two calls return hr, and the
// third finds no entry and gets S_OK.
HRESULT CKPWebElement::TakeFailure(FailOp op)
{
    auto it = m_failures.find(op);
    if (it == m_failures.end() || it->second.remaining <= 0)
        return S_OK;
    // Read before the erase below, which destroys the entry.
    HRESULT hr = it->second.hr;
    if (--it->second.remaining == 0)
        m_failures.erase(it);
    return hr;
}

void CKPWebElement::FailNext(FailOp op, int nTimes, HRESULT hr)
{
    if (nTimes <= 0) {
        m_failures.erase(op);
        return;
    }
    // Replaces a pending count instead of adding to it. A success code becomes E_FAIL, because
    // callers test with FAILED and would otherwise use up the entry and carry on.
    m_failures[op] = Failure{nTimes, FAILED(hr) ? hr : E_FAIL};
}

// Common path for calls from a real engine, through OnPageCall, and from the test driver. The
// result is passed on as it stands, so the caller must have marked it untouched if it wants to
// know whether the host wrote one.
HRESULT CKPWebElement::DeliverPageCall(std::u16string_view name, const std::vector<PageValue>* args,
                                       VARIANT* result, const web::PageCaller& from)
{
    if (m_closed)
        return E_UNEXPECTED;
    // The legacy page object has only the registered names.
    if (Legacy() && !IsRegistered(name))
        return DISP_E_UNKNOWNNAME;
    // Local references, because the host may replace itself or close the element while it is being
    // called.
    CComPtr<IWebJSHost> legacy(m_jsHost);
    CComPtr<IWebkit3JSHost> view(m_jsHost3);
    if (!legacy && !view)
        return E_NOTIMPL;
    // Element 0 is the page's first argument.
    std::vector<VARIANT> values(args ? args->size() : 0);
    // This is the reverse of the usual IDispatch order: for a page call f(1, 2), rgvarg[0] is 1
    // and rgvarg[1] is 2.
    for (size_t i = 0; i < values.size(); ++i)
        web::ToVariant((*args)[i], &values[i]);
    DISPPARAMS params;
    params.rgvarg = values.empty() ? nullptr : values.data();
    params.cArgs = static_cast<UINT>(values.size());
    CComBSTR bstrName(std::u16string(name).c_str());
    // Declared before the caller scope, so it is released after it: the scope still has to pop its
    // entry from this element once the host has returned.
    CComPtr<CKPNode> keep(m_node);
    CallerScope caller(this, from);
    // The host can tell no argument list, a null pointer, from an empty one, which has cArgs 0.
    HRESULT hr = legacy ? legacy->JSInvoke(bstrName, args ? &params : nullptr, result)
                        : view->OnJSInvoke(bstrName, args ? &params : nullptr, result);
    // The arguments belong to this function, so a host that wants to keep a string has to copy it
    // during the call.
    for (auto& v : values)
        VariantClear(&v);
    return hr;
}

void CKPWebElement::FireFrom(UINT id, INRData* bag, const web::PageCaller* from)
{
    CComPtr<CKPNode> keep(m_node);
    // No caller is pushed here, so CurrentCaller answers with whatever call is already in
    // progress, or with nobody.
    if (!from) {
        m_node->FireWithData(id, bag);
        return;
    }
    CallerScope caller(this, *from);
    m_node->FireWithData(id, bag);
}

// Gives the innermost call in progress. When there is none, caller is still filled, with the
// current URL as the main frame, and only the return value tells the difference.
bool CKPWebElement::CurrentCaller(web::PageCaller* caller) const
{
    if (m_callers.empty()) {
        *caller = web::PageCaller{CurrentUrl(), true};
        return false;
    }
    *caller = m_callers.back();
    return true;
}

// A snapshot: the recorded URL is replaced by the current one, and the browser options are read
// from the node's layout parameters at this moment, not stored in m_state.
web::WebState CKPWebElement::State() const
{
    web::WebState s = m_state;
    s.url = CurrentUrl();
    CComPtr<INRData> props;
    if (m_node && m_node->m_layoutParams &&
        SUCCEEDED(m_node->m_layoutParams->GetDataW(u"properties", &props))) {
        CComBSTR text;
        if (props->GetStringW(u"UA", &text) == S_OK)
            s.userAgent = FromBstr(text);
        // CComBSTR must be empty before its address is passed as an out parameter, or the string
        // it holds would leak.
        text.Empty();
        if (props->GetStringW(u"cachePath", &text) == S_OK)
            s.cachePath = FromBstr(text);
        LONGLONG n = 0;
        if (SUCCEEDED(props->GetIntW(u"windowless", &n)))
            s.windowless = static_cast<LONG>(n);
        if (SUCCEEDED(props->GetIntW(u"blendnone", &n)))
            s.blendNone = static_cast<LONG>(n);
    }
    return s;
}

// Engine notices -----------------------------------------------------------------------------------

template <class Fill> CComPtr<INRData> CKPWebElement::Fire(UINT id, Fill fill)
{
    // Callers take a null bag as "no listener was asked", which OnBeforeNavigate, OnNewWindow and
    // OnCertificateError turn into a refusal.
    if (m_closed || !m_node || m_node->destroyed())
        return nullptr;
    CComPtr<INRData> bag = core::NewNRData();
    fill(bag.p);
    m_node->FireWithData(id, bag);
    // The same bag the listeners had, so their answers can be read from it.
    return bag;
}

namespace {

// A missing bag, a missing key and a value of 0 all count as no; any other number is a yes.
bool Answered(INRData* bag, const char16_t* key)
{
    LONGLONG v = 0;
    return bag && SUCCEEDED(bag->GetIntW(key, &v)) && v != 0;
}

} // namespace

void CKPWebElement::PutMainFrame(INRData* bag, bool bMain) const
{
    // The same flag, typed as each kind's listeners read it.
    if (Legacy())
        bag->PutIntW(u"bMain", bMain ? 1 : 0);
    else
        bag->PutBoolW(u"bMain", bMain ? TRUE : FALSE);
}

bool CKPWebElement::OnBeforeNavigate(const web::NavigationRequest& request)
{
    NoticeScope scope(this);
    CComPtr<INRData> bag;
    // Legacy listeners get one event for all frames and tell them apart by bMain. WebView2
    // listeners get child frames as a separate event that carries the frame id.
    if (Legacy() || request.bMainFrame) {
        bag = Fire(Pick(web::legacy::BeforeNavigate, web::webview::BeforeNavigate), [&](INRData* b) {
            b->PutStringW(u"URL", request.url.c_str());
            PutMainFrame(b, request.bMainFrame);
        });
    } else {
        bag = Fire(web::webview::ChildBeforeNavigate, [&](INRData* b) {
            b->PutStringW(u"URL", request.url.c_str());
            b->PutIntW(u"bFrameID", request.nFrameId);
        });
    }
    // Silence lets the navigation go on; a nonzero bCancel, or an element that can no longer fire,
    // stops it.
    return bag && !Answered(bag, u"bCancel");
}

void CKPWebElement::OnCustomScheme(const std::u16string& url, const web::PageCaller& from)
{
    // The engine drops such links itself; the listeners still see them, with the
    // frame that holds the link as the caller, so that host command links reach the host.
    NoticeScope scope(this);
    CallerScope caller(this, from);
    // Sent through the ordinary navigation event, so listeners need no special case. The caller
    // scope above lets them ask for the frame through GetCurrentPageCaller.
    web::NavigationRequest request;
    request.url = url;
    request.bMainFrame = from.bMainFrame;
    request.nFrameId = from.nFrameId;
    // A child frame's link that nobody stopped still goes nowhere: its load ends here.
    if (OnBeforeNavigate(request) && !Legacy() && !from.bMainFrame)
        OnChildFrameCompleted(from.nFrameId, false, kUnknownUrlScheme);
}

bool CKPWebElement::OnNewWindow(const std::u16string& url, const web::PageCaller& from)
{
    NoticeScope scope(this);
    CallerScope caller(this, from);
    CComPtr<INRData> bag = Fire(Pick(web::legacy::NewWindow, web::webview::NewWindow),
                                [&](INRData* b) { b->PutStringW(u"URL", url.c_str()); });
    // The WebView2 frame opens what it accepts itself: the element never does.
    return bag && Legacy() && !Answered(bag, u"bCancel");
}

bool CKPWebElement::OnCertificateError(const web::CertificateError& error)
{
    NoticeScope scope(this);
    if (Legacy()) {
        // The legacy control reports and refuses on its own.
        Fire(web::legacy::CertificateError, [&](INRData* b) {
            b->PutIntW(u"ErrCode", error.nEngineCode);
            b->PutStringW(u"URL", error.url.c_str());
        });
        return false;
    }
    // Subject, issuer, serial and dates are not decoded from the chain: absent.
    CComPtr<INRData> bag = Fire(web::webview::CertificateError, [&](INRData* b) {
        b->PutStringW(u"URL", error.url.c_str());
        b->PutIntW(u"ErrCode", error.nEngineCode);
        if (!error.rootPem.empty())
            b->PutStringW(u"EncodeRootPem", core::FromUtf8(error.rootPem).c_str());
    });
    // Refused unless a listener sets bAllow to something other than 0; an element that is closed
    // refuses too.
    return Answered(bag, u"bAllow");
}

void CKPWebElement::OnNavigationCompleted(const std::u16string& url, bool bOk, int32_t nErrorCode)
{
    NoticeScope scope(this);
    // Remembered for OnEngineFailed, which reports a browser lost after a successful load
    // differently from one that never loaded.
    if (bOk)
        m_everLoaded = true;
    if (!bOk) {
        Fire(Pick(web::legacy::NavigateError, web::webview::NavigateError), [&](INRData* b) {
            PutMainFrame(b, true);
            b->PutIntW(u"ErrCode", nErrorCode);
            if (!Legacy())
                b->PutIntW(u"HttpCode", 0);
            b->PutStringW(u"URL", url.c_str());
        });
        return;
    }
    auto fill = [&](INRData* b) {
        b->PutStringW(u"URL", url.c_str());
        PutMainFrame(b, true);
    };
    // Two events in a fixed order, each with its own bag, so nothing written during the first is
    // seen in the second. If a listener closes the element in the first, Fire skips the second.
    Fire(Pick(web::legacy::NavigateComplete, web::webview::NavigateComplete), fill);
    Fire(Pick(web::legacy::DocumentComplete, web::webview::DocumentComplete), fill);
}

void CKPWebElement::OnChildFrameCompleted(int32_t nFrameId, bool bOk, int32_t nErrorCode)
{
    NoticeScope scope(this);
    // The legacy kind has no event for the end of a child frame's load.
    if (Legacy())
        return;
    if (bOk) {
        Fire(web::webview::ChildNavigateComplete, [&](INRData* b) { b->PutIntW(u"bFrameID", nFrameId); });
        return;
    }
    Fire(web::webview::ChildNavigateError, [&](INRData* b) {
        b->PutIntW(u"ErrCode", nErrorCode);
        b->PutIntW(u"bFrameID", nFrameId);
    });
}

void CKPWebElement::OnSourceChanged(const std::u16string& url, bool bWithinDocument)
{
    NoticeScope scope(this);
    if (Legacy())
        return;
    Fire(web::webview::SourceChanged, [&](INRData* b) {
        b->PutStringW(u"URL", url.c_str());
        // The key states the opposite of the parameter: a jump to an anchor in the same page gives
        // FALSE.
        b->PutBoolW(u"IsNewDocument", bWithinDocument ? FALSE : TRUE);
    });
}

void CKPWebElement::OnTitleChanged(const std::u16string&)
{
    // Neither kind has a title event.
}

bool CKPWebElement::OnDownload(const web::DownloadRequest& request)
{
    NoticeScope scope(this);
    if (Legacy())
        return true; // the legacy control has no say in downloads
    // Until the engine has settled on a path, listeners see the suggested file name under the same
    // key.
    const std::u16string& path = request.resultPath.empty() ? request.suggestedName : request.resultPath;
    CComPtr<INRData> bag = Fire(web::webview::DownloadStarting, [&](INRData* b) {
        b->PutStringW(u"URL", request.url.c_str());
        b->PutStringW(u"bResultFilePath", path.c_str());
    });
    // Goes ahead unless bCancel is set; a closed WebView2 element refuses the download.
    return bag && !Answered(bag, u"bCancel");
}

void CKPWebElement::OnCloseRequested()
{
    NoticeScope scope(this);
    // Only tells the listeners; the element does not close itself, so the owner has to act.
    if (!Legacy())
        Fire(web::webview::Close, [](INRData*) {});
}

void CKPWebElement::OnContextMenu(int32_t, int32_t, const std::u16string& tagName,
                                  const std::u16string& linkUrl)
{
    NoticeScope scope(this);
    if (!Legacy() || m_state.contextMenuDisabled)
        return;
    // Upper-cased for the comparisons below, so "input" and "INPUT" are treated alike. Only ASCII
    // letters change, which is enough for these tag names.
    std::u16string tag = tagName;
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; });
    bool editable = tag == u"INPUT" || tag == u"TEXTAREA";
    // Flags of the control: 0x01 page, 0x04 link, 0x08 media, 0x20 editable field;
    // edit states 0x04 cut, 0x08 copy, 0x10 paste, 0x40 select all.
    LONG typeFlags = 0x01 | (linkUrl.empty() ? 0 : 0x04) | (tag == u"IMG" ? 0x08 : 0) | (editable ? 0x20 : 0);
    // An image inside a link gives typeFlags 0x0D (0x01, 0x04 and 0x08). A text field gives
    // typeFlags 0x21 and edit flags 0x5C: all four edit commands are offered whether or not text
    // is selected.
    LONG editFlags = editable ? (0x04 | 0x08 | 0x10 | 0x40) : 0;
    Fire(web::legacy::ContextMenu, [&](INRData* b) {
        b->PutIntW(u"typeFlags", typeFlags);
        b->PutIntW(u"editStateFlags", editFlags);
        b->PutIntW(u"mediaStateType", 0);
        b->PutStringW(u"linkUrl", linkUrl.c_str());
        b->PutStringW(u"sourceUrl", u"");
    });
}

void CKPWebElement::OnConsoleMessage(int32_t, const std::u16string& text)
{
    NoticeScope scope(this);
    if (Legacy())
        return;
    // The address is that of the element's current page, not of the script that wrote the message.
    std::u16string url = CurrentUrl();
    Fire(web::webview::ConsoleLog, [&](INRData* b) {
        b->PutStringW(u"URL", url.c_str());
        b->PutStringW(u"Log", text.c_str());
    });
}

void CKPWebElement::OnRenderProcessGone(int32_t nStatus, int32_t)
{
    NoticeScope scope(this);
    // Read before the event, because a listener may navigate away while it handles the crash.
    std::u16string url = CurrentUrl();
    auto fill = [&](INRData* b) {
        b->PutStringW(u"URL", url.c_str());
        b->PutIntW(u"status", nStatus);
    };
    if (Legacy()) {
        // The owner decides whether to reload.
        Fire(web::legacy::Crash, fill);
        return;
    }
    CComPtr<INRData> bag = Fire(web::webview::Crash, fill);
    // The engine and flags are checked after the event, since a listener may have closed the
    // element meanwhile. The reload goes straight to the engine and is not counted in
    // m_state.reloads.
    if (Answered(bag, u"bReopen") && m_engine && !m_closed && !m_engineFailed)
        m_engine->Reload(false);
}

void CKPWebElement::OnEngineFailed(const std::string& reason)
{
    NoticeScope scope(this);
    // Only the first report counts; further ones are dropped until RestartEngine clears the flag.
    if (m_engineFailed)
        return;
    // Set before the event, so that a WebView2 listener can call Reload from inside it and get a
    // new engine.
    m_engineFailed = true;
    // With the flag set, CurrentUrl no longer asks the failed engine and falls back on the
    // recorded URL.
    std::u16string url = CurrentUrl();
    if (Legacy()) {
        // The legacy control knows only crashes: status 2, the process crashed.
        Fire(web::legacy::Crash, [&](INRData* b) {
            b->PutStringW(u"URL", url.c_str());
            b->PutIntW(u"status", 2);
        });
        return;
    }
    std::u16string info = core::FromUtf8(reason);
    // ErrCode is text in this event, "0x80004005", whereas the navigation errors carry a number
    // under that key.
    std::u16string code = HexCode(E_FAIL);
    // 1: the browser never came up; 2: it went away after pages had loaded.
    LONG failedType = m_everLoaded ? 2 : 1;
    Fire(web::webview::InitFailed, [&](INRData* b) {
        b->PutStringW(u"URL", url.c_str());
        b->PutStringW(u"info", info.c_str());
        b->PutStringW(u"ErrCode", code.c_str());
        b->PutIntW(u"FailedType", failedType);
    });
}

PageValue CKPWebElement::OnPageCall(const std::u16string& name, const std::vector<PageValue>& args,
                                    const web::PageCaller& from)
{
    NoticeScope scope(this);
    VARIANT result;
    web::MakeUntouched(&result);
    HRESULT hr = DeliverPageCall(name, &args, &result, from);
    // The page never sees the HRESULT: a failed call and a host that wrote nothing both come back
    // as undefined.
    PageValue out = SUCCEEDED(hr) ? web::FromVariant(result) : PageValue();
    // FromVariant has copied any text, so the host's string can be freed here.
    VariantClear(&result);
    return out;
}

} // namespace kp

namespace kp::web {

HRESULT CapturePage(IKPElement* web, std::function<void(std::vector<uint8_t> png)> done)
{
    CKPNode* n = CKPNode::From(web);
    if (!n || !n->Web())
        return E_INVALIDARG;
    return n->Web()->CapturePage(std::move(done));
}

HRESULT GetCurrentPageCaller(IKPElement* web, PageCaller* caller)
{
    if (!caller)
        return E_POINTER;
    CKPNode* n = CKPNode::From(web);
    if (!n || !n->Web())
        return E_INVALIDARG;
    return n->Web()->CurrentCaller(caller) ? S_OK : S_FALSE;
}

} // namespace kp::web
