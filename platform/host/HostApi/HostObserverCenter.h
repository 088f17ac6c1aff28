// The host's notice centre inside HostApi: one process-wide table of
// subscriptions (name, observer) behind every centre object. Observers are kept
// uncounted, as the host does; a notice goes to a copy of the name's list, and
// an observer that left meanwhile is skipped. UI thread.
#pragma once

#include "com/Unknown.h"

namespace hostapilib {

HRESULT CreateObserverCenter(REFIID riid, void** ppv);
// Used by the one DllGetClassObject of the library.
bool IsObserverCenterAvailable();

} // namespace hostapilib
