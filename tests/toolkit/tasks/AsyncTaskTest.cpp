/*
 * Checks how work is posted to the UI thread as COM task objects through a shared service. The
 * first request creates a process-wide holder, which gets the service from a library's class
 * factory; some tests plant a factory of their own to make creation or posting fail. Accepted
 * tasks wait until RunPending runs them. A life token puts a guard around a callable, so that it
 * does nothing once the token is revoked or destroyed.
 */
#include "toolkit/LifeToken.h"

#include "com/TComObject.h"
#include "core/Clock.h"
#include "hostapi/AsyncTaskService.h"
#include "win/Library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

class AsyncTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::UseManualClock(true);
        core::SetUiThread();
        // Drains what an earlier test left queued, so the counts returned by RunPending below
        // belong to the test itself.
        core::RunPending();
        // A holder keeps its first outcome, good or bad, so a test needs a new one for the factory
        // it plants to be asked.
        ResetAsyncTaskServiceForTests();
    }
    void TearDown() override
    {
        win::UnplantLibrary(u"DataServiceLib");
        ResetAsyncTaskServiceForTests();
    }
};

HRESULT RefuseClassObject(REFCLSID, REFIID, void** ppv)
{
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

// A task service that refuses every post and keeps nothing.
class RefusingService final : public com::TComObject<IAsyncTaskService>
{
public:
    // Static because the factory makes the object and the test never holds it; a test must zero it
    // first.
    static inline int s_nPosts = 0;
    HRESULT PostTask(IAsyncTask* pTask, LONG lThreadFlag) override
    {
        ++s_nPosts;
        EXPECT_TRUE(pTask);
        EXPECT_EQ(1, lThreadFlag);
        return E_FAIL;
    }
    IChannelStore* GetChannelListStore() override { return nullptr; }
    IChannelStore* GetChannelInfoStore() override { return nullptr; }
};

class RefusingServiceFactory final : public com::TComObject<IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override
    {
        CComPtr<IAsyncTaskService> spService(new RefusingService);
        return spService->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

HRESULT RefusingServiceClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    *ppv = nullptr;
    if (rclsid != hostapi::CLSID_AsyncTaskService())
        return CLASS_E_CLASSNOTAVAILABLE;
    CComPtr<IClassFactory> spFactory(new RefusingServiceFactory);
    return spFactory->QueryInterface(riid, ppv);
}

TEST_F(AsyncTaskTest, WithoutAServiceNothingIsPostedAndCreationIsNotTriedAgain)
{
    win::PlantClassFactory(u"DataServiceLib", &RefuseClassObject);
    int nRuns = 0;
    EXPECT_FALSE(SwitchToUIThread([&] { ++nRuns; }));
    // The holder exists even when the service could not be made; its empty pointer is the
    // remembered failure.
    ASSERT_TRUE(GetAsyncTaskService());
    EXPECT_FALSE(GetAsyncTaskService()->spService);
    // The library can make the service now, but the holder does not ask again.
    win::UnplantLibrary(u"DataServiceLib");
    EXPECT_FALSE(SwitchToUIThread([&] { ++nRuns; }));
    EXPECT_FALSE(GetAsyncTaskService()->spService);
    EXPECT_EQ(0u, core::RunPending());
    EXPECT_EQ(0, nRuns);
}

TEST_F(AsyncTaskTest, ARefusedPostFreesTheTaskAndAnswersFalse)
{
    win::PlantClassFactory(u"DataServiceLib", &RefusingServiceClassObject);
    RefusingService::s_nPosts = 0;
    // The use count shows who still holds the callable: a copy of the lambda adds one, so 1 means
    // that only this test is left.
    auto spLife = std::make_shared<int>(0);
    EXPECT_FALSE(SwitchToUIThread([spLife] { ++*spLife; }));
    EXPECT_EQ(1, RefusingService::s_nPosts);
    // The task and its copy of the callable are gone.
    EXPECT_EQ(1, spLife.use_count());
    EXPECT_EQ(0u, core::RunPending());
    EXPECT_EQ(0, *spLife);
}

TEST_F(AsyncTaskTest, TwoThreadsShareOneHolderAndOneService)
{
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    // Both threads wait on the same future, so they are let go together and can meet in the first
    // creation of the holder.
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

TEST_F(AsyncTaskTest, TaskObjectRunsItsCallableAndAnswersOnlyItsInterfaces)
{
    int nRuns = 0;
    CComPtr<IAsyncTask> spTask;
    // addressof hands over the smart pointer itself, as the & operator of CComPtr gives the
    // address of the raw pointer inside.
    MakeAsyncTask(std::addressof(spTask), [&] { ++nRuns; });
    ASSERT_TRUE(spTask);
    EXPECT_EQ(S_OK, spTask->Run());
    EXPECT_EQ(1, nRuns);

    // Starts as a non-null value, so the check below proves that the refused query clears it.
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
    EXPECT_TRUE(SwitchToUIThread(std::function<void()>{}));
    EXPECT_EQ(1u, core::RunPending());
}

TEST_F(AsyncTaskTest, WorkForAnOwnerThatIsGoneDoesNothing)
{
    int nRuns = 0;
    {
        // The token dies at the end of this scope, before the queue runs, so the posted task finds
        // its owner gone.
        nu_async::CLifeToken token;
        EXPECT_TRUE(token.PostToUIThread([&] { ++nRuns; }));
    }
    EXPECT_EQ(1u, core::RunPending()); // the task runs, its callable gives up
    EXPECT_EQ(0, nRuns);

    nu_async::CLifeToken token;
    std::thread worker([&] { EXPECT_TRUE(token.PostToUIThread([&] { ++nRuns; })); });
    // Joined first, so the post has surely reached the queue before it is run here.
    worker.join();
    EXPECT_TRUE(core::RunPending() >= 1);
    EXPECT_EQ(1, nRuns);

    // A guard taken on one thread and run after the revoke.
    std::function<void()> guarded = token.Guard([&] { ++nRuns; });
    token.Revoke();
    EXPECT_FALSE(token.IsAlive());
    // Calling the guard after the revoke is allowed and leaves the count at 1.
    guarded();
    EXPECT_EQ(1, nRuns);
}

} // namespace
