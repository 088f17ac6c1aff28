// UtilYR::Base::AsioScheduler: one background thread ("AsioScheduler") running
// one Boost.Asio I/O context from construction to destruction. Owners post work
// or make timers on m_spIoContext; handlers run on the scheduler thread and the
// owner brings results back to the UI thread itself. Made and dropped by its
// owner through a shared pointer on the UI thread; the destructor stops the
// context (pending handlers are not run) and joins the thread.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "module/ModuleLockRef.h"

#include <memory>
#include <thread>

namespace UtilYR::Base {

class AsioScheduler
{
public:
    AsioScheduler();
    ~AsioScheduler();
    AsioScheduler(const AsioScheduler&) = delete;
    AsioScheduler& operator=(const AsioScheduler&) = delete;

    using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    std::unique_ptr<WorkGuard> m_pWorkGuard;
    std::shared_ptr<boost::asio::io_context> m_spIoContext;
    std::unique_ptr<std::thread> m_pThread;

private:
    // The thread runs the component's code until the destructor has joined it.
    CModuleLockRef m_moduleLock;
    static void _ThreadProc(std::shared_ptr<boost::asio::io_context> spIoContext, const void* pOwner);
};

} // namespace UtilYR::Base
