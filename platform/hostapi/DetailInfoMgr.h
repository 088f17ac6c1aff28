// The host data service's detail-information manager: the detail record the
// host keeps per play id. Reached through the export "GetDetailInfoMgr" of
// DataServiceLib; a plain C++ object of the host's (not COM), owned by the
// library for the life of the process. Thread-safe.
#pragma once

#include "com/Types.h"

#include <memory>
#include <string>

namespace hostapi {

// Kinds 1 and 3 are the ones the component matches; the meaning of the four
// identifiers belongs to the host.
struct DetailRecord
{
    LONG nKind = 0;
    std::u16string strId1;
    std::u16string strId2;
    std::u16string strId3;
    std::u16string strId4;
};

class DetailInfoMgr
{
public:
    // An empty pointer when the host holds no record for the key.
    virtual std::shared_ptr<const DetailRecord> Lookup(const std::u16string& strKey) = 0;

protected:
    ~DetailInfoMgr() = default;
};

inline constexpr char kGetDetailInfoMgrExport[] = "GetDetailInfoMgr";
using PFN_GetDetailInfoMgr = DetailInfoMgr* (*)();

} // namespace hostapi
