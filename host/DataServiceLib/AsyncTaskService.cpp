// CAsyncTaskService: runs posted tasks on the UI thread (flag 1) or on the
// library's one worker thread (any other flag), and hands out the process-wide
// channel stores. Every instance shares the same stores and worker.
#include "hostapi/AsyncTaskService.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "DataServiceLib/DataServiceClassTable.h"
#include "core/Clock.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace dataservice {
namespace {

// One worker thread, started on the first worker task and joined at exit.
class CTaskWorker
{
public:
    static CTaskWorker& Instance()
    {
        static CTaskWorker s_worker;
        return s_worker;
    }
    void Post(CComPtr<IAsyncTask> task)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
        m_tasks.push_back(std::move(task));
        m_wake.notify_one();
    }
    ~CTaskWorker()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
            m_wake.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Run()
    {
        for (;;) {
            CComPtr<IAsyncTask> task;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_wake.wait(guard, [this] { return m_stop || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task->Run();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<CComPtr<IAsyncTask>> m_tasks;
    std::thread m_thread;
    bool m_stop = false;
};

class CAsyncTaskService final : public hostlib::TComObject<IAsyncTaskService>
{
public:
    HRESULT PostTask(IAsyncTask* pTask, LONG lThreadFlag) override
    {
        if (!pTask)
            return E_POINTER;
        CComPtr<IAsyncTask> task(pTask);
        if (lThreadFlag == 1)
            core::PostTask([task] { task->Run(); });
        else
            CTaskWorker::Instance().Post(task);
        return S_OK;
    }
    IChannelStore* GetChannelListStore() override
    {
        return CDataServiceBackend::Instance().ChannelListStore();
    }
    IChannelStore* GetChannelInfoStore() override
    {
        return CDataServiceBackend::Instance().ChannelInfoStore();
    }
};

DataServiceClassRegistrar s_registrar("{65868211-28C3-41FB-8116-3F486B05C670}",
                                      &hostlib::CreateComObject<CAsyncTaskService>);

} // namespace
} // namespace dataservice
