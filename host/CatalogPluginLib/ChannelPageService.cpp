// CChannelPageService: loads a channel's first page into the channel-list store
// (or refreshes its rooms in place) and answers through the callback later, on
// the UI thread. Data the plug-in does not have is answered as a failure.
#include "hostapi/ChannelPageService.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "com/Bstr.h"
#include "common/HostClassFactory.h"
#include "core/Utf.h"

namespace catalog {

std::u16string Num(long long n)
{
    return core::FromUtf8(std::to_string(n));
}

class CChannelPageService final : public hostlib::TComObject<IChannelPageService>
{
public:
    HRESULT RequestChannelPage(LONG lKind, BSTR bstrChannelId, BSTR bstrPageId, LONG lFlag1, LONG lFlag2,
                               LONG lFlag3, LONG lFlag4, LONG lFlag5, LONG lFlag6, BSTR bstrPageContext,
                               IPbkModelCallback* pCallback, LONG lFlag7, LONG lArea,
                               UINT* puRequestId) override
    {
        auto& backend = dataservice::CDataServiceBackend::Instance();
        const std::u16string channel(BstrView(bstrChannelId));
        backend.RecordCall(u"RequestChannelPage(" + Num(lKind) + u"," + channel + u"," +
                           std::u16string(BstrView(bstrPageId)) + u"," + Num(lFlag1) + u"," + Num(lFlag2) +
                           u"," + Num(lFlag3) + u"," + Num(lFlag4) + u"," + Num(lFlag5) + u"," + Num(lFlag6) +
                           u"," + std::u16string(BstrView(bstrPageContext)) + u"," + Num(lFlag7) + u"," +
                           Num(lArea) + u")");
        if (!puRequestId)
            return E_POINTER;
        if (backend.RefuseCalls())
            return E_FAIL;
        *puRequestId = backend.TakeRequestId();
        backend.Answer(pCallback, *puRequestId, [channel] {
            return dataservice::CDataServiceBackend::Instance().RefreshChannel(channel);
        });
        return S_OK;
    }
};

HRESULT CreateChannelPageService(REFIID riid, void** ppv)
{
    return hostlib::CreateComObject<CChannelPageService>(riid, ppv);
}

} // namespace catalog
