/*
 * Looks up channel nodes in two stores reached through the host's task service, which is asked for
 * anew on each call, so no store pointer is kept here. A missing holder, service or store ends as
 * null, empty text or false, and callers need no check of their own beforehand.
 */
#include "cinema/data/ChannelListData.h"

#include "cinema/data/ItemTitle.h"
#include "toolkit/AsyncTask.h"

namespace {

IAsyncTaskService* TaskService()
{
    AsyncTaskServiceHolder* pHolder = GetAsyncTaskService();
    return pHolder ? pHolder->spService.Get() : nullptr;
}

} // namespace

CComPtr<INRData> GetChannelListData(BSTR bstrChannelId)
{
    IAsyncTaskService* pService = TaskService();
    if (!pService || !bstrChannelId)
        return nullptr;
    IChannelStore* pStore = pService->GetChannelListStore();
    if (!pStore)
        return nullptr;
    // Copied so that Lookup gets zero-terminated text that outlives the call.
    const std::u16string key(BstrView(bstrChannelId));
    return pStore->Lookup(key.c_str(), 1);
}

IChannelStore* GetChannelInfo()
{
    IAsyncTaskService* pService = TaskService();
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
