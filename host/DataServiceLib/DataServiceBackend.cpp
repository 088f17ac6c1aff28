/*
 * Builds channel trees from one source document and answers model requests through the UI loop.
 * Request records the call, gives it an id and queues a Pending; Deliver later runs its apply step
 * and then the callback, so the work is done before the caller hears of it. The source is loaded
 * on first need, and replacing it empties both stores and the page counts. RefreshChannel builds a
 * channel's tree the first time and later updates the same nodes, with the programme on air chosen
 * by ServerSecondOfDay.
 */
#include "DataServiceLib/DataServiceBackend.h"

#include "DataServiceLib/ChannelDataLoader.h"
#include "com/TComObject.h"
#include "core/Clock.h"
#include "core/NRTimer.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "log/Recording.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <set>

namespace dataservice {
namespace {

constexpr int64_t kDaySeconds = 86400;

void Trace(int level, int line, const std::u16string& text)
{
    logwriter::WriteLine(u"", u"DataServiceLib.dll", level, u"DataServiceBackend.cpp", line,
                         u"CDataServiceBackend", text);
}

// "HH:MM" or "HH:MM:SS" as seconds of the day; -1 when it is not a time.
int64_t ParseStart(const std::string& text)
{
    int h = 0, m = 0, s = 0;
    char tail = 0;
    // The %c catches a tail after the seconds: "12:30" gives n = 2 and 45000, while "12:30:15x"
    // fills tail, gives n = 4 and is refused.
    int n = std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail);
    if (n < 2 || n > 3 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return -1;
    return h * 3600 + m * 60 + s;
}

// Takes a number or its text and gives -1 for what it can't read. A whole double counts as
// integral, so 90.0 reads as 90 and 90.5 as -1.
int64_t ParseSeconds(ChannelValue v)
{
    if (v.isIntegral())
        return v.asInt64();
    if (v.isString()) {
        char* end = nullptr;
        long long n = std::strtoll(v.asCString(), &end, 10);
        if (end && !*end && end != v.asCString())
            return n;
    }
    return -1;
}

struct Slot
{
    int64_t start = -1;
    int64_t duration = 0;
};

// Start and length of each programme; a missing length runs to the next start.
std::vector<Slot> ScheduleOf(ChannelValue programmes)
{
    std::vector<Slot> slots;
    for (ChannelValue p : programmes)
        slots.push_back(Slot{p.isObject() ? ParseStart(JsonText(p, "start")) : -1,
                             p.isObject() && p.isMember("duration") ? ParseSeconds(p["duration"]) : -1});
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].start < 0 || slots[i].duration >= 0)
            continue;
        // The search goes round the list and ends at j = size, the slot itself, so it finds a
        // start. A lone programme gets d = 0 below and so the whole day, 86400.
        int64_t next = -1;
        for (size_t j = 1; j <= slots.size() && next < 0; ++j)
            next = slots[(i + j) % slots.size()].start;
        int64_t d = next - slots[i].start;
        // A next start earlier in the day belongs to tomorrow: from 22:00 (79200) to 06:00 (21600)
        // is -57600, plus 86400 gives 28800, eight hours.
        slots[i].duration = d > 0 ? d : d + kDaySeconds;
    }
    return slots;
}

// The programme on at second t of the day, and how far into it; -1 when none.
int CurrentProgramme(const std::vector<Slot>& slots, int64_t t, int64_t* into)
{
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        if (s.start < 0 || s.duration <= 0)
            continue;
        // The second try, a day later, finds a programme that runs past midnight: one from 23:00
        // (82800) for 7200 seconds holds 00:30 as 1800 + 86400 = 88200, 5400 seconds in. When
        // slots overlap, the first in list order wins.
        for (int64_t at : {t, t + kDaySeconds}) {
            if (at >= s.start && at < s.start + s.duration) {
                *into = at - s.start;
                return int(i);
            }
        }
    }
    return -1;
}

// Carries a delayed answer into the timer service. The function is moved out before it runs, so a
// further tick finds nothing to run.
class CAnswerTimer final : public com::TComObject<INRTimerCallback>
{
public:
    explicit CAnswerTimer(std::function<void()> run) : m_run(std::move(run)) {}
    HRESULT OnTimer(UINT) override
    {
        auto run = std::move(m_run);
        m_run = nullptr;
        if (run)
            run();
        return S_OK;
    }

private:
    ~CAnswerTimer() override = default;
    std::function<void()> m_run;
};

} // namespace

