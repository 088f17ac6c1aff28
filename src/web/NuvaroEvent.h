// Named notices that web handlers and page commands send to the host's
// notice centre, through a centre object made afresh for each notice.
// UI thread.
#pragma once

#include <string>

namespace webinterface::nuvaroEvent {

// Traces the notice and publishes it (no sender); nothing is sent when the
// host API library cannot make a centre.
void NotifyObservers(const std::u16string& strName, const std::u16string& strValue);

} // namespace webinterface::nuvaroEvent
