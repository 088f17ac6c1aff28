// The host's game download service over one process-wide task table. Starting
// a download makes a task that test or demo-host moves fill; pause, resume,
// cancel, install and open change it as the host's service would. Every call
// is recorded.
#include "NuvaroDownload/GameDownloadControl.h"
#include "common/HostClassFactory.h"

#include "com/Bstr.h"
#include "com/TaskMem.h"
#include "hostapi/GameDownloadService.h"

#include <algorithm>
#include <mutex>

namespace gamedownload {
namespace {

// The mutex guards every other field. Functions whose names end in Locked expect the caller to
// hold it already. It is not recursive, so code that holds it must not call a function that locks
// it again.
struct State
{
    std::mutex mutex;
    std::vector<TaskValues> tasks;
    std::vector<std::u16string> calls;
    std::vector<RecordedTaskInfo> infos;
    ULONGLONG newTaskSize = 1000;
    bool available = true;
};

// The first call creates the state, and the language makes that happen once even if several
// threads arrive together.
State& GetState()
{
    static State* s = new State; // objects may outlive static destruction
    return *s;
}

std::u16string Text(BSTR b)
{
    return std::u16string(BstrView(b));
}

std::u16string Num(long long v)
{
    std::string s = std::to_string(v);
    // Widening char by char is enough, as the text holds just ASCII digits and perhaps a minus
    // sign.
    return std::u16string(s.begin(), s.end());
}

// Returns null for an unknown id. The pointer leads into the vector, so it may be used only while
// the lock is held and until a task is added or removed.
TaskValues* FindLocked(State& s, const std::u16string& gameId)
{
    auto it =
        std::find_if(s.tasks.begin(), s.tasks.end(), [&](const TaskValues& t) { return t.gameId == gameId; });
    return it == s.tasks.end() ? nullptr : &*it;
}

void RecordLocked(State& s, std::u16string call)
{
    s.calls.push_back(std::move(call));
}

RecordedTaskInfo CopyInfo(const char16_t* call, const GameDownloadTaskInfo& info)
{
    RecordedTaskInfo r;
    r.call = call;
    // The texts are copied because the strings belong to the caller. Readers find them by
    // position, so this order must stay; the file type, for instance, is at index 2.
    for (BSTR b : {info.bstrGameId, info.bstrUrl, info.bstrFileType, info.bstrGameName, info.bstrGamePic,
                   info.bstrMd5, info.bstrExistRootKey, info.bstrExistSubKey, info.bstrExistKeyName,
                   info.bstrOpenRootKey, info.bstrOpenSubKey, info.bstrOpenKeyName, info.bstrOpenAppendPath,
                   info.bstrGamePackageName, info.bstrExt1, info.bstrExt2, info.bstrExt3})
        r.texts.push_back(Text(b));
    r.gameType = info.lGameType;
    r.gameSrc = info.lGameSrc;
    return r;
}

// Carries a copy of the id and nothing more, so it stays usable after the task has left the table.
// For the other values the caller passes the id to GetTask.
class CTaskEntry final : public hostlib::TComObject<IGameDownloadTaskEntry>
{
public:
    explicit CTaskEntry(std::u16string gameId) : m_gameId(std::move(gameId)) {}
    HRESULT GetGameId(BSTR* pbstrGameId) override
    {
        if (!pbstrGameId)
            return E_POINTER;
        *pbstrGameId = SysAllocStringView(m_gameId);
        return S_OK;
    }

private:
    std::u16string m_gameId;
};

// What the service knew of the task when it was asked.
class CTask final : public hostlib::TComObject<IGameDownloadTask>
{
public:
    // The copy is not changed after construction, so the getters need no lock. To see progress the
    // caller has to ask the service for a new object.
    explicit CTask(TaskValues values) : m_v(std::move(values)) {}
    HRESULT GetGameName(BSTR* p) override { return TextOut(m_v.gameName, p); }
    HRESULT GetGamePic(BSTR* p) override { return TextOut(m_v.gamePic, p); }
    HRESULT GetTaskKind(LONG* p) override { return Out(m_v.kind, p); }
    HRESULT GetTotal(ULONGLONG* p) override { return Out(m_v.total, p); }
    HRESULT GetDone(ULONGLONG* p) override { return Out(m_v.done, p); }
    HRESULT GetState(LONG* p) override { return Out(m_v.state, p); }
    HRESULT GetErrorMsg(BSTR* p) override { return TextOut(m_v.errorMsg, p); }
    HRESULT GetErrorCode(BSTR* p) override { return TextOut(m_v.errorCode, p); }
    HRESULT GetFlagA(LONG* p) override { return Out(m_v.flagA, p); }
    HRESULT GetFlagB(LONG* p) override { return Out(m_v.flagB, p); }
    HRESULT GetFlagC(LONG* p) override { return Out(m_v.flagC, p); }
    HRESULT GetFlagD(LONG* p) override { return Out(m_v.flagD, p); }
    HRESULT GetStageDone(ULONGLONG* p) override { return Out(m_v.stageDone, p); }
    HRESULT GetStageTotal(ULONGLONG* p) override { return Out(m_v.stageTotal, p); }
    HRESULT GetStageLow(ULONG* p) override { return Out(m_v.stageLow, p); }
    HRESULT GetStageHigh(ULONG* p) override { return Out(m_v.stageHigh, p); }
    HRESULT GetDetailCode(LONG* p) override { return Out(m_v.detailCode, p); }

private:
    // T is deduced from both arguments, so a field whose type differs from the interface's out
    // type does not compile.
    template <class T> static HRESULT Out(T value, T* p)
    {
        if (!p)
            return E_POINTER;
        *p = value;
        return S_OK;
    }
    // Each call allocates a new string, which the caller has to free.
    static HRESULT TextOut(const std::u16string& text, BSTR* p)
    {
        if (!p)
            return E_POINTER;
        *p = SysAllocStringView(text);
        return S_OK;
    }

