#include "module/AsioScheduler.h"

#include "YRChannelBase/CurrentThread.h"
#include "log/LogWriter.h"

namespace UtilYR::Base {

namespace {

void Trace(const char16_t* function, int line, const std::u16string& message)
{
    logwriter::WriteLine(u"", u"Kinohall.dll", 1, u"" __FILE__, line, function,
                         fmt::format(u"[{}]{}", std::u16string(function), message));
}

} // namespace

AsioScheduler::AsioScheduler()
{
    Trace(u"UtilYR::Base::AsioScheduler::AsioScheduler", __LINE__,
          fmt::format(u"AsioScheduler[{}]Create...", static_cast<const void*>(this)));
    m_spIoContext = std::make_shared<boost::asio::io_context>();
    m_pWorkGuard = std::make_unique<WorkGuard>(m_spIoContext->get_executor());
    m_pThread = std::make_unique<std::thread>(&AsioScheduler::_ThreadProc, m_spIoContext, this);
}

AsioScheduler::~AsioScheduler()
{
    Trace(u"UtilYR::Base::AsioScheduler::~AsioScheduler", __LINE__,
          fmt::format(u"AsioScheduler[{}]Destroy...", static_cast<const void*>(this)));
    m_pWorkGuard.reset();
    m_spIoContext->stop();
    if (m_pThread->joinable())
        m_pThread->join();
    Trace(u"UtilYR::Base::AsioScheduler::~AsioScheduler", __LINE__,
          fmt::format(u"AsioScheduler[{}]Destroyed.", static_cast<const void*>(this)));
    m_pThread.reset();
    m_spIoContext.reset();
}

void AsioScheduler::_ThreadProc(std::shared_ptr<boost::asio::io_context> spIoContext, const void* pOwner)
{
    UtilYR::CurrentThread::SetThreadName("AsioScheduler");
    spIoContext->run();
    Trace(u"UtilYR::Base::AsioScheduler::_ThreadProc", __LINE__,
          fmt::format(u"AsioScheduler[{}]Exit thread.", pOwner));
    // The thread's copy of the context goes with it.
    spIoContext.reset();
}

} // namespace UtilYR::Base
