// CChannelPagePreloader: appends the next page of rooms to the room column and
// updates its "strPageContext", then answers through the callback on the UI
// thread. A previous page is always loaded already: it is answered at once.
#include "DataServiceLib/DataServiceBackend.h"
#include "com/Bstr.h"
#include "common/HostClassFactory.h"
#include "core/Utf.h"
#include "hostapi/ChannelPageService.h"

#include <cstdlib>

namespace catalog {

std::u16string Num(long long n);

namespace {

// "strPageContext=12" gives 12; no number gives -1.
int OffsetOf(std::u16string_view context)
{
    const std::u16string_view key = u"strPageContext=";
    if (context.substr(0, key.size()) != key)
        return -1;
    const std::string digits = core::ToUtf8(context.substr(key.size()));
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(digits.c_str());
}

} // namespace

class CChannelPagePreloader final : public hostlib::TComObject<IChannelPagePreloader>
{
public:
    HRESULT RequestPage(LONG lKind, LONG lArea, BSTR bstrChannelId, BSTR bstrListKey, BSTR bstrEname,
                        BSTR bstrContext, BSTR bstrExtra, LONG lPageSize, LONG lFlag,
                        IPbkModelCallback* pCallback, LONG lFlag2, UINT* puRequestId, BSTR bstrPageType,
                        BOOL bNext) override
    {
        auto& backend = dataservice::CDataServiceBackend::Instance();
        const std::u16string channel(BstrView(bstrChannelId));
        const std::u16string context(BstrView(bstrContext));
        backend.RecordCall(
            u"RequestPage(" + Num(lKind) + u"," + Num(lArea) + u"," + channel + u"," +
            std::u16string(BstrView(bstrListKey)) + u"," + std::u16string(BstrView(bstrEname)) + u"," +
            context + u"," + std::u16string(BstrView(bstrExtra)) + u"," + Num(lPageSize) + u"," + Num(lFlag) +
            u"," + Num(lFlag2) + u"," + std::u16string(BstrView(bstrPageType)) + u"," + Num(bNext) + u")");
        if (!puRequestId)
            return E_POINTER;
        if (backend.RefuseCalls())
            return E_FAIL;
        *puRequestId = backend.TakeRequestId();
        const int offset = bNext ? OffsetOf(context) : -1;
        const bool next = bNext != FALSE;
        backend.Answer(pCallback, *puRequestId, [channel, offset, next] {
            if (!next)
                return true;
            return offset >= 0 &&
                   dataservice::CDataServiceBackend::Instance().AppendRoomPage(channel, offset);
        });
        return S_OK;
    }
};

HRESULT CreateChannelPagePreloader(REFIID riid, void** ppv)
{
    return hostlib::CreateComObject<CChannelPagePreloader>(riid, ppv);
}

} // namespace catalog
