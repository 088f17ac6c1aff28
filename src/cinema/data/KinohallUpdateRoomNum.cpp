/*
 * Sends enter and leave notices to a host service that is created on the first notice and then
 * kept. Both notices pass the proxy as callback and share one request id: the stored id goes in,
 * and whatever the service leaves there is stored for the next call. A notice is dropped when the
 * service cannot be created.
 */
#include "cinema/data/KinohallUpdateRoomNum.h"

#include "cinema/data/DataTrace.h"
#include "module/DataObjects.h"
#include "module/Trace.h"

constexpr TraceFile Trace{u"src\\cinema\\data\\KinohallUpdateRoomNum.cpp"};

CKinohallUpdateRoomNum::CKinohallUpdateRoomNum() : m_spProxy(DataManager::CPbkModelCallbakProxy::Create(this))
{
}

CKinohallUpdateRoomNum::~CKinohallUpdateRoomNum()
{
    m_spProxy->SetOwner(nullptr);
}

bool CKinohallUpdateRoomNum::_EnsureService()
{
    if (m_spRoomNumService)
        return true;
    CComPtr<IRoomNumDataService> spService;
    // On failure the member stays null, so the next notice tries the creation again.
    if (FAILED(kinohall::data::CreateHostObject(kinohall::data::kDataServiceLib,
                                                hostapi::CLSID_RoomNumDataService(), &spService)))
        return false;
    m_spRoomNumService = spService;
    return true;
}

void CKinohallUpdateRoomNum::EnterRoom(LONG lRoomNumber)
{
    if (!_EnsureService())
        return;
    // In and out value: the initial -1 goes in as 4294967295 and comes back as -1 if the service
    // writes nothing.
    UINT uRequestId = UINT(m_lLastRequestId);
    m_spRoomNumService->EnterRoom(lRoomNumber, m_spProxy, &uRequestId);
    m_lLastRequestId = LONG(uRequestId);
}

void CKinohallUpdateRoomNum::LeaveRoom(LONG lFlag, LONG lRoomNumber)
{
    if (!_EnsureService())
        return;
    UINT uRequestId = UINT(m_lLastRequestId);
    m_spRoomNumService->LeaveRoom(lFlag, lRoomNumber, m_spProxy, &uRequestId);
    m_lLastRequestId = LONG(uRequestId);
}

HRESULT CKinohallUpdateRoomNum::OnRequestFinish(UINT uKind, UINT uResultCode, UINT uParam1, UINT uParam2,
                                                UINT uRequestId, UINT uParam3)
{
    Trace(1, u"CKinohallUpdateRoomNum::OnRequestFinish",
          logwriter::FormatPrintf(u"[%s] uResultCode = %d", u"CKinohallUpdateRoomNum::OnRequestFinish",
                                  int(uResultCode)));
    return S_OK;
}