    TaskValues m_v;
};

class CGameDownloadService final : public hostlib::TComObject<IGameDownloadService>
{
public:
    // An unknown id, or a task in another state, is logged and answered with S_OK without any
    // change.
    HRESULT ResumeTask(BSTR bstrGameId) override
    {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        RecordLocked(s, u"ResumeTask(" + Text(bstrGameId) + u")");
        if (TaskValues* t = FindLocked(s, Text(bstrGameId)))
            if (t->state == kStatePaused || t->state == kStateFailed || t->state == kStateWaiting) {
                // The byte counts are kept, so a task paused at 400 of 1000 needs just 600 more. A
                // cancelled task waits with its counts at zero and therefore starts over.
                t->state = kStateDownloading;
                t->flagC = 0;
                t->errorCode.clear();
                t->errorMsg.clear();
            }
        return S_OK;
    }

    // A waiting task can be paused as well as a downloading one. That includes a cancelled task
    // kept in the list, whose flagC stays set until it is resumed or started again.
    HRESULT PauseTask(BSTR bstrGameId) override
    {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        RecordLocked(s, u"PauseTask(" + Text(bstrGameId) + u")");
        if (TaskValues* t = FindLocked(s, Text(bstrGameId)))
            if (t->state == kStateDownloading || t->state == kStateWaiting)
                t->state = kStatePaused;
        return S_OK;
    }

    HRESULT CancelTask(BSTR bstrGameId, LONG lRemoveTask, LONG lFlag) override
    {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        std::u16string id = Text(bstrGameId);
        RecordLocked(s, u"CancelTask(" + id + u"," + Num(lRemoveTask) + u"," + Num(lFlag) + u")");
        // A nonzero lRemoveTask drops the task from the table; zero keeps it, marked as cancelled.
        // lFlag is logged but has no effect on either path.
        if (lRemoveTask) {
            s.tasks.erase(std::remove_if(s.tasks.begin(), s.tasks.end(),
                                         [&](const TaskValues& t) { return t.gameId == id; }),
                          s.tasks.end());
        } else if (TaskValues* t = FindLocked(s, id)) {
            t->flagC = 1;
            t->state = kStateWaiting;
            // The totals are not reset, so a later resume downloads the same size again from zero.
            t->done = 0;
            t->stageDone = 0;
        }
        return S_OK;
    }

    HRESULT GetTaskList(LONG* plCount, IGameDownloadTaskEntry*** pppEntries) override
    {
        // Checked before the lock and the log, so a call without its out pointers leaves no entry.
        if (!plCount || !pppEntries)
            return E_POINTER;
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        RecordLocked(s, u"GetTaskList()");
        *plCount = 0;
        *pppEntries = nullptr;
        // An empty table gives a count of zero and a null array, still with S_OK.
        if (s.tasks.empty())
            return S_OK;
        // The caller owns both levels: it releases each entry and then frees the array with
        // CoTaskMemFree.
        auto** entries = static_cast<IGameDownloadTaskEntry**>(
            CoTaskMemAlloc(sizeof(IGameDownloadTaskEntry*) * s.tasks.size()));
        for (size_t i = 0; i < s.tasks.size(); ++i) {
            entries[i] = new CTaskEntry(s.tasks[i].gameId);
            entries[i]->AddRef();
        }
        *plCount = static_cast<LONG>(s.tasks.size());
        *pppEntries = entries;
        return S_OK;
    }