CDataServiceBackend& CDataServiceBackend::Instance()
{
    static CDataServiceBackend* s_backend = new CDataServiceBackend(); // lives as long as the process
    return *s_backend;
}

CDataServiceBackend::CDataServiceBackend()
    : m_source(ChannelDocument::FromJson(Json::Value(Json::objectValue))),
      m_channelList(CChannelStore::Create()), m_channelInfo(CChannelStore::Create())
{
}

// KH_CHANNEL_DATA wins when set and not empty. Otherwise the path is demo-data beside the module
// that holds this function, as dladdr names it, or failing that under the working directory.
std::string CDataServiceBackend::DefaultChannelFile()
{
    if (const char* env = std::getenv("KH_CHANNEL_DATA"); env && *env)
        return env;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CDataServiceBackend::DefaultChannelFile), &info) && info.dli_fname) {
        std::string path = info.dli_fname;
        size_t slash = path.rfind('/');
        std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
        return dir + "/demo-data/kinohall-channel.json";
    }
    return "demo-data/kinohall-channel.json";
}

// A failed load leaves the present document, stores and page counts as they were.
bool CDataServiceBackend::LoadChannelFile(const std::string& path, std::string* error)
{
    std::string message;
    std::shared_ptr<const ChannelDocument> doc = ReadChannelDocument(path, &message);
    if (!doc) {
        Trace(3, __LINE__, core::FromUtf8(message));
        if (error)
            *error = message;
        return false;
    }
    SetChannelDocument(std::move(doc));
    return true;
}

bool CDataServiceBackend::LoadChannelJson(const std::string& text, std::string* error)
{
    std::string message;
    std::shared_ptr<const ChannelDocument> doc = ParseChannelDocument(text, &message);
    if (!doc) {
        Trace(3, __LINE__, core::FromUtf8(message));
        if (error)
            *error = message;
        return false;
    }
    SetChannelDocument(std::move(doc));
    return true;
}

void CDataServiceBackend::SetChannelSource(const Json::Value& root)
{
    SetChannelDocument(ChannelDocument::FromJson(root.isObject() ? root : Json::Value(Json::objectValue)));
}

// Keeps m_source non-null with an object at its root: anything else becomes an empty object. Trees
// and page counts go together, since RefreshChannel sets a count only when it builds an empty
// node. Watcher changes stay, being keyed by room id.
void CDataServiceBackend::SetChannelDocument(std::shared_ptr<const ChannelDocument> document)
{
    if (!document || !document->Root().isObject())
        document = ChannelDocument::FromJson(Json::Value(Json::objectValue));
    m_source = std::move(document);
    m_sourceLoaded = true;
    m_loadedRooms.clear();
    m_channelList->Clear();
    m_channelInfo->Clear();
    FillChannelInfo();
}

std::shared_ptr<const ChannelDocument> CDataServiceBackend::ChannelSourceDocument()
{
    EnsureSource();
    return m_source;
}

const Json::Value CDataServiceBackend::ChannelSource()
{
    EnsureSource();
    return m_source->Root().ToJson();
}

void CDataServiceBackend::EnsureSource()
{
    if (m_sourceLoaded)
        return;
    m_sourceLoaded = true; // one try: a missing file is traced once, not on every request
    LoadChannelFile(DefaultChannelFile());
}

void CDataServiceBackend::FillChannelInfo()
{
    const ChannelValue info = m_source->Root()["channel_info"];
    for (uint32_t i = 0; i < info.size() && info.isObject(); ++i)
        if (info.MemberValue(i).isObject())
            m_channelInfo->Store(core::FromUtf8(info.MemberName(i)).c_str(),
                                 JsonToNRData(info.MemberValue(i)));
}

void CDataServiceBackend::SetScheduleOrigin(int64_t secondOfDay)
{
    // The origin is the time of day at host time 0.
    m_origin = secondOfDay;
    m_originSet = true;
}

