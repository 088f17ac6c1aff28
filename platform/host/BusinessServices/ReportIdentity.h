// What the host's reports carry about the client: the protocol version, the
// server-assigned GUID and the experiment bucket (ZX_GetProtocolVersion,
// ZX_GetServerGuid, ZX_GetBucketId), and the preparation of the configured
// attribute map (business::InitCommonParseAttrMap). Tests and the demo host set
// the values. Thread-safe.
#pragma once

#include "com/Types.h"

#include <string>

std::u16string ZX_GetProtocolVersion();
std::u16string ZX_GetServerGuid();
LONG ZX_GetBucketId();
// The statistics text of the programme the user is about to play; the host's
// next play report carries it as its source.
void ZX_SetSourceInfo(const std::u16string& statistics);

namespace business {

// Loads the configured attribute texts once; later calls do nothing.
void InitCommonParseAttrMap();

void SetReportIdentity(const std::u16string& version, const std::u16string& serverGuid, LONG bucketId);
// The last text handed to ZX_SetSourceInfo (for tests and the demo host).
std::u16string GetLastSourceInfo();

} // namespace business
