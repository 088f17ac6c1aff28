// Test and demo controls of the bucket-id object (host side only). Thread-safe.
#pragma once

#include "com/Types.h"

namespace bucket_id {
// The bucket the object answers with (0 by default).
void SetBucketId(LONG lBucketId);
} // namespace bucket_id