// The origin is worked out once, as local time less host time, so later readings move with the
// host clock: at 10:00:00 (36000) with the host at 100 seconds it is 35900. With a manual clock it
// is 0 unless SetScheduleOrigin gave another.
int64_t CDataServiceBackend::ServerSecondOfDay()
{
    if (!m_originSet) {
        int64_t wall = 0;
        if (!core::IsManualClock()) {
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            wall = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec - int64_t(core::NowMs() / 1000);
        }
        m_origin = wall;
        m_originSet = true;
    }
    int64_t t = (m_origin + int64_t(core::NowMs() / 1000)) % kDaySeconds;
    // The remainder keeps the sign of a negative origin: -50 at host time 0 becomes 86350.
    return t < 0 ? t + kDaySeconds : t;
}

// Hands out rising ids, or the last one again while m_repeatIds lasts. 0 is passed over on
// wrap-around, because m_lastRequestId uses it for no id yet and HeldRequestId for no such answer.
UINT CDataServiceBackend::TakeRequestId()
{
    if (m_repeatIds > 0 && m_lastRequestId != 0) {
        --m_repeatIds;
        return m_lastRequestId;
    }
    m_lastRequestId = m_nextRequestId++;
    if (m_nextRequestId == 0)
        m_nextRequestId = 1;
    return m_lastRequestId;
}

void CDataServiceBackend::RecordCall(std::u16string call)
{
    m_calls.push_back(std::move(call));
    records::Keep(m_calls);
}

// The call is recorded before the checks, so refused ones show up too. The id is written before
// the answer is queued, so the caller has it when OnRequestFinish comes.
HRESULT CDataServiceBackend::Request(std::u16string call, IPbkModelCallback* callback, UINT* puRequestId,
                                     std::function<bool()> apply)
{
    RecordCall(std::move(call));
    if (!puRequestId)
        return E_POINTER;
    if (RefuseCalls())
        return E_FAIL;
    *puRequestId = TakeRequestId();
    Answer(callback, *puRequestId, std::move(apply));
    return S_OK;
}

bool CDataServiceBackend::IsClassAvailable(const CLSID& clsid) const
{
    return std::find(m_disabled.begin(), m_disabled.end(), clsid) == m_disabled.end();
}

void CDataServiceBackend::SetClassAvailable(const CLSID& clsid, bool available)
{
    auto it = std::find(m_disabled.begin(), m_disabled.end(), clsid);
    if (available && it != m_disabled.end())
        m_disabled.erase(it);
    else if (!available && it == m_disabled.end())
        m_disabled.push_back(clsid);
}

void CDataServiceBackend::Answer(IPbkModelCallback* callback, UINT requestId, std::function<bool()> apply)
{
    Pending pending;
    pending.callback = callback;
    pending.requestId = requestId;
    pending.apply = std::move(apply);
    // The failure is assigned when the request is made, not when it is delivered, so holding or
    // reordering answers does not change which requests fail.
    if (m_failCount > 0) {
        --m_failCount;
        pending.failCode = m_failCode;
    }
    Post(std::move(pending));
}

// Holding comes before the delay: a held answer, once released, is posted without it. Each lambda
// owns its copy of the Pending, so an answer on its way does not depend on m_held.
void CDataServiceBackend::Post(Pending pending)
{
    if (m_hold) {
        m_held.push_back(std::move(pending));
        return;
    }
    if (m_delayMs > 0) {
        CComPtr<INRTimerCallback> timer(new CAnswerTimer([pending]() mutable { Deliver(pending); }));
        NRTimer::SetTimeout(m_delayMs, timer, 1);
        return;
    }
    core::PostTask([pending]() mutable { Deliver(pending); });
}

void CDataServiceBackend::Deliver(Pending& pending)
{
    // A failCode other than kResultOk skips apply; an apply that returns false turns success into
    // kResultNoData.
    UINT result = pending.failCode;
    if (result == kResultOk && pending.apply && !pending.apply())
        result = kResultNoData;
    CComPtr<IPbkModelCallback> callback = std::move(pending.callback);
    if (callback)
        callback->OnRequestFinish(0, result, 0, 0, pending.requestId, 0);
}

// Keeps the source document and refills m_channelInfo from it at once, while channel lists are
// built again on demand. Held answers are dropped without a callback; those already posted or on a
// timer are not withdrawn.
void CDataServiceBackend::Reset()
{
    m_held.clear();
    m_calls.clear();
    m_channelList->Clear();
    m_channelInfo->Clear();
    FillChannelInfo();
    m_loadedRooms.clear();
    m_watcherDelta.clear();
    m_details.clear();
    m_disabled.clear();
    m_nextRequestId = 1;
    m_lastRequestId = 0;
    m_repeatIds = 0;
    m_hold = false;
    m_delayMs = 0;
    m_failCount = 0;
    m_failCode = kResultFailed;
    m_refuseCalls = false;
    m_pageSize = -1;
    m_originSet = false;
}

