// The exception codes the host's log manager object received, oldest first;
// for tests and the demo host. UI thread.
#pragma once

#include "com/Types.h"

#include <vector>

namespace hostlogmanager {
std::vector<LONG> ReportedCodes();
void ClearReportedCodes();
} // namespace hostlogmanager
