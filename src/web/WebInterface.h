// The one entry that both page bridges end in: "CallHandler" with a handler
// name and a parameter text, answered with a result text. UI thread.
#pragma once

#include "web/WebHandlerTable.h"

#include <string>

namespace webinterface {

// Runs the named handler of the table (the process-wide one unless a test
// gives its own) and returns its text (a new BSTR). With forward set, a
// forwarded name with non-empty parameters goes to the host as a URL command
// instead and is answered {"code":0}. Unknown names, empty handlers and
// exceptions are answered with a code -1 bag. The bridge fills the context;
// without one the page is untrusted.
BSTR DispatchHandler(BSTR name, BSTR params, bool forward,
                     const HandlerCallContext& context = HandlerCallContext(),
                     const WebHandlerTable& table = GetWebHandlerTable(),
                     const ForwardedHandlerSet& forwarded = GetForwardedHandlerSet());

} // namespace webinterface

// Hands one URL command to the host's web API object; true when the host
// answered 0. False when the object cannot be made (nothing is sent then).
bool OpenHostCommandUrl(const std::u16string& strCommand);
