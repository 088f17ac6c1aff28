// The completion proxy: its interface answers, counting, forwarding while it
// has an owner and S_FALSE once the owner cleared it.
#include "cinema/data/PbkModelCallbakProxy.h"
#include "com/ComPtr.h"
#include "module/UnknownEventImpl.h"

#include <gtest/gtest.h>

namespace {

// Lives on the stack, which works because its base counts no references: AddRef and Release both
// answer 1 and nothing is deleted. The answer 42 is neither S_OK nor S_FALSE, so a test can tell a
// forwarded call from one the proxy answered itself.
class COwner : public IUnknownEventImpl<IPbkModelCallback>
{
public:
    HRESULT OnRequestFinish(UINT a, UINT b, UINT c, UINT d, UINT e, UINT f) override
    {
        args = {a, b, c, d, e, f};
        return 42;
    }
    std::vector<UINT> args;
};

TEST(PbkModelCallbakProxy, AnswersItsInterfacesAndRefusesOthersWithNotImpl)
{
    COwner owner;
    CComPtr<DataManager::CPbkModelCallbakProxy> spProxy(DataManager::CPbkModelCallbakProxy::Create(&owner));
    EXPECT_EQ(E_POINTER, spProxy->QueryInterface(IidOf<IUnknown>(), nullptr));
    // Starts as a non-null junk value, so the null check below proves that a refused query clears
    // the out pointer.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOTIMPL, spProxy->QueryInterface(IidOf<IDispatch>(), &p));
    EXPECT_EQ(nullptr, p);
    for (const IID* iid : {&IidOf<IUnknown>(), &IidOf<IPbkModelCallback>()}) {
        p = nullptr;
        ASSERT_EQ(S_OK, spProxy->QueryInterface(*iid, &p));
        EXPECT_EQ(static_cast<IPbkModelCallback*>(spProxy.Get()), p);
        // Gives back the query's reference; the remaining 1 is what keeps spProxy valid for the
        // next round.
        EXPECT_EQ(1u, spProxy->Release()) << "the query added one reference, the owner's stays";
    }
    EXPECT_EQ(2u, spProxy->AddRef());
    EXPECT_EQ(1u, spProxy->Release());
}

TEST(PbkModelCallbakProxy, ForwardsAllSixValuesUntilTheOwnerIsCleared)
{
    COwner owner;
    CComPtr<DataManager::CPbkModelCallbakProxy> spProxy(DataManager::CPbkModelCallbakProxy::Create(&owner));
    EXPECT_EQ(42, spProxy->OnRequestFinish(1, 2, 3, 4, 5, 6));
    EXPECT_EQ((std::vector<UINT>{1, 2, 3, 4, 5, 6}), owner.args);
    spProxy->SetOwner(nullptr);
    // Without this the six values of the first call would remain and hide whether the second one
    // was forwarded.
    owner.args.clear();
    EXPECT_EQ(S_FALSE, spProxy->OnRequestFinish(1, 0, 0, 0, 9, 0));
    EXPECT_TRUE(owner.args.empty());
}

TEST(UnknownEventImpl, CountsNothingAndAnswersItsInterface)
{
    COwner owner;
    EXPECT_EQ(1u, owner.AddRef());
    EXPECT_EQ(1u, owner.Release());
    void* p = nullptr;
    EXPECT_EQ(S_OK, owner.QueryInterface(IidOf<IPbkModelCallback>(), &p));
    EXPECT_EQ(static_cast<IPbkModelCallback*>(&owner), p);
    // p still holds the pointer from the successful query, so the null check after this also shows
    // that refusal overwrites it.
    EXPECT_EQ(E_NOINTERFACE, owner.QueryInterface(IidOf<IDispatch>(), &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_POINTER, owner.QueryInterface(IidOf<IUnknown>(), nullptr));
}

} // namespace
