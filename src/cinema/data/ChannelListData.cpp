#include "cinema/data/ChannelListData.h"

#include "cinema/data/DataObjects.h"
#include "cinema/data/ItemTitle.h"

#include <mutex>

namespace kinohall::data {

IAsyncTaskService* ChannelTaskService()
{
    static std::mutex s_lock;
    static IAsyncTaskService* s_pService = nullptr; // kept for the life of the process
    std::lock_guard<std::mutex> guard(s_lock);
    if (!s_pService) {
        IAsyncTaskService* pService = nullptr;
        if (SUCCEEDED(CreateHostObject(kDataServiceLib, hostapi::CLSID_AsyncTaskService(), &pService)))
            s_pService = pService;
    }
    return s_pService;
}

} // namespace kinohall::data

CComPtr<INRData> GetChannelListData(BSTR bstrChannelId)
{
    IAsyncTaskService* pService = kinohall::data::ChannelTaskService();
    if (!pService || !bstrChannelId)
        return nullptr;
    IChannelStore* pStore = pService->GetChannelListStore();
    if (!pStore)
        return nullptr;
    const std::u16string key(BstrView(bstrChannelId));
    return pStore->Lookup(key.c_str(), 1);
}

IChannelStore* GetChannelInfo()
{
    IAsyncTaskService* pService = kinohall::data::ChannelTaskService();
    return pService ? pService->GetChannelInfoStore() : nullptr;
}

std::u16string GetSpecialChannelType(const std::u16string& key)
{
    IChannelStore* pStore = GetChannelInfo();
    return pStore ? GetNodeString(pStore->Lookup(key.c_str(), 0), u"specialChannelType") : std::u16string();
}

bool IsShowShortVideoChannel(const std::u16string& key)
{
    IChannelStore* pStore = GetChannelInfo();
    return pStore && TextEquals(GetNodeString(pStore->Lookup(key.c_str(), 0), u"showShortVideo"), u"1");
}
