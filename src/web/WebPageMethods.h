// The built-in page methods of the page bridges, written once over the view
// context (WebViewContext.h): the names exposed to pages, the method table,
// every method's arguments, effect and result, and the trust gate in front of
// the methods that reach the host or hand out identifiers (WebPageTrust.h). Argument 0 of a call is the
// page's first argument. Results: text VT_BSTR, number VT_I4, flag type code 12
// holding -1 or 0, JSON a WebResultBag's text; a method that sets nothing
// leaves the result as the control gave it. No state but the process-wide
// tables, built on first use. UI thread only.
#pragma once

#include "web/WebViewContext.h"

#include "com/Variant.h"

#include <map>
#include <string>
#include <vector>

namespace webpage {

// The 71 names a legacy view registers with its control, in order.
const std::vector<std::u16string>& ExposedMethodNames();
// Name -> method number (67 names; exact, case-sensitive).
const std::map<std::u16string, int>& PageMethodTable();

// Runs the built-in method of that name; false when the table has no entry.
// A gated method asked by an untrusted caller does what it does with wrong
// arguments (its failure answer), an identifier getter what it does when the
// host has no value; both leave a trace line.
bool RunPageMethod(IWebViewContext& context, BSTR bstrName, DISPPARAMS* pArgs, VARIANT* pResult);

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
