/*
 * Builds the name=value report texts for a channel item. BuildItemReportText climbs from the item
 * to its list, control and column, picks a recommendation part if the item has one, and then lays
 * the collected values out by command. BuildRecommendText and BuildRecReportText supply that part
 * from two different sets of attributes, and BuildRoomStatisticText is a call with fixed
 * arguments. Two process-wide caches are shared by all reports: the server GUID, read once, and
 * the user GUID, read again until it is non-empty.
 */
#include "cinema/data/ItemReportText.h"

#include "BusinessServices/ReportIdentity.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/UserGuid.h"
#include "cinema/data/CatalogItemAttributes.h"
#include "cinema/data/ChannelListData.h"
#include "cinema/data/CtrlTabItem.h"
#include "cinema/data/ItemTitle.h"
#include "com/ComPtr.h"
#include "core/Utf.h"
#include "log/LogWriter.h"

#include <mutex>

namespace {

// One step up the tree. A null node gives null, so the steps can be chained without checks, and a
// node near the root just runs out of containers.
CComPtr<INRData> ContainerOf(INRData* pNode)
{
    CComPtr<INRData> spList;
    if (pNode)
        pNode->GetControlList(&spList);
    return spList;
}

int IndexOf(INRData* pNode)
{
    // The preset -1 is what a report prints for a level that does not exist.
    int index = -1;
    if (pNode)
        pNode->GetIndex(&index);
    return index;
}

// Encodes the value alone, never the finished text: an "&" or "=" inside a reason would otherwise
// read as the start of another field. For example "a&b" goes out as "a%26b".
std::u16string Encoded(INRData* pNode, const char16_t* name)
{
    std::u16string text = GetNodeString(pNode, name);
    base::FormUrlEncode(text, base::CP_UTF8);
    return text;
}

// Read once under call_once, whatever the answer: unlike the user GUID, an empty first result is
// kept for the process. The reference stays valid because the string is static and never written
// again.
const std::u16string& ServerGuid()
{
    static std::once_flag s_once;
    static std::u16string s_guid;
    std::call_once(s_once, [] { s_guid = ZX_GetServerGuid(); });
    return s_guid;
}

// The column's title by its style: 41 the first item's first programme's
// "c_title", 40 the first item's "strName", else its own "strName" or the first
// item's.
std::u16string ColumnTitle(INRData* pColumn)
{
    if (!pColumn)
        return {};
    // A column without "iStyle" counts as style 0 and takes the general rule at the end.
    int style = 0;
    pColumn->GetIntDef(u"iStyle", &style, 0);
    // Three levels below the column is the depth of the reported item itself, seen from above:
    // control, list, item.
    if (style == 41)
        return GetNodeString(GetItemAtPath(pColumn, 0, 0, 0), u"c_title");
    CComPtr<INRData> spFirst = GetListItemAt(pColumn, 0);
    if (style == 40)
        return GetNodeString(spFirst, u"strName");
    std::u16string title = GetNodeString(pColumn, u"strName");
    return title.empty() ? GetNodeString(spFirst, u"strName") : title;
}

} // namespace

// Returns a copy because the cached string may be written by another thread as soon as the lock is
// released.
std::u16string GetUserGuidText()
{
    static std::mutex s_lock;
    static std::u16string s_guid;
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_guid.empty()) {
        // Zeroed, so a call that fills nothing reads as empty text and the next caller asks again.
        char buffer[128] = {};
        base::GetUserGuid(buffer, sizeof(buffer));
        s_guid = core::FromUtf8(buffer);
    }
    return s_guid;
}

std::u16string BuildRecommendText(INRData* pNode)
{
    // The values are temporaries whose c_str() pointers hold until the whole return expression is
    // done, so the formatting has to stay in this one statement. A null node gives every field
    // with an empty value.
    return logwriter::FormatPrintf(
        u"algid=%s&seqnum=%s&reason=%s&reasontype=%s&tag_id=%s&strategyid=%s&plat_bucketid=%s",
        GetNodeString(pNode, u"algid").c_str(), GetNodeString(pNode, u"seqnum").c_str(),
        Encoded(pNode, u"reason").c_str(), GetNodeString(pNode, u"reasontype").c_str(),
        GetNodeString(pNode, u"tag_id").c_str(), Encoded(pNode, u"strategyId").c_str(),
        Encoded(pNode, u"plat_bucketid").c_str());
}

