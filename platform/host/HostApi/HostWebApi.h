// The host's web API object inside HostApi: records every URL command it is
// given and answers with the result the test or demo host chose. UI thread
// (guarded, so a reader on another thread sees whole records).
#pragma once

#include "com/Unknown.h"

namespace hostapilib {

HRESULT CreateHostWebApi(REFIID riid, void** ppv);

} // namespace hostapilib
