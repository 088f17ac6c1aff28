// CRoomNumDataService: the watcher counter. Entering a room adds one watcher to
// its "ddwPersonCount", leaving takes one away (never below 0).
#include "hostapi/RoomNumDataService.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "DataServiceLib/DataServiceClassTable.h"
#include "core/Utf.h"

namespace dataservice {
namespace {

std::u16string Num(long long n)
{
    return core::FromUtf8(std::to_string(n));
}

class CRoomNumDataService final : public hostlib::TComObject<IRoomNumDataService>
{
public:
    HRESULT EnterRoom(LONG lRoomId, IPbkModelCallback* pCallback, UINT* puRequestId) override
    {
        return Send(u"EnterRoom(" + Num(lRoomId) + u")", lRoomId, +1, pCallback, puRequestId);
    }
    HRESULT LeaveRoom(LONG lFlag, LONG lRoomId, IPbkModelCallback* pCallback, UINT* puRequestId) override
    {
        return Send(u"LeaveRoom(" + Num(lFlag) + u"," + Num(lRoomId) + u")", lRoomId, -1, pCallback,
                    puRequestId);
    }

private:
    HRESULT Send(std::u16string call, LONG lRoomId, int delta, IPbkModelCallback* pCallback,
                 UINT* puRequestId)
    {
        auto& backend = CDataServiceBackend::Instance();
        backend.RecordCall(std::move(call));
        if (!puRequestId)
            return E_POINTER;
        if (backend.RefuseCalls())
            return E_FAIL;
        *puRequestId = backend.TakeRequestId();
        backend.Answer(pCallback, *puRequestId, [lRoomId, delta] {
            return CDataServiceBackend::Instance().ChangeWatchers(lRoomId, delta);
        });
        return S_OK;
    }
};

DataServiceClassRegistrar s_registrar("{25728E52-6C2F-4ACB-AFA5-CD9C757B6A25}",
                                      &hostlib::CreateComObject<CRoomNumDataService>);

} // namespace
} // namespace dataservice
