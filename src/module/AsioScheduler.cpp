/*
 * Keeps one Boost.Asio context running on its own thread for as long as the object lives. The work
 * guard stops run() from returning while nothing is queued. The destructor drops the guard, stops
 * the context and joins the thread before it lets the context go. The thread function holds its
 * own shared reference to the context and uses the owner's address only as a value to print.
 */
#include "module/AsioScheduler.h"

#include "YRChannelBase/CurrentThread.h"
#include "log/LogWriter.h"
#include "module/Trace.h"

constexpr TraceFile Trace{u"src\\module\\AsioScheduler.cpp"};

namespace UtilYR::Base {

namespace {

} // namespace

AsioScheduler::AsioScheduler()
{
    Trace(1, u"UtilYR::Base::AsioScheduler::AsioScheduler",
          logwriter::Format(u"[UtilYR::Base::AsioScheduler::AsioScheduler]{}",
                            fmt::format(u"AsioScheduler[{}]Create...", static_cast<const void*>(this))));
    m_spIoContext = std::make_shared<boost::asio::io_context>();
    m_pWorkGuard = std::make_unique<WorkGuard>(m_spIoContext->get_executor());
    // Started last, because the thread enters run() at once: without the guard in place, run()
    // could find no work and return.
    m_pThread = std::make_unique<std::thread>(&AsioScheduler::_ThreadProc, m_spIoContext, this);
}

AsioScheduler::~AsioScheduler()
{
    Trace(1, u"UtilYR::Base::AsioScheduler::~AsioScheduler",
          logwriter::Format(u"[UtilYR::Base::AsioScheduler::~AsioScheduler]{}",
                            fmt::format(u"AsioScheduler[{}]Destroy...", static_cast<const void*>(this))));
    m_pWorkGuard.reset();
    // Dropping the guard alone would let run() go on until pending timers and handlers finish;
    // stop() makes it return without them, so the join is not held up.
    m_spIoContext->stop();
    if (m_pThread->joinable())
        m_pThread->join();
    Trace(1, u"UtilYR::Base::AsioScheduler::~AsioScheduler",
          logwriter::Format(u"[UtilYR::Base::AsioScheduler::~AsioScheduler]{}",
                            fmt::format(u"AsioScheduler[{}]Destroyed.", static_cast<const void*>(this))));
    m_pThread.reset();
    m_spIoContext.reset();
}

void AsioScheduler::_ThreadProc(std::shared_ptr<boost::asio::io_context> spIoContext, const void* pOwner)
{
    UtilYR::CurrentThread::SetThreadName("AsioScheduler");
    spIoContext->run();
    Trace(1, u"UtilYR::Base::AsioScheduler::_ThreadProc",
          logwriter::Format(u"[UtilYR::Base::AsioScheduler::_ThreadProc]{}",
                            fmt::format(u"AsioScheduler[{}]Exit thread.", pOwner)));
    // The thread's copy of the context goes with it.
    spIoContext.reset();
}

} // namespace UtilYR::Base