std::u16string BuildRecReportText(INRData* pNode, int nCommand, const std::u16string& columnKey)
{
    const std::u16string liveId = GetNodeString(pNode, u"live_id");
    const std::u16string rtype = GetNodeString(pNode, u"_rec_report_rtype");
    std::u16string idPart;
    // A live item is named by pid alone; cid and vid are looked up only when there is no
    // "live_id".
    if (!liveId.empty()) {
        idPart = logwriter::FormatPrintf(u"pid=%s&rtype=%s", liveId.c_str(), rtype.c_str());
    } else {
        CComBSTR cid, vid;
        GetItemCid(pNode, cid);
        GetItemVid(pNode, vid);
        idPart = logwriter::FormatPrintf(u"cid=%s&vid=%s&rtype=%s", cid.Str().c_str(), vid.Str().c_str(),
                                         rtype.c_str());
    }
    // The sequence number is the node's own, or its containers' "strSeqNum" and "iId".
    std::u16string seqnum = GetNodeString(pNode, u"seqnum");
    // Fetched outside the branch because "mod_idx" below needs the list's index even when the node
    // has its own sequence number.
    CComPtr<INRData> spList = ContainerOf(pNode);
    if (seqnum.empty()) {
        CComPtr<INRData> spControl = ContainerOf(spList);
        int id = 0;
        if (spControl)
            spControl->GetIntDef(u"iId", &id, 0);
        // The two parts are joined without a separator: "strSeqNum" "12" and "iId" 7 give "127",
        // and with neither present the result is "0".
        seqnum = GetNodeString(spList, u"strSeqNum") + logwriter::FormatPrintf(u"%d", id);
    }
    std::u16string text = logwriter::FormatPrintf(
        u"reportkey=%s&omgid=%s&algid=%s&seqnum=%s&ztid=%s&%s&reason=%s&reasontype=%s&mod_idx=%d&tag_id=%s&"
        u"bucketid_new=%d&plat_bucketid=%s&video_rec_report=%s",
        columnKey.c_str(), GetUserGuidText().c_str(), GetNodeString(pNode, u"_rec_report_alg_id").c_str(),
        seqnum.c_str(), GetNodeString(pNode, u"_rec_item_id").c_str(), idPart.c_str(),
        Encoded(pNode, u"_rec_report_reason").c_str(),
        GetNodeString(pNode, u"_rec_report_reason_type").c_str(), IndexOf(spList),
        GetNodeString(pNode, u"_rec_tag_id").c_str(), int(ZX_GetBucketId()),
        Encoded(pNode, u"_rec_report_bucket_id").c_str(), GetNodeString(pNode, u"_video_rec_report").c_str());
    // Command 0 stands for a text that goes inside another report, which writes its own "cmd"
    // field; BuildItemReportText passes 0 for that reason.
    if (nCommand != 0)
        text = logwriter::FormatPrintf(u"cmd=%d&", nCommand) + text;
    return text;
}

