// CVideoHallDataService: room information, the room list and room requests of
// the cinema channel. Each call records itself, takes a request id and answers
// later through the backend, after refreshing the channel's rooms in the store.
#include "hostapi/VideoHallDataService.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "DataServiceLib/DataServiceClassTable.h"
#include "com/Bstr.h"
#include "common/CallRecordText.h"

namespace dataservice {
namespace {

class CVideoHallDataService final : public hostlib::TComObject<IVideoHallDataService>
{
public:
    HRESULT RequestRoomInfo(LONG lRoomId, BSTR bstrChannelId, IPbkModelCallback* pCallback,
                            UINT* puRequestId) override
    {
        // The channel is copied out of the BSTR because the answer comes later, when the caller
        // may already have freed the string.
        const std::u16string channel(BstrView(bstrChannelId));
        return Send(u"RequestRoomInfo(" + hostlib::NumText(lRoomId) + u"," + channel + u")", pCallback,
                    puRequestId, [channel, lRoomId] {
                        auto& backend = CDataServiceBackend::Instance();
                        // The room test comes first and short-circuits: for a room the channel
                        // does not have, the result is false and no refresh takes place. A known
                        // room refreshes the whole channel, not just that room.
                        return backend.HasRoom(channel, lRoomId) && backend.RefreshChannel(channel);
                    });
    }
    HRESULT RequestRoomList(BSTR bstrChannelId, IPbkModelCallback* pCallback, UINT* puRequestId) override
    {
        const std::u16string channel(BstrView(bstrChannelId));
        // No room is involved, so the result is simply that of the refresh.
        return Send(u"RequestRoomList(" + channel + u")", pCallback, puRequestId,
                    [channel] { return CDataServiceBackend::Instance().RefreshChannel(channel); });
    }
    HRESULT RequestRoom(LONG lRoomId, LONG lNumber, BSTR bstrChannelId, IPbkModelCallback* pCallback,
                        UINT* puRequestId) override
    {
        const std::u16string channel(BstrView(bstrChannelId));
        // lNumber is only written to the call record. The work done later is the same as for
        // RequestRoomInfo, with the same room test before the refresh.
        return Send(u"RequestRoom(" + hostlib::NumText(lRoomId) + u"," + hostlib::NumText(lNumber) + u"," +
                        channel + u")",
                    pCallback, puRequestId, [channel, lRoomId] {
                        auto& backend = CDataServiceBackend::Instance();
                        return backend.HasRoom(channel, lRoomId) && backend.RefreshChannel(channel);
                    });
    }

private:
    // Common exit of the three requests. The apply function must own what it uses, as it outlives
    // the call; the lambdas above capture copies and reach the backend through Instance() instead
    // of holding this object.
    HRESULT Send(std::u16string call, IPbkModelCallback* pCallback, UINT* puRequestId,
                 std::function<bool()> apply)
    {
        return CDataServiceBackend::Instance().Request(std::move(call), pCallback, puRequestId,
                                                       std::move(apply));
    }
};

// Registers the factory under the class id as a side effect of constructing this static object, so
// nothing else refers to the variable.
DataServiceClassRegistrar s_registrar("{C6B1BA06-460A-49C8-8359-168E44170900}",
                                      &hostlib::CreateComObject<CVideoHallDataService>);

} // namespace
} // namespace dataservice