// Affects answers queued from now on; turning it off leaves those in m_held waiting for a release.
void CDataServiceBackend::SetHoldAnswers(bool hold)
{
    m_hold = hold;
}
void CDataServiceBackend::SetAnswerDelay(uint32_t ms)
{
    m_delayMs = ms;
}

void CDataServiceBackend::FailNextAnswers(int count, UINT resultCode)
{
    m_failCount = count;
    m_failCode = resultCode ? resultCode : kResultFailed;
}

UINT CDataServiceBackend::HeldRequestId(size_t index) const
{
    return index < m_held.size() ? m_held[index].requestId : 0;
}

// Later held answers move down one index, so releasing index 0 twice releases the first two.
void CDataServiceBackend::ReleaseHeld(size_t index)
{
    if (index >= m_held.size())
        return;
    Pending pending = std::move(m_held[index]);
    m_held.erase(m_held.begin() + std::ptrdiff_t(index));
    // Released answers still arrive through the UI loop, like every other answer.
    core::PostTask([pending]() mutable { Deliver(pending); });
}

void CDataServiceBackend::ReleaseAllHeld(bool reverse)
{
    std::vector<Pending> held = std::move(m_held);
    m_held.clear();
    if (reverse)
        std::reverse(held.begin(), held.end());
    for (Pending& p : held)
        core::PostTask([p]() mutable { Deliver(p); });
}

void CDataServiceBackend::DropHeld()
{
    m_held.clear();
}

// Gives null for an unknown channel and for channel_info, which sits beside the channels at the
// root. The handle points into m_source, so it must not be kept across a change of document.
ChannelValue CDataServiceBackend::ChannelJson(const std::u16string& channelId)
{
    EnsureSource();
    const std::string key = core::ToUtf8(channelId);
    const ChannelValue channel = m_source->Root()[key];
    if (key.empty() || key == "channel_info" || !channel.isObject())
        return {};
    return channel;
}

// The room column is the first item of the channel's first item. Both must be objects, which lets
// RefreshChannel find the column's node at item 0 of item 0. A null channel gives null.
ChannelValue CDataServiceBackend::RoomColumnJson(ChannelValue channel)
{
    const ChannelValue controls = channel["items"];
    if (!controls.isArray() || controls.empty() || !controls[0].isObject())
        return {};
    const ChannelValue modules = controls[0]["items"];
    if (!modules.isArray() || modules.empty() || !modules[0].isObject())
        return {};
    return modules[0];
}

// 0 means no paging, so all rooms are loaded. An m_pageSize of 0 or more goes before the column's
// own page_size, which counts only from 1 to 99999.
int CDataServiceBackend::PageSizeOf(ChannelValue column) const
{
    if (m_pageSize >= 0)
        return m_pageSize;
    int64_t n = column.isMember("page_size") ? ParseSeconds(column["page_size"]) : 0;
    return n > 0 && n < 100000 ? int(n) : 0;
}

// The context is the offset of the first room not yet loaded, the value AppendRoomPage needs to go
// on: 20 of 45 gives bHasNext=true and strPageContext=20, 45 of 45 gives false and an empty
// context.
std::u16string CDataServiceBackend::PageContext(ChannelValue column, int loaded) const
{
    const ChannelValue rooms = column["items"];
    const int total = rooms.isArray() ? int(rooms.size()) : 0;
    const bool hasNext = loaded < total;
    std::string text = std::string("bHasNext=") + (hasNext ? "true" : "false") +
                       "&bPreHasNext=false&strPageContext=" + (hasNext ? std::to_string(loaded) : "") +
                       "&strPrePageContext=";
    return core::FromUtf8(text);
}

int64_t CDataServiceBackend::WatchersOf(ChannelValue room) const
{
    int64_t base = room.isMember("ddwPersonCount") ? ParseSeconds(room["ddwPersonCount"]) : 0;
    if (base < 0)
        base = 0;
    auto it = m_watcherDelta.find(JsonText(room, "room_id"));
    int64_t n = base + (it == m_watcherDelta.end() ? 0 : it->second);
    // The clamp is on the result, not on the stored delta: a base of 3 with -5 shows 0, and a
    // further +4 shows 2.
    return n < 0 ? 0 : n;
}

