/*
 * Checks how plain, singleton and aggregated objects count references, and how those references
 * hold the module's lock. CThing counts its live instances in g_alive and takes its FinalConstruct
 * result from g_construct, so a test can watch destruction and force a creation to fail. The
 * fixture resets both globals and has a module of its own, whose lock count the tests read. The
 * pointers have to be dropped before the closing checks, because both counts fall only with the
 * last reference.
 */
#include "com/ComObject.h"

#include <gtest/gtest.h>

struct IThing : IUnknown
{
    virtual HRESULT Poke() = 0;
};
KH_DECLARE_IID(IThing, "{6B0C5D7E-1F20-4A31-9B42-C3D4E5F60718}");

namespace {

int g_alive = 0;
HRESULT g_construct = S_OK;

class CThing : public com::CComObjectRoot, public IThing
{
public:
    CThing() { ++g_alive; }
    HRESULT FinalConstruct() { return g_construct; }
    HRESULT Poke() override { return S_OK; }
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv)
    {
        return com::QueryFromTable(riid, ppv, {{IidOf<IThing>(), static_cast<IThing*>(this)}});
    }

protected:
    // Protected, so outside code cannot delete a CThing directly and has to go through Release.
    ~CThing() { --g_alive; }
};

class TestModule : public com::CAtlModule
{
};

class ComObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_alive = 0;
        g_construct = S_OK;
    }
    TestModule module;
};

TEST_F(ComObjectTest, PlainObjectHoldsTheModuleForItsLife)
{
    CComPtr<IThing> thing;
    ASSERT_EQ(com::CreatePlain<CThing>(nullptr, IidOf<IThing>(), reinterpret_cast<void**>(&thing)), S_OK);
    EXPECT_EQ(module.GetLockCount(), 1);
    // COM identity: each query for IUnknown on one object has to give the same pointer, since
    // callers compare it to tell objects apart.
    CComPtr<IUnknown> a, b;
    thing->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&a));
    thing->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&b));
    EXPECT_EQ(a.Get(), b.Get());
    // a, b and thing each hold a reference, so the object dies only at the third assignment.
    a = nullptr;
    b = nullptr;
    thing = nullptr;
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(module.GetLockCount(), 0);
}

TEST_F(ComObjectTest, SingletonFactoryHandsOutOneObjectAndOnlyOutsideReferencesLock)
{
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(com::CreateClassObject<com::CComClassFactorySingleton<CThing>>(
                  nullptr, IidOf<IClassFactory>(), reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(module.GetLockCount(), 0); // the creator's reference is the cache's
    // A second reference counts as an outside one: the lock goes from 0 to 1 here and back to 0 at
    // the Release.
    factory->AddRef();
    EXPECT_EQ(module.GetLockCount(), 1);
    factory->Release();

    CComPtr<IThing> one, two;
    // A null out pointer and a non-null outer are both refused before any object is made, which
    // g_alive at 0 confirms.
    EXPECT_EQ(factory->CreateInstance(nullptr, IidOf<IThing>(), nullptr), E_POINTER);
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.Get()), IidOf<IUnknown>(),
                                      reinterpret_cast<void**>(&one)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(g_alive, 0);
    ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<IThing>(), reinterpret_cast<void**>(&one)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<IThing>(), reinterpret_cast<void**>(&two)), S_OK);
    EXPECT_EQ(one.Get(), two.Get());
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(module.GetLockCount(), 1); // one lock for the object, however many references
    // Dropping the last outside reference frees the lock but not the object. It lives until the
    // factory goes.
    one = nullptr;
    two = nullptr;
    EXPECT_EQ(module.GetLockCount(), 0);
    EXPECT_EQ(g_alive, 1); // the factory still holds it
    factory = nullptr;
    EXPECT_EQ(g_alive, 0);
}

TEST_F(ComObjectTest, SingletonKeepsAFailedCreation)
{
    g_construct = E_OUTOFMEMORY;
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(com::CreateClassObject<com::CComClassFactorySingleton<CThing>>(
                  nullptr, IidOf<IClassFactory>(), reinterpret_cast<void**>(&factory)),
              S_OK);
    CComPtr<IThing> thing;
    EXPECT_EQ(factory->CreateInstance(nullptr, IidOf<IThing>(), reinterpret_cast<void**>(&thing)),
              E_OUTOFMEMORY);
    // Construction would succeed from here on, so the second E_OUTOFMEMORY can only be the result
    // kept from the first call.
    g_construct = S_OK;
    EXPECT_EQ(factory->CreateInstance(nullptr, IidOf<IThing>(), reinterpret_cast<void**>(&thing)),
              E_OUTOFMEMORY);
    EXPECT_EQ(g_alive, 0);
}

// An aggregating object: it passes a query for IThing on to inner and answers the rest from its
// own table. While inner is null, IThing goes to the table as well and is not found there.
class COuter : public com::CComObjectRoot, public IUnknown
{
public:
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv)
    {
        if (riid == IidOf<IThing>() && inner)
            return inner->QueryInterface(riid, ppv);
        return com::QueryFromTable(riid, ppv, {{IidOf<IUnknown>(), static_cast<IUnknown*>(this)}});
    }
    // Drops the inner object during the outer's teardown, so releasing the outer ends both.
    void FinalRelease() { inner = nullptr; }
    CComPtr<IUnknown> inner;
};

TEST_F(ComObjectTest, AggregatedObjectKeepsTheOuterIdentity)
{
    com::CComObject<COuter>* outer = nullptr;
    ASSERT_EQ(com::CComObject<COuter>::CreateInstance(&outer), S_OK);
    // CreateInstance leaves no reference for the caller to release. holder takes one, and setting
    // it to null below destroys the outer.
    CComPtr<IUnknown> holder(static_cast<IUnknown*>(outer));
    // When aggregating, the first request has to be for IUnknown, because the outer needs the
    // inner object's own unknown to control its life. A request for IThing is therefore refused.
    EXPECT_EQ(
        com::CreatePlainOrAggregated<CThing>(outer, IidOf<IThing>(), reinterpret_cast<void**>(&outer->inner)),
        CLASS_E_NOAGGREGATION);
    ASSERT_EQ(com::CreatePlainOrAggregated<CThing>(outer, IidOf<IUnknown>(),
                                                   reinterpret_cast<void**>(&outer->inner)),
              S_OK);
    CComPtr<IThing> thing;
    ASSERT_EQ(holder->QueryInterface(IidOf<IThing>(), reinterpret_cast<void**>(&thing)), S_OK);
    CComPtr<IUnknown> identity;
    thing->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&identity));
    // The inner object sends an IUnknown query on to the outer, so a client sees one object.
    EXPECT_EQ(identity.Get(), holder.Get());
    thing = nullptr;
    identity = nullptr;
    holder = nullptr;
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(module.GetLockCount(), 0);
}

} // namespace
