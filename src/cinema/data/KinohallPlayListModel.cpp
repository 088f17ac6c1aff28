/*
 * Sends the cinema's requests to two host services and turns each finished one into a callback to
 * the owner. Play lists go to the channel page service, everything about rooms to the video hall
 * service. Both get the proxy as their callback and return a request id, under which type, room
 * and extra text are stored; OnRequestFinish finds them again by that id. Init has to run before
 * the first request, because it makes the proxy that is passed along.
 */
#include "cinema/data/KinohallPlayListModel.h"

#include "HostShell/HostShell.h"
#include "cinema/data/DataTrace.h"
#include "com/Bstr.h"
#include "core/Clock.h"
#include "module/DataObjects.h"
#include "module/SharedServices.h"
#include "module/Trace.h"

constexpr TraceFile Trace{u"src\\cinema\\data\\KinohallPlayListModel.cpp"};

using kinohall::data::CreateHostObject;

CKinohallPlayListModel::CKinohallPlayListModel(IKinohallPlayListModelCallback* pOwner) : m_pOwner(pOwner) {}

CKinohallPlayListModel::~CKinohallPlayListModel()
{
    // First cut the proxy loose: a service may still hold it and answer later.
    if (m_spProxy)
        m_spProxy->SetOwner(nullptr);
    // Queued failure reports capture this as a raw pointer, so they have to be disarmed before the
    // object goes.
    m_life.Revoke();
    m_requests.clear();
}

// May be called again: the proxy is kept, since requests under way still answer through it. The
// page service is made here in advance, the video hall service only when a request first needs it.
void CKinohallPlayListModel::Init()
{
    if (!m_spProxy)
        m_spProxy = DataManager::CPbkModelCallbakProxy::Create(this);
    _CreateChannelPageService();
}

void CKinohallPlayListModel::_CreateChannelPageService()
{
    if (m_spChannelPageService)
        return;
    CComPtr<IChannelPageService> spService;
    if (SUCCEEDED(CreateHostObject(kinohall::data::kCatalogPluginLib, hostapi::CLSID_ChannelPageService(),
                                   &spService)))
        m_spChannelPageService = spService;
}

// A failed attempt stores nothing, so each later room request tries again.
bool CKinohallPlayListModel::_EnsureVideoHallService()
{
    if (m_spVideoHallService)
        return true;
    CComPtr<IVideoHallDataService> spService;
    if (FAILED(CreateHostObject(kinohall::data::kDataServiceLib, hostapi::CLSID_VideoHallDataService(),
                                &spService)))
        return false;
    m_spVideoHallService = spService;
    return true;
}

void CKinohallPlayListModel::RequestPlayList(const std::u16string& strRoomId)
{
    SendRequestInternal(KinohallRequest_PlayList, strRoomId);
}

void CKinohallPlayListModel::RequestHoverRoom(const std::u16string& strRoomId)
{
    ReadRoomInfoReq(strRoomId, kKinohallChannelId, KinohallRequest_HoverRoom);
}

void CKinohallPlayListModel::RequestRoomList()
{
    // The room list call takes no room, so "0" is never sent; it only comes back to the owner as
    // the callback's room id.
    ReadRoomInfoReq(u"0", kKinohallChannelId, KinohallRequest_RoomList);
}

void CKinohallPlayListModel::RequestRoomInfo(const std::u16string& strRoomId)
{
    ReadRoomInfoReq(strRoomId, kKinohallChannelId, KinohallRequest_RoomInfo);
}

void CKinohallPlayListModel::RequestNextPlayInfo(const std::u16string& strRoomId,
                                                 const std::u16string& strExtra)
{
    // The Ex variant is used because the extra text has to come back with the answer.
    ReadRoomInfoReqEx(strRoomId, kKinohallChannelId, KinohallRequest_NextPlay, strExtra);
}

void CKinohallPlayListModel::RequestFixTime(const std::u16string& strRoomId, const std::u16string& strExtra)
{
    ReadRoomInfoReqEx(strRoomId, kKinohallChannelId, KinohallRequest_FixTime, strExtra);
}

void CKinohallPlayListModel::RequestDelayCheck(const std::u16string& strRoomId)
{
    ReadRoomInfoReq(strRoomId, kKinohallChannelId, KinohallRequest_DelayCheck);
}

void CKinohallPlayListModel::SendRequestInternal(LONG emType, const std::u16string& strRoomId)
{
    // A service that could not be made is tried again on the next request.
    _CreateChannelPageService();
    if (!m_spChannelPageService)
        return;

    // The room travels as text inside the page context, "dwHallRoomId=12" for room "12", whereas
    // the video hall calls take it as a number.
    CComBSTR bstrPageContext(u"dwHallRoomId=" + strRoomId);
    CComBSTR bstrChannel(kKinohallChannelId);
    CComBSTR bstrPage(u"0");
    const LONG lOversea = GetConfigInt(u"Common", u"IsOverseaMode", 0, 0);
    UINT uRequestId = 0;
    const HRESULT hr = m_spChannelPageService->RequestChannelPage(2, bstrChannel, bstrPage, 1, 1, 1, 1, 1, 0,
                                                                  bstrPageContext, m_spProxy, 1,
                                                                  lOversea ? 5 : 2, &uRequestId);
    if (FAILED(hr)) {
        // A refused page request would otherwise never be answered: the model
        // hears of it as a failed result, after this call has returned.
        Trace(
            3, u"CKinohallPlayListModel::SendRequestInternal",
            kinohall::data::Fmt(
                u"[CKinohallPlayListModel::SendRequestInternal]RequestChannelPage failed hr={:#x} roomid={}",
                uint32_t(hr), strRoomId));
        // A refused request has no entry in m_requests, so the type and room go along with the
        // report itself.
        _ReportFailureLater(hr, emType, strRoomId);
        return;
    }
    // The id is known only after the call returns, so the entry is made here, and OnRequestFinish
    // can match the answer from this point on.
    m_requests.emplace(uRequestId, KinohallRequestInfo{emType, strRoomId, {}});
    Trace(
        1, u"CKinohallPlayListModel::SendRequestInternal",
        kinohall::data::Fmt(u"[CKinohallPlayListModel::SendRequestInternal]emType={} requestId={} roomid={}",
                            emType, uRequestId, strRoomId));
}

