/*
 * Exercises the hand-over of work to the UI thread: a task service shared between threads,
 * callables wrapped as COM task objects, and owner tokens that silence work once the owner is
 * gone. Posted work waits in a queue until core::RunPending runs it, so a test can end or revoke
 * an owner between posting and running. The manual clock and the test's own draining of the queue
 * decide when anything happens.
 */
#include "controlbar/UIThreadTask.h"

#include "core/Clock.h"
#include "hostapi/AsyncTaskService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

class UIThreadTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Work left queued by an earlier test is drained here, because tests below compare
        // RunPending's return value with exact counts.
        core::UseManualClock(true);
        core::SetUiThread();
        core::RunPending();
    }
};

TEST_F(UIThreadTaskTest, TwoThreadsShareOneHolderAndOneService)
{
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    // Both threads block on the shared future until set_value, so their calls overlap as closely
    // as possible instead of running one after the other.
    auto get = [start] {
        start.wait();
        return GetAsyncTaskService();
    };
    auto a = std::async(std::launch::async, get);
    auto b = std::async(std::launch::async, get);
    go.set_value();
    AsyncTaskServiceHolder* pA = a.get();
    AsyncTaskServiceHolder* pB = b.get();
    ASSERT_TRUE(pA);
    EXPECT_EQ(pA, pB);
    EXPECT_EQ(pA, GetAsyncTaskService());
    ASSERT_TRUE(pA->spService);
    EXPECT_EQ(pA->spService.p, pB->spService.p);
}

TEST_F(UIThreadTaskTest, TaskObjectRunsItsCallableAndAnswersOnlyItsInterfaces)
{
    int nRuns = 0;
    CComPtr<IAsyncTask> spTask;
    MakeAsyncTask(std::addressof(spTask), [&] { ++nRuns; });
    ASSERT_TRUE(spTask);
    EXPECT_EQ(S_OK, spTask->Run());
    EXPECT_EQ(1, nRuns);

    // The non-null start value shows that a refused query itself writes null to the output
    // pointer.
    IDispatch* pDispatch = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(E_NOINTERFACE,
              spTask->QueryInterface(IidOf<IDispatch>(), reinterpret_cast<void**>(&pDispatch)));
    EXPECT_EQ(nullptr, pDispatch);
    CComPtr<IUnknown> spUnknown;
    EXPECT_EQ(S_OK, spTask->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&spUnknown)));
    EXPECT_EQ(static_cast<IUnknown*>(spTask.p), spUnknown.p);

    // An empty callable still makes a task whose run succeeds without effect.
    CComPtr<IAsyncTask> spEmpty;
    MakeAsyncTask(std::addressof(spEmpty), {});
    ASSERT_TRUE(spEmpty);
    EXPECT_EQ(S_OK, spEmpty->Run());
    // An empty function is still accepted and queued, so it counts as one pending task.
    EXPECT_TRUE(SwitchToUIThread(std::function<void()>{}));
    EXPECT_EQ(1u, core::RunPending());
}

TEST_F(UIThreadTaskTest, WorkForAnOwnerThatIsGoneDoesNothing)
{
    int nRuns = 0;
    {
        nu_async::CUIThreadTask token;
        EXPECT_TRUE(token.PostToUIThread([&] { ++nRuns; }));
    }
    EXPECT_EQ(1u, core::RunPending()); // the task runs, its callable gives up
    EXPECT_EQ(0, nRuns);

    nu_async::CUIThreadTask token;
    // Joining before RunPending guarantees that the task is queued by then.
    std::thread worker([&] { EXPECT_TRUE(token.PostToUIThread([&] { ++nRuns; })); });
    worker.join();
    EXPECT_TRUE(core::RunPending() >= 1);
    EXPECT_EQ(1, nRuns);

    // A guard taken on one thread and run after the revoke.
    std::function<void()> guarded = token.Guard([&] { ++nRuns; });
    token.Revoke();
    EXPECT_FALSE(token.IsAlive());
    guarded();
    EXPECT_EQ(1, nRuns);
}

} // namespace
