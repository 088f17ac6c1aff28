// CKinohallUpdateRoomNum: tells the host's watcher counter that the user entered
// or left a room. Owned and deleted by the cinema model; UI thread only. Results
// are only traced; late ones reach nobody through the cleared proxy.
#pragma once

#include "cinema/data/PbkModelCallbakProxy.h"
#include "com/ComPtr.h"
#include "hostapi/RoomNumDataService.h"
#include "module/UnknownEventImpl.h"

class CKinohallUpdateRoomNum : public IUnknownEventImpl<IPbkModelCallback>
{
public:
    CKinohallUpdateRoomNum();
    ~CKinohallUpdateRoomNum() override;

    void EnterRoom(LONG lRoomNumber);
    void LeaveRoom(LONG lFlag, LONG lRoomNumber);

    // IPbkModelCallback
    HRESULT OnRequestFinish(UINT uKind, UINT uResultCode, UINT uParam1, UINT uParam2, UINT uRequestId,
                            UINT uParam3) override;

    LONG LastRequestId() const { return m_lLastRequestId; }

private:
    bool _EnsureService();

    CComPtr<DataManager::CPbkModelCallbakProxy> m_spProxy;
    CComPtr<IRoomNumDataService> m_spRoomNumService;
    LONG m_lLastRequestId = -1;
};
