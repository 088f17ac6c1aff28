// CChannelPageService: loads a channel's first page into the channel-list store
// (or refreshes its rooms in place) and answers through the callback later, on
// the UI thread. Data the plug-in does not have is answered as a failure.
#include "hostapi/ChannelPageService.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "com/Bstr.h"
#include "common/CallRecordText.h"
#include "common/HostClassFactory.h"
#include "core/Utf.h"

namespace catalog {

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
        return backend.Request(
            u"RequestChannelPage(" + hostlib::NumText(lKind) + u"," + channel + u"," +
                std::u16string(BstrView(bstrPageId)) + u"," + hostlib::NumText(lFlag1) + u"," +
                hostlib::NumText(lFlag2) + u"," + hostlib::NumText(lFlag3) + u"," + hostlib::NumText(lFlag4) +
                u"," + hostlib::NumText(lFlag5) + u"," + hostlib::NumText(lFlag6) + u"," +
                std::u16string(BstrView(bstrPageContext)) + u"," + hostlib::NumText(lFlag7) + u"," +
                hostlib::NumText(lArea) + u")",
            pCallback, puRequestId,
            [channel] { return dataservice::CDataServiceBackend::Instance().RefreshChannel(channel); });
    }
};

HRESULT CreateChannelPageService(REFIID riid, void** ppv)
{
    return hostlib::CreateComObject<CChannelPageService>(riid, ppv);
}

} // namespace catalog