// Collects all values first, whatever the command, and assigns out only in the last step. The
// order of the sections matters: the column name needs the column title from section 3, and the
// layouts need datatype and recommend from section 1.
void BuildItemReportText(INRData* pNode, int nCommand, const std::u16string& scene,
                         const std::u16string& columnKey, std::u16string& out,
                         const std::u16string& extraColumn, const std::u16string& pageName,
                         const std::u16string& controlOverride)
{
    if (!pNode)
        return;
    const std::u16string& K = columnKey;
    const std::u16string& A = extraColumn;

    // 1. Recommendation.
    int datatype = 1;
    std::u16string recommend;
    const bool shortVideo = IsShowShortVideoChannel(K);
    // The channel decides which attribute marks a recommended item, and there is no fall-back: a
    // feeds item that has only "_rec_item_id" stays at datatype 1. Where datatype becomes 2,
    // recommend is filled in the same branch, and the layouts below count on that.
    if (shortVideo || TextEquals(GetSpecialChannelType(K), u"channelNewFeeds")) {
        if (!GetNodeString(pNode, u"tag_id").empty()) {
            datatype = 2;
            recommend = BuildRecommendText(pNode);
        }
    } else if (!GetNodeString(pNode, u"_rec_item_id").empty()) {
        datatype = 2;
        recommend = BuildRecReportText(pNode, 0, K);
    }

    // 2. The item.
    CComBSTR cid, vid, itemTitle;
    GetItemCid(pNode, cid);
    GetItemVid(pNode, vid);
    GetItemTitleEx(pNode, itemTitle, 0);
    const std::u16string pid = GetNodeString(pNode, u"live_id");
    const int itemIndex = IndexOf(pNode);

    // 3. Its list, control and column.
    CComPtr<INRData> spList = ContainerOf(pNode);
    CComPtr<INRData> spControl = ContainerOf(spList);
    CComPtr<INRData> spColumn = ContainerOf(spControl);
    std::u16string controlName = GetNodeString(spControl, u"strEname");
    const int controlIndex = IndexOf(spControl);
    const int columnIndex = IndexOf(spColumn);
    const std::u16string columnTitle = ColumnTitle(spColumn);

    // 4. The client.
    const std::u16string version = ZX_GetProtocolVersion();
    const std::u16string& serverGuid = ServerGuid();
    const int bucket = int(ZX_GetBucketId());
    constexpr int kPlatform = 16;

    // 5. Column name.
    std::u16string columnName = K;
    // On a short-video channel the extra text is appended whole, even when it contains "=".
    if (shortVideo && !A.empty()) {
        columnName = K + A;
    } else if (!A.empty()) {
        const std::u16string key = u"BtnDisplayName=";
        if (const size_t at = A.find(key); at != std::u16string::npos) {
            // Cuts the label out between the key and the next underscore. For
            // "BtnDisplayName=abc_1" the key ends at 15 and the underscore is at 18, so three
            // characters, "abc", are taken. Without an underscore the label runs to the end of the
            // text.
            const size_t from = at + key.size();
            const size_t underscore = A.find(u'_', from);
            columnName =
                A.substr(from, underscore == std::u16string::npos ? std::u16string::npos : underscore - from);
            // This label names no category of its own, so the channel key takes its place.
            if (columnName == u"更多分类")
                columnName = K;
        }
        // An extra text with "=" is a parameter list and gets a fixed suffix, so the example above
        // ends as "abc_列表页"; one without "=" is a plain name and is appended to the key.
        columnName += A.find(u'=') == std::u16string::npos ? A : std::u16string(u"_列表页");
    } else {
        columnName = K + u"_" + columnTitle;
    }

    // 6. Control and page names.
    if (controlName.empty())
        controlName = K + u"_" + A;
    // Comes after the fall-back, so an override wins over both the control's own name and the one
    // built from the key.
    if (!controlOverride.empty())
        controlName = controlOverride;
    const std::u16string page = pageName.empty() ? K : pageName;

    if (nCommand == 1 || nCommand == 2) {
        // The two layouts differ in the datatype value and in their end: the bucket for a plain
        // item, the recommendation part for a recommended one.
        if (datatype == 1)
            out = logwriter::FormatPrintf(
                u"cmd=%d&cid=%s&vid=%s&pid=%s&controlname=%s&pagename=%s&itemindex=%d&itemtitle=%s&"
                u"columnname=%s&"
                u"datatype=%d&version=%s&platform=%d&serverguid=%s&controlindex=%d&columnindex=%d&scene=%s&"
                u"bucketid_new=%d",
                nCommand, cid.Str().c_str(), vid.Str().c_str(), pid.c_str(), controlName.c_str(),
                page.c_str(), itemIndex, itemTitle.Str().c_str(), columnName.c_str(), 1, version.c_str(),
                kPlatform, serverGuid.c_str(), controlIndex, columnIndex, scene.c_str(), bucket);
        else
            out = logwriter::FormatPrintf(
                u"cmd=%d&cid=%s&vid=%s&pid=%s&controlname=%s&pagename=%s&itemindex=%d&itemtitle=%s&"
                u"columnname=%s&"
                u"datatype=%d&version=%s&platform=%d&serverguid=%s&controlindex=%d&columnindex=%d&scene=%s&%"
                u"s",
                nCommand, cid.Str().c_str(), vid.Str().c_str(), pid.c_str(), controlName.c_str(),
                page.c_str(), itemIndex, itemTitle.Str().c_str(), columnName.c_str(), 2, version.c_str(),
                kPlatform, serverGuid.c_str(), controlIndex, columnIndex, scene.c_str(), recommend.c_str());
    } else if (nCommand == 3 || nCommand == 4) {
        // Neither layout contains the command, so 3 and 4 give the same text for the same item.
        // The item's ids go out as the source, and the recommendation part stands before them
        // rather than at the end.
        if (datatype == 1)
            out = logwriter::FormatPrintf(u"controlname=%s&pagename=%s&columnname=%s&datatype=%d&"
                                          u"controlindex=%d&columnindex=%d&scene=%s&"
                                          u"sourcecid=%s&sourcevid=%s&bucketid_new=%d",
                                          controlName.c_str(), page.c_str(), columnName.c_str(), 1,
                                          controlIndex, columnIndex, scene.c_str(), cid.Str().c_str(),
                                          vid.Str().c_str(), bucket);
        else
            out = logwriter::FormatPrintf(u"controlname=%s&pagename=%s&columnname=%s&datatype=%d&"
                                          u"controlindex=%d&columnindex=%d&scene=%s&%s&"
                                          u"sourcecid=%s&sourcevid=%s",
                                          controlName.c_str(), page.c_str(), columnName.c_str(), 2,
                                          controlIndex, columnIndex, scene.c_str(), recommend.c_str(),
                                          cid.Str().c_str(), vid.Str().c_str());
    }
}

std::u16string BuildRoomStatisticText(INRData* pRoomItem)
{
    CComPtr<INRData> spItem = GetListItemAt(pRoomItem, 0);
    if (!spItem)
        return {};
    std::u16string text;
    // With no extra column text the column name becomes "Kinohall_" followed by the column's
    // title.
    BuildItemReportText(spItem, 3, u"CHANNELPAGE", u"Kinohall", text, {}, u"Kinohall", {});
    return text;
}
