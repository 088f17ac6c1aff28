// Report texts of channel-data items: the click and source-statistics texts the
// host's statistics receive and every play command carries in "playstatisic="
// (not yet form-encoded), and the recommendation parts they include. UI thread.
#pragma once

#include "core/NRData.h"

#include <string>

// Commands 1 and 2 give the click form, 3 and 4 the source-statistics form; any
// other command leaves out as it is. Nothing happens for a null node.
void BuildItemReportText(INRData* pNode, int nCommand, const std::u16string& scene,
                         const std::u16string& columnKey, std::u16string& out,
                         const std::u16string& extraColumn, const std::u16string& pageName,
                         const std::u16string& controlOverride);
std::u16string BuildRecommendText(INRData* pNode);
std::u16string BuildRecReportText(INRData* pNode, int nCommand, const std::u16string& columnKey);
// The host user's GUID, cached for the process once it is non-empty.
std::u16string GetUserGuidText();

// The statistics text of a room's programme now on: its first child reported as
// source statistics of the "Kinohall" page (empty without a room or child).
std::u16string BuildRoomStatisticText(INRData* pRoomItem);
