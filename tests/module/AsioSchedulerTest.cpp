/*
 * Checks a scheduler that runs a boost io_context on a thread of its own, from construction to
 * destruction. The log test reads back the lines of one whole lifetime, the handler test posts
 * work and compares threads, and the timer test keeps the context alive past the scheduler to look
 * at it afterwards. The log is shared by the process, so the first test clears it before it counts
 * lines.
 */
#include "module/AsioScheduler.h"

#include "YRChannelBase/CurrentThread.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

std::vector<std::string> SchedulerLines()
{
    std::vector<std::string> out;
    for (auto& l : khtest::LogLinesWith(u"AsioScheduler["))
        out.push_back(core::ToUtf8(l.text));
    return out;
}

TEST(AsioSchedulerTest, LogsCreateDestroyExitDestroyedInOrder)
{
    logwriter::ClearLines();
    // Kept only to rebuild the address text of the log lines; it is not dereferenced once the
    // scheduler is gone.
    const void* address = nullptr;
    {
        auto scheduler = std::make_shared<UtilYR::Base::AsioScheduler>();
        address = scheduler.get();
    }
    std::string a = fmt::format("{}", address);
    auto lines = SchedulerLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[UtilYR::Base::AsioScheduler::AsioScheduler]AsioScheduler[" + a + "]Create...");
    EXPECT_EQ(lines[1], "[UtilYR::Base::AsioScheduler::~AsioScheduler]AsioScheduler[" + a + "]Destroy...");
    // The thread's exit line stands between the destructor's two lines, so the destructor has to
    // wait for the thread before it logs the last one.
    EXPECT_EQ(lines[2], "[UtilYR::Base::AsioScheduler::_ThreadProc]AsioScheduler[" + a + "]Exit thread.");
    EXPECT_EQ(lines[3], "[UtilYR::Base::AsioScheduler::~AsioScheduler]AsioScheduler[" + a + "]Destroyed.");
    for (auto& l : khtest::LogLinesWith(u"AsioScheduler[")) {
        EXPECT_EQ(l.module, u"Kinohall.dll");
        EXPECT_EQ(l.level, 1);
    }
}

TEST(AsioSchedulerTest, HandlersRunOnTheNamedSchedulerThread)
{
    UtilYR::Base::AsioScheduler scheduler;
    // Waiting on the future blocks until the handler has run, so the test needs no sleep.
    std::promise<std::pair<std::string, std::thread::id>> seen;
    boost::asio::post(*scheduler.m_spIoContext, [&] {
        seen.set_value({UtilYR::CurrentThread::GetThreadName(), std::this_thread::get_id()});
    });
    auto [name, id] = seen.get_future().get();
    EXPECT_EQ(name, "AsioScheduler");
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, scheduler.m_pThread->get_id());
}

TEST(AsioSchedulerTest, PendingTimerDoesNotHoldTheDestructorAndNeverFires)
{
    // Declared before the timer, so that on any early exit the timer is destroyed first, while its
    // context still exists.
    std::shared_ptr<boost::asio::io_context> context;
    std::unique_ptr<boost::asio::steady_timer> timer;
    std::atomic<bool> fired{false};
    {
        auto scheduler = std::make_shared<UtilYR::Base::AsioScheduler>();
        context = scheduler->m_spIoContext;
        timer = std::make_unique<boost::asio::steady_timer>(*context, std::chrono::hours(1));
        timer->async_wait([&](const boost::system::error_code&) { fired = true; });
    } // must return at once, with the hour still pending
    EXPECT_FALSE(fired.load());
    EXPECT_TRUE(context->stopped());
    // The owner's timer and context outlive the scheduler; releasing them runs nothing.
    timer.reset();
    context.reset();
    EXPECT_FALSE(fired.load());
}

} // namespace
