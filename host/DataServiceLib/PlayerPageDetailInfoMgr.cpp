// CPlayerPageDetailInfoMgr: keeps, per player id, the video whose detail page is
// shown, the one before it and the one that comes next. Answers at once.
#include "hostapi/PlayerPageDetailInfoMgr.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "DataServiceLib/DataServiceClassTable.h"
#include "com/Bstr.h"
#include "core/Utf.h"

namespace dataservice {
namespace {

class CPlayerPageDetailInfoMgr final : public hostlib::TComObject<IPlayerPageDetailInfoMgr>
{
public:
    HRESULT SetCurrentVideoDetail(BSTR bstrPlayerId, BSTR bstrVid) override
    {
        auto& backend = CDataServiceBackend::Instance();
        const std::u16string player(BstrView(bstrPlayerId)), vid(BstrView(bstrVid));
        backend.RecordCall(u"SetCurrentVideoDetail(" + player + u"," + vid + u")");
        DetailRecord& record = backend.Detail(player);
        if (record.currentVid != vid) {
            record.prevVid = record.currentVid;
            record.currentVid = vid;
        }
        return S_OK;
    }
    HRESULT SetNextVideoDetail(BSTR bstrPlayerId, BSTR bstrCid, BSTR bstrNextVid, BSTR bstrNextTitle,
                               BSTR bstrNextPic, BSTR bstrExtra) override
    {
        auto& backend = CDataServiceBackend::Instance();
        const std::u16string player(BstrView(bstrPlayerId));
        backend.RecordCall(
            u"SetNextVideoDetail(" + player + u"," + std::u16string(BstrView(bstrCid)) + u"," +
            std::u16string(BstrView(bstrNextVid)) + u"," + std::u16string(BstrView(bstrNextTitle)) + u"," +
            std::u16string(BstrView(bstrNextPic)) + u"," + std::u16string(BstrView(bstrExtra)) + u")");
        DetailRecord& record = backend.Detail(player);
        record.nextVid = BstrView(bstrNextVid);
        record.nextTitle = BstrView(bstrNextTitle);
        record.nextPic = BstrView(bstrNextPic);
        return S_OK;
    }
    HRESULT GetPrevVid(BSTR bstrPlayerId, BSTR* pbstrVid) override
    {
        if (!pbstrVid)
            return E_POINTER;
        *pbstrVid = SysAllocStringView(
            CDataServiceBackend::Instance().Detail(std::u16string(BstrView(bstrPlayerId))).prevVid);
        return S_OK;
    }
    HRESULT SetDetailPagePureVersion(BSTR bstrPlayerId, BSTR bstrVid, BOOL bPure) override
    {
        auto& backend = CDataServiceBackend::Instance();
        const std::u16string player(BstrView(bstrPlayerId));
        backend.RecordCall(u"SetDetailPagePureVersion(" + player + u"," + std::u16string(BstrView(bstrVid)) +
                           u"," + (bPure ? u"1" : u"0") + u")");
        backend.Detail(player).pure = bPure;
        return S_OK;
    }
    HRESULT SetLoadingTimeCost(BSTR bstrPlayerId, LONG lTimeMs) override
    {
        auto& backend = CDataServiceBackend::Instance();
        const std::u16string player(BstrView(bstrPlayerId));
        backend.RecordCall(u"SetLoadingTimeCost(" + player + u"," + core::FromUtf8(std::to_string(lTimeMs)) +
                           u")");
        backend.Detail(player).loadingTimeMs = lTimeMs;
        return S_OK;
    }
};

DataServiceClassRegistrar s_registrar("{D3D8B1E8-2294-4B57-AF24-43ADF709CC43}",
                                      &hostlib::CreateComObject<CPlayerPageDetailInfoMgr>);

} // namespace
} // namespace dataservice
