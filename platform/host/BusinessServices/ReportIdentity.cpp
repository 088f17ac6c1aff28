/*
 * Holds the client values that reports carry in one shared object guarded by a mutex. The getters
 * hand out copies, so a caller's text stays valid after a later change.
 */
#include "BusinessServices/ReportIdentity.h"

#include <mutex>

namespace {

struct Identity
{
    std::mutex lock;
    std::u16string version = u"1.0.0";
    std::u16string serverGuid = u"d41d8cd98f00b204e9800998ecf8427e";
    LONG bucket = 0;
    std::u16string sourceInfo;
};

Identity& Id()
{
    // Built on first use, so a call from another file's static initialiser still finds the
    // defaults in place.
    static Identity s_identity;
    return s_identity;
}

} // namespace

std::u16string ZX_GetProtocolVersion()
{
    std::lock_guard<std::mutex> guard(Id().lock);
    return Id().version;
}

std::u16string ZX_GetServerGuid()
{
    std::lock_guard<std::mutex> guard(Id().lock);
    return Id().serverGuid;
}

LONG ZX_GetBucketId()
{
    std::lock_guard<std::mutex> guard(Id().lock);
    return Id().bucket;
}

void ZX_SetSourceInfo(const std::u16string& statistics)
{
    std::lock_guard<std::mutex> guard(Id().lock);
    Id().sourceInfo = statistics;
}

std::u16string business::GetLastSourceInfo()
{
    std::lock_guard<std::mutex> guard(Id().lock);
    return Id().sourceInfo;
}

namespace business {

void InitCommonParseAttrMap()
{
    // The configured texts are read on demand by GetCommonInfoRef: nothing to load.
}

void SetReportIdentity(const std::u16string& version, const std::u16string& serverGuid, LONG bucketId)
{
    // One lock covers all three assignments. Two separate getter calls can still straddle a change
    // and return values from different sets.
    std::lock_guard<std::mutex> guard(Id().lock);
    Id().version = version;
    Id().serverGuid = serverGuid;
    Id().bucket = bucketId;
}

} // namespace business