// The order matters: old programme members go out, room members go in, then those of the programme
// now on. Which programme was on last time is not recorded, so the names used by all of them are
// removed, save those the room has itself.
void CDataServiceBackend::UpdateRoomNode(INRData* node, ChannelValue room)
{
    const ChannelValue programmes = room["items"];
    // What the programme now on put on the room last time goes first.
    std::set<std::string_view> programmeKeys{"dwCurTime"};
    if (programmes.isArray())
        for (ChannelValue p : programmes)
            for (uint32_t i = 0; p.isObject() && i < p.size(); ++i)
                if (!room.isMember(p.MemberName(i)))
                    programmeKeys.insert(p.MemberName(i));
    for (std::string_view k : programmeKeys)
        node->RemoveValueW(core::FromUtf8(k).c_str());

    PutJsonMembers(node, room, "items,ddwPersonCount");
    node->PutStringW(u"ddwPersonCount", core::FromUtf8(std::to_string(WatchersOf(room))).c_str());

    int64_t into = 0;
    int current = -1;
    if (programmes.isArray())
        current = CurrentProgramme(ScheduleOf(programmes), ServerSecondOfDay(), &into);
    if (current >= 0) {
        PutJsonMembers(node, programmes[current], "items,start,duration");
        node->PutStringW(u"dwCurTime", core::FromUtf8(std::to_string(into)).c_str());
    }

    // A room's programmes stay as they are while the source does: a refresh keeps the
    // nodes built the first time and puts a fresh card in front of them.
    int built = 0;
    node->GetCount(&built);
    CComPtr<INRData> card = core::NewNRData();
    card->PutStringW(u"room_id", core::FromUtf8(JsonText(room, "room_id")).c_str());
    card->PutStringW(u"strRoomName", core::FromUtf8(JsonText(room, "strRoomName")).c_str());
    card->PutStringW(u"title", core::FromUtf8(JsonText(room, "strTitle")).c_str());
    if (current >= 0) {
        card->PutStringW(u"vid", core::FromUtf8(JsonText(programmes[current], "vid")).c_str());
        card->PutStringW(u"cid", core::FromUtf8(JsonText(programmes[current], "cid")).c_str());
    }
    // Item 0 is the card and the programmes follow from item 1, so a node that has items needs
    // just its card changed.
    if (built > 0) {
        core::SetItem(node, 0, card);
        return;
    }
    node->AddItem(card);
    // A channel has many programmes and the cinema reads a few rooms' worth: each
    // programme's node is made from the document when first read.
    std::vector<uint32_t> items;
    for (uint32_t i = 0; programmes.isArray() && i < programmes.size(); ++i)
        if (programmes[i].isObject())
            items.push_back(programmes[i].Node());
    const int count = int(items.size());
    // The lambda holds the document as well as the node numbers, since it may run after
    // SetChannelDocument has replaced m_source.
    core::AddLazyItems(node, count, [doc = m_source, items = std::move(items)](int i) {
        return JsonToNRData(doc->Value(items[size_t(i)]));
    });
}

