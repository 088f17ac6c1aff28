// The built-in page methods of both page bridges, written once over the view
// context (WebViewContext.h) in one table of rows: each row names a method, its
// number (the legacy bridge's dispatch key), its trust gate (WebPageTrust.h),
// the view kinds that serve it and the function that serves it. The legacy
// view registers the exposed rows' names in table order; each view runs the
// row of the called name that its kind serves. Argument 0 of a call is the
// page's first argument. Results: text VT_BSTR, number VT_I4, flag type code 12
// holding -1 or 0, JSON a WebResultBag's text; a method that sets nothing
// leaves the result as the control gave it. No state but the process-wide
// table and its views, built on first use. UI thread only.
#pragma once

#include "web/WebViewContext.h"

#include "com/Variant.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace webpage {

enum class PageKind
{
    Legacy,  // CWebkitBrowser
    WebView2 // CWebkitBrowser3
};

// Which rows a kind sees: the legacy view registers the exposed names with its
// control and serves its rows; the WebView2 view serves its rows and sends
// every other name to the handler table.
enum PageRowKinds : unsigned
{
    kExposed = 1,
    kLegacyServed = 2,
    kWebView2Served = 4,
    kLegacyView = kExposed | kLegacyServed,
    kBothViews = kLegacyView | kWebView2Served,
};

enum class PageGate
{
    None,
    HostAct,   // acts on the host: a trusted caller only
    Identifier // names the device, the user, the installation or a host store: a trusted caller only
};

struct PageCall;
using PageMethodFn = void (*)(PageCall& call);
// Checks a row makes before its gate; false ends the call there.
using PageAdmitFn = bool (*)(PageCall& call);

struct PageMethodRow
{
    std::u16string_view name;
    int nNumber; // 0 for the rows no legacy view serves
    PageGate gate;
    unsigned kinds;                // PageRowKinds
    PageMethodFn serve;            // null: the call does nothing
    PageMethodFn refuse = nullptr; // the answer to an untrusted caller; null sets nothing
    PageAdmitFn admit = nullptr;
};

// Every row, in the order the legacy view registers the exposed ones.
const std::vector<PageMethodRow>& PageMethodRows();

// Views of the table the tests and the legacy view read.
// The 71 names a legacy view registers with its control, in order.
const std::vector<std::u16string>& ExposedMethodNames();
// Name -> method number of the 67 methods a legacy view serves (exact, case-sensitive).
const std::map<std::u16string, int>& PageMethodTable();
// The 67 names a WebView2 view serves itself; any other name goes to the handler table.
const std::vector<std::u16string>& WebView2MethodNames();

// True for the page methods that act on the host; served only to a trusted caller.
bool IsGatedPageMethod(std::u16string_view name);
// True for the page methods that hand out values naming the device, the user,
// the installation or the host's own stores; served only to a trusted caller.
bool IsIdentifierGetter(std::u16string_view name);

// Runs the row of that name the kind serves. A name without one does nothing
// on a legacy view (false) and goes to the handler table on a WebView2 view,
// its parameters the call's first argument. Both views' "CallHandler" and that
// fallback are the pages' only ways into the handler table.
// A gated method asked by an untrusted caller does what it does with wrong
// arguments (its failure answer), an identifier getter what it does when the
// host has no value; both leave a trace line.
bool RunPageMethod(PageKind kind, IWebViewContext& context, BSTR bstrName, DISPPARAMS* pArgs,
                   VARIANT* pResult);

// The message dialog's tables.
DWORD HintDlgIconFlags(std::u16string_view icon);
DWORD HintDlgButtonFlags(std::u16string_view buttons);
// "ok" ... "continue" for codes 1 to 8; empty for any other code.
std::u16string HintDlgResultName(int nCode);

// The host command of "HintBrowseDlg"; empty when nothing is to be opened.
std::u16string HintBrowseCommand(LONG nWidth, LONG nHeight, const std::u16string& strTitle, LONG nModal,
                                 LONG nFrameless, const std::u16string& strUrl);

// The flag result: type code 12 with -1 or 0.
void SetFlagResult(VARIANT* pResult, bool bValue);

} // namespace webpage
