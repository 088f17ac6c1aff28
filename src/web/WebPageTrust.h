// The trust rule for everything a page can make reach the host (host commands,
// shell launches, settings, start-up entries, notices, dialogs, log-ins, the
// handler table, new windows) or read of its identifiers: the frame that asks,
// as the browser named it, must be the view's main frame and show an http or
// https page whose host is on the white list, or, in a view its owner marks
// trusted, a page of the origin the owner opened. Checked on every call, since a
// page can move on after the view decided to serve it. No state; UI thread.
#pragma once

#include "web/WebViewContext.h"

#include <string_view>

namespace webpage {

bool IsTrustedCaller(const WebCallerFrame& caller);
// IsTrustedCaller of the context's caller; a refusal is traced with the method name.
bool CheckTrustedCaller(IWebViewContext& context, std::u16string_view what);
// Host and shell links run only for the trusted main page: the frame that follows
// the link (bMain) must be the main frame, and so must the caller it came from.
// Empty when the link may run; else the text the view traces for its refusal.
std::u16string UntrustedLinkRefusal(WebCallerFrame caller, bool bMain, std::u16string_view url);

} // namespace webpage