    // Answers 1 for any task in the table, whatever its state, so failed and cancelled ones count
    // too. lFlag is just logged.
    HRESULT HasTask(BSTR bstrGameId, LONG lFlag, LONG* plHas) override
    {
        if (!plHas)
            return E_POINTER;
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        RecordLocked(s, u"HasTask(" + Text(bstrGameId) + u"," + Num(lFlag) + u")");
        *plHas = FindLocked(s, Text(bstrGameId)) ? 1 : 0;
        return S_OK;
    }

    // Starting an id that is already in the table reuses its task, so no duplicate arises. An
    // empty id is logged and its record kept, but no task is made: the refusal shows as 1 in
    // *plResult while the call itself returns S_OK.
    HRESULT StartDownload(GameDownloadTaskInfo* pInfo, LONG* plResult) override
    {
        if (!pInfo)
            return E_POINTER;
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        std::u16string id = Text(pInfo->bstrGameId);
        RecordLocked(s, u"StartDownload(" + id + u")");
        s.infos.push_back(CopyInfo(u"StartDownload", *pInfo));
        if (plResult)
            *plResult = id.empty() ? 1 : 0;
        if (id.empty())
            return S_OK;
        TaskValues* t = FindLocked(s, id);
        if (!t) {
            TaskValues task;
            task.gameId = id;
            // Game type 2 gives kind 2; every other value, such as 0 or 5, gives kind 3. The kind
            // is set here once and a later start does not change it.
            task.kind = pInfo->lGameType == 2 ? 2 : 3;
            task.total = s.newTaskSize;
            // AdvanceTask counts a kind 2 download in the stage fields, so these need a total of
            // their own.
            if (task.kind == 2) {
                task.stageTotal = s.newTaskSize;
                task.stageLow = 0;
                task.stageHigh = 10000;
            }
            s.tasks.push_back(task);
            // Taken after push_back, since growing the vector may move its elements.
            t = &s.tasks.back();
        }
        // Also overwritten for an existing task, and an empty text replaces the old one, unlike in
        // RefreshTask.
        t->gameName = Text(pInfo->bstrGameName);
        t->gamePic = Text(pInfo->bstrGamePic);
        t->url = Text(pInfo->bstrUrl);
        // A finished download or an installed game is not started again. A paused or failed task
        // goes on with the bytes it already has.
        if (t->state != kStateDownloaded && t->state != kStateStageDownloaded && !t->flagA) {
            t->state = kStateDownloading;
            t->flagC = 0;
            t->errorCode.clear();
            t->errorMsg.clear();
        }
        return S_OK;
    }

    HRESULT InstallGame(BSTR bstrGameId) override
    {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        RecordLocked(s, u"InstallGame(" + Text(bstrGameId) + u")");
        TaskValues* t = FindLocked(s, Text(bstrGameId));
        if (!t || t->flagA)
            return S_OK;
        // Kind 3 shows a running install in flagB and needs flagD first; kind 2 shows it in the
        // state. In other cases nothing changes, and S_OK does not tell the caller whether an
        // install began. FinishInstall completes it.
        if (t->kind == 3 && t->flagD)
            t->flagB = 1;
        else if (t->kind == 2 && t->state == kStateStageDownloaded)
            t->state = kStateInstalling;
        return S_OK;
    }

    HRESULT GetTask(BSTR bstrGameId, LONG lFlag, IGameDownloadTask** ppTask) override
    {
        if (!ppTask)
            return E_POINTER;
        *ppTask = nullptr;
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        RecordLocked(s, u"GetTask(" + Text(bstrGameId) + u"," + Num(lFlag) + u")");
        TaskValues* t = FindLocked(s, Text(bstrGameId));
        // S_FALSE passes a SUCCEEDED test, so callers have to check the pointer or compare with
        // S_OK.
        if (!t)
            return S_FALSE;
        *ppTask = new CTask(*t);
        (*ppTask)->AddRef();
        return S_OK;
    }

    // Nothing is launched: the answer is 1 when the task exists and its flagA is set, otherwise 0.
    HRESULT OpenGame(BSTR bstrGameId, LONG* plOpened) override
    {
        if (!plOpened)
            return E_POINTER;
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        RecordLocked(s, u"OpenGame(" + Text(bstrGameId) + u")");
        TaskValues* t = FindLocked(s, Text(bstrGameId));
        *plOpened = t && t->flagA ? 1 : 0;
        return S_OK;
    }

