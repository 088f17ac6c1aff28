#include "toolkit/AsyncTask.h"

#include "HostShell/HostShell.h"
#include "module/LoadTimeGlobals.h"

#include <memory>

namespace nu_async {

HRESULT CAsyncTask::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IidOf<IUnknown>() || riid == IidOf<IAsyncTask>()) {
        *ppv = static_cast<IAsyncTask*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CAsyncTask::Release()
{
    ULONG n = --m_nRef;
    if (n == 0)
        delete this;
    return n;
}

HRESULT CAsyncTask::Run()
{
    if (m_fn)
        m_fn();
    return S_OK;
}

} // namespace nu_async

namespace {

// Destroyed at unload, which releases the host's service.
AsyncTaskServiceHolder s_holder;
bool s_bCreationTried = false;

AsyncTaskServiceHolder* HolderLocked()
{
    // One attempt: a library that could not make the service does not later, and
    // every post from every thread would pay for the load again.
    if (!s_bCreationTried) {
        s_bCreationTried = true;
        FileCoCreateInstance(u"DataServiceLib.dll", hostapi::CLSID_AsyncTaskService(), nullptr, 0x17,
                             IidOf<IAsyncTaskService>(), reinterpret_cast<void**>(&s_holder.spService));
    }
    return &s_holder;
}

// Producers post from their own threads: the service pointer is read under the lock.
CComPtr<IAsyncTaskService> ServiceCopy()
{
    std::lock_guard lock(AsyncTaskServiceLock);
    return HolderLocked()->spService;
}

} // namespace

AsyncTaskServiceHolder* GetAsyncTaskService()
{
    std::lock_guard lock(AsyncTaskServiceLock);
    return HolderLocked();
}

void ResetAsyncTaskServiceForTests()
{
    std::lock_guard lock(AsyncTaskServiceLock);
    s_holder.spService.Release();
    s_bCreationTried = false;
}

void MakeAsyncTask(CComPtr<IAsyncTask>* pspTask, const std::function<void()>& fn)
{
    if (!pspTask)
        return;
    pspTask->Release();
    auto* p = new (std::nothrow) nu_async::CAsyncTask(fn);
    *pspTask = p;
}

bool PostAsyncTask(const std::function<void()>& fn, LONG lKind)
{
    CComPtr<IAsyncTaskService> spService = ServiceCopy();
    if (!spService)
        return false;
    CComPtr<IAsyncTask> spTask;
    MakeAsyncTask(std::addressof(spTask), fn);
    return spTask && SUCCEEDED(spService->PostTask(spTask, lKind));
}

bool SwitchToUIThread(const std::function<void()>& fn)
{
    return PostAsyncTask(fn, 1);
}
