// CDataServiceBackend: the process-wide server side behind the data services of
// this library: the channel source data (a channel document), the schedule clock, the channel
// stores, request ids, and the answers in flight. Answers reach their callback on
// the UI thread (core::PostTask), after the store was updated. The test hook
// part lets tests and the demo host hold, fail, delay or reorder answers and read
// the calls the services received. UI thread only.
#pragma once

#include "DataServiceLib/ChannelDocument.h"
#include "DataServiceLib/ChannelStore.h"
#include "hostapi/PbkModelCallback.h"

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dataservice {

// Result codes of answers: 0 success; a failed answer made by the hook carries
// the hook's code (1 unless set), data the service does not have carries 2.
constexpr UINT kResultOk = 0;
constexpr UINT kResultFailed = 1;
constexpr UINT kResultNoData = 2;

struct DetailRecord
{
    std::u16string currentVid;
    std::u16string prevVid;
    std::u16string nextVid;
    std::u16string nextTitle;
    std::u16string nextPic;
    BOOL pure = FALSE;
    LONG loadingTimeMs = 0;
};

class CDataServiceBackend
{
public:
    static CDataServiceBackend& Instance();

    // Channel source. Broken input keeps what was loaded before.
    bool LoadChannelFile(const std::string& path, std::string* error = nullptr);
    bool LoadChannelJson(const std::string& text, std::string* error = nullptr);
    void SetChannelSource(const Json::Value& root);
    void SetChannelDocument(std::shared_ptr<const ChannelDocument> document);
    // The source as it is held (never null); loaded on first use.
    std::shared_ptr<const ChannelDocument> ChannelSourceDocument();
    // The source as a JSON tree, made afresh: many times the document's size,
    // for small channels and tests.
    const Json::Value ChannelSource();
    // The demo data file beside this library (demo-data/kinohall-channel.json),
    // or the file named by KH_CHANNEL_DATA; loaded on first use when nothing was.
    static std::string DefaultChannelFile();

    // Server time of day in seconds: origin + host clock. The default origin is
    // the wall clock's time of day (0 under the manual clock).
    void SetScheduleOrigin(int64_t secondOfDay);
    int64_t ServerSecondOfDay();

    IChannelStore* ChannelListStore() { return m_channelList; }
    IChannelStore* ChannelInfoStore() { return m_channelInfo; }

    // --- service side ---
    UINT TakeRequestId();
    void RecordCall(std::u16string call);
    bool RefuseCalls() const { return m_refuseCalls; }
    bool IsClassAvailable(const CLSID& clsid) const;
    // Queues one answer: apply runs first (false: no such data, result 2), then
    // the callback hears (0, result, 0, 0, requestId, 0).
    void Answer(IPbkModelCallback* callback, UINT requestId, std::function<bool()> apply);
    // A data request as the services take it: the call is recorded, then (unless
    // the id pointer is null, E_POINTER, or calls are refused, E_FAIL) a request
    // id is handed out and the answer queued.
    HRESULT Request(std::u16string call, IPbkModelCallback* callback, UINT* puRequestId,
                    std::function<bool()> apply);

    // Builds the channel's tree in the channel-list store, or refreshes its rooms
    // in place (same nodes, fresh programme now on). False without such channel.
    bool RefreshChannel(const std::u16string& channelId);
    bool HasRoom(const std::u16string& channelId, LONG roomNumber);
    // Appends the page of rooms that starts at offset to the room column.
    bool AppendRoomPage(const std::u16string& channelId, int offset);
    bool ChangeWatchers(LONG roomNumber, int delta);
    DetailRecord& Detail(const std::u16string& playerId) { return m_details[playerId]; }

    // --- test hook ---
    // Forgets answers, calls, stores, counters and hook settings; keeps the source.
    void Reset();
    void SetHoldAnswers(bool hold);
    void SetAnswerDelay(uint32_t ms);
    void FailNextAnswers(int count, UINT resultCode = kResultFailed);
    size_t HeldCount() const { return m_held.size(); }
    UINT HeldRequestId(size_t index) const;
    void ReleaseHeld(size_t index);
    void ReleaseAllHeld(bool reverse = false);
    void DropHeld();
    void SetNextRequestId(UINT id) { m_nextRequestId = id; }
    // The next `times` requests get the id of the request before them.
    void RepeatNextRequestId(int times) { m_repeatIds = times; }
    const std::vector<std::u16string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    void SetRefuseCalls(bool refuse) { m_refuseCalls = refuse; }
    void SetClassAvailable(const CLSID& clsid, bool available);
    // Rooms per page of the room column; 0 = all; -1 = the data's "page_size".
    void SetPageSize(int rooms) { m_pageSize = rooms; }

private:
    struct Pending
    {
        CComPtr<IPbkModelCallback> callback;
        UINT requestId = 0;
        UINT failCode = 0;
        std::function<bool()> apply;
    };

    CDataServiceBackend();
    void Post(Pending pending);
    static void Deliver(Pending& pending);
    void EnsureSource();
    // Null values when there is no such channel or column.
    ChannelValue ChannelJson(const std::u16string& channelId);
    static ChannelValue RoomColumnJson(ChannelValue channel);
    int PageSizeOf(ChannelValue column) const;
    void UpdateRoomNode(INRData* node, ChannelValue room);
    void FillChannelInfo();
    std::u16string PageContext(ChannelValue column, int loaded) const;
    int64_t WatchersOf(ChannelValue room) const;

    std::shared_ptr<const ChannelDocument> m_source;
    bool m_sourceLoaded = false;
    bool m_originSet = false;
    int64_t m_origin = 0;
    CComPtr<CChannelStore> m_channelList;
    CComPtr<CChannelStore> m_channelInfo;
    std::map<std::u16string, int> m_loadedRooms;   // per channel
    std::map<std::string, int64_t> m_watcherDelta; // per room id text
    std::map<std::u16string, DetailRecord> m_details;
    std::vector<std::u16string> m_calls;
    std::vector<Pending> m_held;
    std::vector<CLSID> m_disabled;
    UINT m_nextRequestId = 1;
    UINT m_lastRequestId = 0;
    int m_repeatIds = 0;
    bool m_hold = false;
    uint32_t m_delayMs = 0;
    int m_failCount = 0;
    UINT m_failCode = kResultFailed;
    bool m_refuseCalls = false;
    int m_pageSize = -1;
};

} // namespace dataservice
