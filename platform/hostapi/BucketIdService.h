// The data service library's experiment-bucket object: which bucket the user
// falls in. Made afresh by each caller from "DataServiceLib". UI thread.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct IBucketIdService : IUnknown
{
    virtual HRESULT GetBucketId(LONG* plBucketId) = 0;
};
KH_DECLARE_IID(IBucketIdService, "{CF62B5B6-AE39-4F80-B30A-141D74125163}");

namespace hostapi {
inline const CLSID& CLSID_BucketIdService()
{
    static const CLSID id = com::MakeGuid("{2CF823AD-1235-4004-8714-EF1A700F5F16}");
    return id;
}
} // namespace hostapi
