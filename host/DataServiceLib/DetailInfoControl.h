// Test and demo controls of the detail-information manager (host side only).
// Thread-safe.
#pragma once

#include "hostapi/DetailInfoMgr.h"

namespace detail_info {

void SetRecord(const std::u16string& strKey, const hostapi::DetailRecord& record);
void ClearRecords();

} // namespace detail_info
