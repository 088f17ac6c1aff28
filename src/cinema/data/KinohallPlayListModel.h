// CKinohallPlayListModel: sends the cinema model's numbered data requests (play
// list, room information, room list, room requests) to the host's data services
// and hands each result back through IKinohallPlayListModelCallback, matched by
// request id. Owned and deleted by the model; UI thread only. The services only
// ever see the proxy, whose back pointer the destructor clears.
#pragma once

#include "cinema/data/IKinohallPlayListModelCallback.h"
#include "cinema/data/KinohallRequestInfo.h"
#include "cinema/data/PbkModelCallbakProxy.h"
#include "com/ComPtr.h"
#include "hostapi/ChannelPageService.h"
#include "hostapi/VideoHallDataService.h"
#include "module/UnknownEventImpl.h"
#include "toolkit/LifeToken.h"

#include <memory>
#include <unordered_map>

class CKinohallPlayListModel : public IUnknownEventImpl<IPbkModelCallback>
{
public:
    explicit CKinohallPlayListModel(IKinohallPlayListModelCallback* pOwner);
    ~CKinohallPlayListModel() override;

    // Creates the proxy and the channel-page service (left null when that fails).
    void Init();

    void RequestPlayList(const std::u16string& strRoomId);                                     // type 0
    void RequestHoverRoom(const std::u16string& strRoomId);                                    // type 1
    void RequestRoomList();                                                                    // type 2
    void RequestRoomInfo(const std::u16string& strRoomId);                                     // type 3
    void RequestNextPlayInfo(const std::u16string& strRoomId, const std::u16string& strExtra); // type 4
    void RequestFixTime(const std::u16string& strRoomId, const std::u16string& strExtra);      // type 5
    void SendRoomRequest(LONG lNumber, const std::u16string& strRoomId,
                         const std::u16string& strChannelId); // 6
    void RequestDelayCheck(const std::u16string& strRoomId);  // type 8

    // IPbkModelCallback
    HRESULT OnRequestFinish(UINT uKind, UINT uResultCode, UINT uParam1, UINT uParam2, UINT uRequestId,
                            UINT uParam3) override;

    // The requests in flight, by request id (tests and traces).
    const std::unordered_map<UINT, KinohallRequestInfo>& Requests() const { return m_requests; }

private:
    void SendRequestInternal(LONG emType, const std::u16string& strRoomId);
    void ReadRoomInfoReq(const std::u16string& strRoomId, const std::u16string& strChannelId, LONG emType);
    void ReadRoomInfoReqEx(const std::u16string& strRoomId, const std::u16string& strChannelId, LONG emType,
                           const std::u16string& strExtra);
    bool _EnsureVideoHallService();
    void _CreateChannelPageService();
    void _ReportFailureLater(HRESULT hr, LONG emType, const std::u16string& strRoomId);

    IKinohallPlayListModelCallback* m_pOwner = nullptr; // not owned: the model owns us
    CComPtr<DataManager::CPbkModelCallbakProxy> m_spProxy;
    CComPtr<IChannelPageService> m_spChannelPageService;
    CComPtr<IVideoHallDataService> m_spVideoHallService;
    std::unordered_map<UINT, KinohallRequestInfo> m_requests;
    // Posted failure reports hold this weakly and do nothing once we are gone.
    nu_async::CLifeToken m_life;
};