void CKinohallPlayListModel::_ReportFailureLater(HRESULT hr, LONG emType, const std::u16string& strRoomId)
{
    // Does nothing once the model is gone.
    core::PostTask(m_life.Guard([this, hr, emType, strRoomId] {
        // The failed HRESULT takes the place of the service's result code. It is negative as a
        // LONG, so the owner cannot mistake it for 0, success.
        if (m_pOwner)
            m_pOwner->OnPlayListCallback(hr, emType, strRoomId, {});
    }));
}

void CKinohallPlayListModel::ReadRoomInfoReq(const std::u16string& strRoomId,
                                             const std::u16string& strChannelId, LONG emType)
{
    // Without the service nothing is sent or stored, so no callback follows.
    if (!_EnsureVideoHallService())
        return;
    CComBSTR bstrChannel(strChannelId);
    UINT uRequestId = 0;
    switch (emType) {
    // These types make one and the same service call. The stored type is all that tells the owner
    // which question an answer belongs to, so a new type needs its own case here even if the call
    // is the same.
    case KinohallRequest_HoverRoom:
    case KinohallRequest_RoomInfo:
    case KinohallRequest_NextPlay:
    case KinohallRequest_FixTime:
    case KinohallRequest_DelayCheck:
        // The number goes to the service, but the entry keeps the caller's original text, and that
        // text is what the callback returns.
        m_spVideoHallService->RequestRoomInfo(ParseIntStrict(strRoomId), bstrChannel, m_spProxy, &uRequestId);
        break;
    case KinohallRequest_RoomList:
        m_spVideoHallService->RequestRoomList(bstrChannel, m_spProxy, &uRequestId);
        break;
    default:
        Trace(1, u"CKinohallPlayListModel::ReadRoomInfoReq",
              u"[CKinohallPlayListModel::ReadRoomInfoReq]错误的请求类型");
        // Leaves before the entry is made, as there is no request whose id could be stored.
        return;
    }
    m_requests.emplace(uRequestId, KinohallRequestInfo{emType, strRoomId, {}});
}

void CKinohallPlayListModel::ReadRoomInfoReqEx(const std::u16string& strRoomId,
                                               const std::u16string& strChannelId, LONG emType,
                                               const std::u16string& strExtra)
{
    // Limited to the two types whose callers pass an extra text; others are dropped without a
    // trace.
    if (emType != KinohallRequest_NextPlay && emType != KinohallRequest_FixTime)
        return;
    if (!_EnsureVideoHallService())
        return;
    CComBSTR bstrChannel(strChannelId);
    UINT uRequestId = 0;
    m_spVideoHallService->RequestRoomInfo(ParseIntStrict(strRoomId), bstrChannel, m_spProxy, &uRequestId);
    m_requests.emplace(uRequestId, KinohallRequestInfo{emType, strRoomId, strExtra});
}

void CKinohallPlayListModel::SendRoomRequest(LONG lNumber, const std::u16string& strRoomId,
                                             const std::u16string& strChannelId)
{
    // Zero means there is nothing to ask for; negative numbers are passed on to the service.
    if (lNumber == 0)
        return;
    if (!_EnsureVideoHallService())
        return;
    CComBSTR bstrChannel(strChannelId);
    UINT uRequestId = 0;
    m_spVideoHallService->RequestRoom(ParseIntStrict(strRoomId), lNumber, bstrChannel, m_spProxy,
                                      &uRequestId);
    // The type is fixed here, and the channel is the caller's rather than the constant used by the
    // other room requests.
    m_requests.emplace(uRequestId, KinohallRequestInfo{KinohallRequest_Room, strRoomId, {}});
}

// Uses only the result code and the request id; the other values are ignored. S_OK is returned
// even for an unknown id.
HRESULT CKinohallPlayListModel::OnRequestFinish(UINT uKind, UINT uResultCode, UINT uParam1, UINT uParam2,
                                                UINT uRequestId, UINT uParam3)
{
    Trace(1, u"CKinohallPlayListModel::OnRequestFinish",
          kinohall::data::Fmt(u"[CKinohallPlayListModel::OnRequestFinish]uResultCode={} requestId={}",
                              uResultCode, uRequestId));
    // An entry is removed with its first answer, so a second answer with the same id ends here and
    // the owner hears of each stored request once at most.
    auto it = m_requests.find(uRequestId);
    if (it == m_requests.end()) {
        Trace(3, u"CKinohallPlayListModel::OnRequestFinish",
              u"[CKinohallPlayListModel::OnRequestFinish]requestId is not existed");
        return S_OK;
    }
    // Taken out before the call: the owner may send new requests from inside it.
    KinohallRequestInfo info = std::move(it->second);
    m_requests.erase(it);
    // Failed results are passed on like successful ones; the owner tells them apart by the code.
    if (m_pOwner)
        m_pOwner->OnPlayListCallback(LONG(uResultCode), info.type, info.roomId, info.extra);
    return S_OK;
}
