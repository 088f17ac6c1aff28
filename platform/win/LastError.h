// The calling thread's last Win32 error, as GetLastError reports it. The
// stand-in calls set it where Windows' do.
#pragma once

#include "com/Types.h"

void SetLastError(DWORD dwErrCode);
DWORD GetLastError();
