// CChannelPagePreloader: appends the next page of rooms to the room column and
// updates its "strPageContext", then answers through the callback on the UI
// thread. A previous page is always loaded already: it is answered at once.
#include "DataServiceLib/DataServiceBackend.h"
#include "com/Bstr.h"
#include "common/CallRecordText.h"
#include "common/HostClassFactory.h"
#include "core/Utf.h"
#include "hostapi/ChannelPageService.h"

#include <cstdlib>

namespace catalog {

namespace {

// "strPageContext=12" gives 12; no number gives -1.
int OffsetOf(std::u16string_view context)
{
    const std::u16string_view key = u"strPageContext=";
    // substr stops at the end of the text, so a context shorter than the key compares unequal and
    // gives -1.
    if (context.substr(0, key.size()) != key)
        return -1;
    const std::string digits = core::ToUtf8(context.substr(key.size()));
    // Nine digits keep the value within int: 999999999 fits, while ten digits could pass
    // 2147483647. The digit test also refuses signs, spaces and trailing text, so
    // "strPageContext=12a" gives -1.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(digits.c_str());
}

} // namespace

class CChannelPagePreloader final : public hostlib::TComObject<IChannelPagePreloader>
{
public:
    // The work depends on the channel, the context's offset and the direction. The remaining
    // values go into the call text, apart from the callback and the request id, which are passed
    // on to the backend.
    HRESULT RequestPage(LONG lKind, LONG lArea, BSTR bstrChannelId, BSTR bstrListKey, BSTR bstrEname,
                        BSTR bstrContext, BSTR bstrExtra, LONG lPageSize, LONG lFlag,
                        IPbkModelCallback* pCallback, LONG lFlag2, UINT* puRequestId, BSTR bstrPageType,
                        BOOL bNext) override
    {
        auto& backend = dataservice::CDataServiceBackend::Instance();
        // Copied because the BSTR arguments belong to the caller, while the lambda below may run
        // after this call has returned.
        const std::u16string channel(BstrView(bstrChannelId));
        const std::u16string context(BstrView(bstrContext));
        const int offset = bNext ? OffsetOf(context) : -1;
        const bool next = bNext != FALSE;
        return backend.Request(
            u"RequestPage(" + hostlib::NumText(lKind) + u"," + hostlib::NumText(lArea) + u"," + channel +
                u"," + std::u16string(BstrView(bstrListKey)) + u"," + std::u16string(BstrView(bstrEname)) +
                u"," + context + u"," + std::u16string(BstrView(bstrExtra)) + u"," +
                hostlib::NumText(lPageSize) + u"," + hostlib::NumText(lFlag) + u"," +
                hostlib::NumText(lFlag2) + u"," + std::u16string(BstrView(bstrPageType)) + u"," +
                hostlib::NumText(bNext) + u")",
            pCallback, puRequestId, [channel, offset, next] {
                if (!next)
                    return true;
                // The offset is tested first, so a context without a usable number fails the
                // request without a call to AppendRoomPage.
                return offset >= 0 &&
                       dataservice::CDataServiceBackend::Instance().AppendRoomPage(channel, offset);
            });
    }
};

HRESULT CreateChannelPagePreloader(REFIID riid, void** ppv)
{
    return hostlib::CreateComObject<CChannelPagePreloader>(riid, ppv);
}

} // namespace catalog