// Builds the tree when the channel's node is empty and otherwise updates its rooms in place, so
// node pointers already handed out stay part of it. False means the source has no such channel;
// one without a room column still succeeds.
bool CDataServiceBackend::RefreshChannel(const std::u16string& channelId)
{
    const ChannelValue channel = ChannelJson(channelId);
    if (channel.isNull())
        return false;
    INRData* node = m_channelList->Lookup(channelId.c_str(), 1);
    const ChannelValue column = RoomColumnJson(channel);
    const bool hasColumn = !column.isNull();
    const ChannelValue rooms = column["items"].isArray() ? column["items"] : ChannelValue();

    int count = 0;
    node->GetCount(&count);
    if (count == 0) {
        PutJsonMembers(node, channel, "items");
        const ChannelValue controls = channel["items"];
        if (controls.isArray()) {
            for (uint32_t c = 0; c < controls.size(); ++c) {
                if (!controls[c].isObject())
                    continue;
                CComPtr<INRData> controlNode = core::NewNRData();
                PutJsonMembers(controlNode, controls[c], "items");
                node->AddItem(controlNode);
                const ChannelValue modules = controls[c]["items"];
                if (!modules.isArray())
                    continue;
                for (uint32_t m = 0; m < modules.size(); ++m) {
                    if (!modules[m].isObject())
                        continue;
                    if (hasColumn && modules[m].Node() == column.Node()) {
                        // The room column's rooms are built below, page by page.
                        CComPtr<INRData> columnNode = core::NewNRData();
                        PutJsonMembers(columnNode, column, "items");
                        controlNode->AddItem(columnNode);
                    } else {
                        controlNode->AddItem(JsonToNRData(modules[m]));
                    }
                }
            }
        }
        m_loadedRooms[channelId] = 0;
        if (hasColumn) {
            int page = PageSizeOf(column);
            int total = int(rooms.size());
            // The first build loads one page: 20 of 45 rooms with a page size of 20, all 45
            // without paging.
            m_loadedRooms[channelId] = page > 0 ? std::min(page, total) : total;
        }
    }

    if (!hasColumn)
        return true;
    CComPtr<INRData> controlNode, columnNode;
    node->GetItem(0, &controlNode);
    if (controlNode)
        controlNode->GetItem(0, &columnNode);
    if (!columnNode)
        return true;
    int loaded = m_loadedRooms[channelId];
    int built = 0;
    columnNode->GetCount(&built);
    for (int i = 0; i < loaded && i < int(rooms.size()); ++i) {
        if (!rooms[i].isObject())
            continue;
        CComPtr<INRData> roomNode;
        if (i < built) {
            columnNode->GetItem(i, &roomNode);
        } else {
            roomNode = core::NewNRData();
            columnNode->AddItem(roomNode);
        }
        if (roomNode)
            UpdateRoomNode(roomNode, rooms[i]);
    }
    columnNode->PutStringW(u"strPageContext", PageContext(column, loaded).c_str());
    return true;
}

bool CDataServiceBackend::HasRoom(const std::u16string& channelId, LONG roomNumber)
{
    const ChannelValue rooms = RoomColumnJson(ChannelJson(channelId))["items"];
    const std::string wanted = std::to_string(roomNumber);
    for (uint32_t i = 0; rooms.isArray() && i < rooms.size(); ++i)
        if (JsonText(rooms[i], "room_id") == wanted)
            return true;
    return false;
}

// Loads the next page when offset is where the loaded rooms end; another offset within range just
// refreshes, so a request sent twice does not load two pages. With pages of 20 and 45 rooms the
// count goes 20, 40, 45.
bool CDataServiceBackend::AppendRoomPage(const std::u16string& channelId, int offset)
{
    const ChannelValue column = RoomColumnJson(ChannelJson(channelId));
    if (column.isNull())
        return false;
    // A channel not built yet gets its first page here, before loaded is read, so that offset has
    // a count to match.
    if (!m_channelList->Lookup(channelId.c_str(), 0) && !RefreshChannel(channelId))
        return false;
    const int total = column["items"].isArray() ? int(column["items"].size()) : 0;
    int& loaded = m_loadedRooms[channelId];
    if (offset < 0 || offset > total)
        return false;
    if (offset == loaded) {
        const int page = PageSizeOf(column);
        loaded = page > 0 ? std::min(total, loaded + page) : total;
    }
    return RefreshChannel(channelId);
}

// A room listed in several channels has one delta for all of them. The channels are gathered
// first, so an unknown room leaves no delta behind.
bool CDataServiceBackend::ChangeWatchers(LONG roomNumber, int delta)
{
    EnsureSource();
    std::vector<std::u16string> channels;
    const ChannelValue root = m_source->Root();
    for (uint32_t i = 0; i < root.size(); ++i)
        if (HasRoom(core::FromUtf8(root.MemberName(i)), roomNumber))
            channels.push_back(core::FromUtf8(root.MemberName(i)));
    if (channels.empty())
        return false;
    m_watcherDelta[std::to_string(roomNumber)] += delta;
    // Channels not in the store are left alone; they pick up the delta when RefreshChannel first
    // builds them.
    for (const std::u16string& channelId : channels)
        if (m_channelList->Lookup(channelId.c_str(), 0))
            RefreshChannel(channelId);
    return true;
}

} // namespace dataservice
