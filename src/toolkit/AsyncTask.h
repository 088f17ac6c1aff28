// Work handed to the host's async task service: a task object around a
// callable (nu_async::CAsyncTask), the module's one holder of the service,
// the UI-thread hop and the cancellation token of background decoders.
// Posting is safe from any thread; callables hold only weak references to
// owners that may be gone when they run.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/AsyncTaskService.h"
#include "module/ModuleLockRef.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace nu_async {

class CAsyncTask final : public IAsyncTask
{
public:
    explicit CAsyncTask(std::function<void()> fn) : m_fn(std::move(fn)) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override;
    HRESULT Run() override;

private:
    ~CAsyncTask() = default;
    // The host's task thread may still run or drop the task after the host let go of everything else.
    CModuleLockRef m_moduleLock;
    std::atomic<ULONG> m_nRef{0};
    std::function<void()> m_fn;
};

// The owner of a background task, under a mutex; cancelling clears it.
class TaskToken
{
public:
    explicit TaskToken(void* pOwner) : m_pOwner(pOwner) {}
    void Cancel()
    {
        std::lock_guard lock(m_mutex);
        m_pOwner = nullptr;
    }
    bool IsCancelled()
    {
        std::lock_guard lock(m_mutex);
        return m_pOwner == nullptr;
    }

private:
    std::mutex m_mutex;
    void* m_pOwner;
};

} // namespace nu_async

struct AsyncTaskServiceHolder
{
    CComPtr<IAsyncTaskService> spService;
};

// The module's holder, created on first use; its service stays null when the
// host's data-service library could not make one then (not tried again).
AsyncTaskServiceHolder* GetAsyncTaskService();
// Tests only: forgets the service and the attempt, so the next use creates it again.
void ResetAsyncTaskServiceForTests();
// Replaces *pspTask with a new task running a copy of fn.
void MakeAsyncTask(CComPtr<IAsyncTask>* pspTask, const std::function<void()>& fn);
// Runs fn on the UI thread through the service; false when it was refused.
bool SwitchToUIThread(const std::function<void()>& fn);
// Posts fn with a task kind (1 UI thread, 2 and up away from it).
bool PostAsyncTask(const std::function<void()>& fn, LONG lKind);
