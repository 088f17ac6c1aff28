// Test and demo controls of the playback-record service (host side only).
// Thread-safe.
#pragma once

#include "com/Types.h"

#include <string>

namespace playback_record {

// The record kept under a cid: the vid last watched and its start position.
void SetRecord(const std::u16string& strCid, const std::u16string& strVid, LONG lStart);
void ClearRecords();

} // namespace playback_record