    HRESULT RefreshTask(GameDownloadTaskInfo* pInfo) override
    {
        if (!pInfo)
            return E_POINTER;
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        RecordLocked(s, u"RefreshTask(" + Text(pInfo->bstrGameId) + u")");
        s.infos.push_back(CopyInfo(u"RefreshTask", *pInfo));
        // An unknown id creates no task here, though the call and its record are kept. For a known
        // one just the name and picture can change.
        if (TaskValues* t = FindLocked(s, Text(pInfo->bstrGameId))) {
            // A null BSTR stands for an empty text, so the pointer is tested before its first
            // character. Either way the old name stays.
            if (pInfo->bstrGameName && *pInfo->bstrGameName)
                t->gameName = Text(pInfo->bstrGameName);
            if (pInfo->bstrGamePic && *pInfo->bstrGamePic)
                t->gamePic = Text(pInfo->bstrGamePic);
        }
        return S_OK;
    }
};

// The inner block drops the lock before the object is created. Availability is checked at this
// point alone, so service objects that already exist keep working after SetAvailable(false).
HRESULT CreateService(REFIID riid, void** ppv)
{
    {
        State& s = GetState();
        std::lock_guard lock(s.mutex);
        if (!s.available)
            return E_FAIL;
    }
    return hostlib::CreateComObject<CGameDownloadService>(riid, ppv);
}

} // namespace

// Returns a copy made under the lock, as do the two functions below, so the caller can read it
// while other threads go on calling the service.
std::vector<std::u16string> Calls()
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

std::vector<RecordedTaskInfo> TaskInfos()
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.infos;
}

std::vector<TaskValues> Tasks()
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.tasks;
}

// The values are stored as given, without checking that they agree. A kind 3 task put in as
// downloaded but without flagD, for example, will not react to InstallGame.
void PutTask(const TaskValues& task)
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (TaskValues* t = FindLocked(s, task.gameId))
        *t = task;
    else
        s.tasks.push_back(task);
}

bool EditTask(const std::u16string& gameId, const std::function<void(TaskValues&)>& edit)
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    TaskValues* t = FindLocked(s, gameId);
    if (!t)
        return false;
    // Runs with the lock held, so the callback must not call the service or any other function
    // here that locks, or it would deadlock.
    edit(*t);
    return true;
}

bool AdvanceTask(const std::u16string& gameId, ULONGLONG bytes)
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    TaskValues* t = FindLocked(s, gameId);
    if (!t || t->state != kStateDownloading)
        return false;
    if (t->kind == 2) {
        // Capped at the total, so surplus bytes are dropped: 900 of 1000 plus 200 gives 1000 and
        // completes the stage.
        t->stageDone = std::min(t->stageTotal, t->stageDone + bytes);
        if (t->stageDone == t->stageTotal)
            t->state = kStateStageDownloaded;
    } else {
        t->done = std::min(t->total, t->done + bytes);
        // A task with a total of zero completes on the first call, even with zero bytes.
        if (t->done == t->total) {
            t->state = kStateDownloaded;
            // InstallGame looks at this flag, not at the state, for kind 3.
            t->flagD = 1;
        }
    }
    return true;
}

// Applies in any state, not just while downloading. The byte counts stay, so ResumeTask can clear
// the error and carry on from there.
bool FailTask(const std::u16string& gameId, const std::u16string& code, const std::u16string& message)
{
    return EditTask(gameId, [&](TaskValues& t) {
        t.state = kStateFailed;
        t.errorCode = code;
        t.errorMsg = message;
    });
}

// Does not check that an install was running, so a test can mark any task as installed. The state
// is left as it was; flagA is what OpenGame reads.
bool FinishInstall(const std::u16string& gameId)
{
    return EditTask(gameId, [](TaskValues& t) {
        t.flagA = 1;
        t.flagB = 0;
    });
}

// Applies to tasks created from now on; those in the table keep their totals.
void SetNewTaskSize(ULONGLONG total)
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.newTaskSize = total;
}

void SetAvailable(bool available)
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.available = available;
}

// The state is emptied in place, so existing service objects go on working with the cleared table.
// Task objects handed out earlier keep their copied values.
void Reset()
{
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.tasks.clear();
    s.calls.clear();
    s.infos.clear();
    s.newTaskSize = 1000;
    s.available = true;
}

} // namespace gamedownload

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    return hostlib::GetOneClassObject(rclsid, hostapi::CLSID_GameDownloadService(),
                                      &gamedownload::CreateService, riid, ppv);
}

// S_FALSE tells COM to keep the library loaded, and with it the process-wide task table.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}
