// The host's detail-information manager and the rule that tells whether its
// record names the current playback. UI thread.
#pragma once

#include "hostapi/DetailInfoMgr.h"

namespace detailinfo {

// The manager from the data-service library in the host executable's folder.
// The export is looked up once and kept; a failed load is tried again on the
// next call. Null when the library or its export is missing.
hostapi::DetailInfoMgr* GetHostDetailInfoMgr();

// True when the record (kind 1: ids 1 and 2; kind 3: ids 3 and 4) names the
// playback whose identifiers are a and b: the first id, when non-empty, must
// equal a; else the second, when non-empty, must equal b. No record: false.
bool RecordMatchesPlayback(const hostapi::DetailRecord* pRecord, const std::u16string& a,
                           const std::u16string& b);

// Looks up strPlayId and applies RecordMatchesPlayback; false without a manager.
bool IsDetailOfPlayback(const std::u16string& strPlayId, const std::u16string& a, const std::u16string& b);

} // namespace detailinfo
