// CRoomNumDataService: the watcher counter. Entering a room adds one watcher to
// its "ddwPersonCount", leaving takes one away (never below 0).
#include "hostapi/RoomNumDataService.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "DataServiceLib/DataServiceClassTable.h"
#include "common/CallRecordText.h"

namespace dataservice {
namespace {

// Keeps no state of its own; both calls go through Send and differ only in their record text and
// the sign of the change.
class CRoomNumDataService final : public hostlib::TComObject<IRoomNumDataService>
{
public:
    HRESULT EnterRoom(LONG lRoomId, IPbkModelCallback* pCallback, UINT* puRequestId) override
    {
        return Send(u"EnterRoom(" + hostlib::NumText(lRoomId) + u")", lRoomId, +1, pCallback, puRequestId);
    }
    HRESULT LeaveRoom(LONG lFlag, LONG lRoomId, IPbkModelCallback* pCallback, UINT* puRequestId) override
    {
        // lFlag goes into the call record only and has no effect on the count.
        return Send(u"LeaveRoom(" + hostlib::NumText(lFlag) + u"," + hostlib::NumText(lRoomId) + u")",
                    lRoomId, -1, pCallback, puRequestId);
    }

private:
    HRESULT Send(std::u16string call, LONG lRoomId, int delta, IPbkModelCallback* pCallback,
                 UINT* puRequestId)
    {
        // The change is handed over as a function for the backend to run. It captures the room id
        // and the delta by value and not this object, so it does not depend on the service or the
        // caller's variables still existing.
        return CDataServiceBackend::Instance().Request(
            std::move(call), pCallback, puRequestId,
            [lRoomId, delta] { return CDataServiceBackend::Instance().ChangeWatchers(lRoomId, delta); });
    }
};

DataServiceClassRegistrar s_registrar("{25728E52-6C2F-4ACB-AFA5-CD9C757B6A25}",
                                      &hostlib::CreateComObject<CRoomNumDataService>);

} // namespace
} // namespace dataservice
