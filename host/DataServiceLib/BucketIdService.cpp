// The experiment-bucket object of the data service library.
#include "hostapi/BucketIdService.h"
#include "DataServiceLib/BucketIdControl.h"
#include "DataServiceLib/DataServiceClassTable.h"
#include "common/HostClassFactory.h"

#include <atomic>

namespace dataservice {
namespace {

// Atomic because SetBucketId and GetBucketId may run on different threads; no other data depends
// on it, so no lock is needed.
std::atomic<LONG> g_lBucketId{0};

class CBucketIdService final : public hostlib::TComObject<IBucketIdService>
{
public:
    // Reads the shared value at call time and keeps no copy, so objects created before a
    // SetBucketId call answer with the new bucket too.
    HRESULT GetBucketId(LONG* plBucketId) override
    {
        if (!plBucketId)
            return E_POINTER;
        *plBucketId = g_lBucketId.load();
        return S_OK;
    }
};

// Constructed during static initialization, which hands the class id and its creator to the class
// table.
DataServiceClassRegistrar s_registrar("{2CF823AD-1235-4004-8714-EF1A700F5F16}",
                                      &hostlib::CreateComObject<CBucketIdService>);

} // namespace
} // namespace dataservice

namespace bucket_id {
void SetBucketId(LONG lBucketId)
{
    dataservice::g_lBucketId.store(lBucketId);
}
} // namespace bucket_id
