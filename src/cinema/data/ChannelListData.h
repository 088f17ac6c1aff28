// Reaching the host's channel stores: the channel-list data of a channel id and
// the channel information entries. The stores belong to the host's task service
// (DataServiceLib), which the module's task-service holder keeps.
#pragma once

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/NRData.h"
#include "hostapi/AsyncTaskService.h"

#include <string>

// The channel's list data, or null. The store keeps the node alive.
CComPtr<INRData> GetChannelListData(BSTR bstrChannelId);
IChannelStore* GetChannelInfo();
std::u16string GetSpecialChannelType(const std::u16string& key);
bool IsShowShortVideoChannel(const std::u16string& key);
