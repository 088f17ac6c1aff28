/*
 * Exercises how the two VideoInfoHelper getters pick between the host's in-process objects and
 * those of the separate-process player, and how many references they take. Counting fakes are
 * planted through hostshell and businesscontrol, whose global state the fixture resets before and
 * after each test. Every expected count includes the one reference the test itself owns. The first
 * two tests unplant their stack-based fakes before these go out of scope.
 */
#include "module/VideoInfoHelper.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "HostShell/HostShellControl.h"
#include "com/Bstr.h"

#include <gtest/gtest.h>

namespace {

// Release only counts and never deletes, so the fakes can live on the stack. The count starts at 1
// for the test's own reference, so a balanced run ends at 1 again.
template <class Itf> class Counted : public Itf
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // Only IUnknown and the faked interface are answered. The out pointer was nulled above, so
        // a refused query leaves null and takes no reference.
        if (riid == IidOf<IUnknown>() || riid == IidOf<Itf>()) {
            *ppv = static_cast<Itf*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    ULONG refs = 1;
};

class FakeVideo : public Counted<IVideoInfo>
{
public:
    HRESULT GetInfo(LPCWSTR, BSTR* out) override
    {
        *out = SysAllocString(u"v1");
        return S_OK;
    }
    // The comma operator stores the value first and then yields S_OK as the return value.
    HRESULT GetPlayType(LONG* t) override { return *t = 1, S_OK; }
    HRESULT GetFormatCount(LONG* n) override { return *n = 0, S_OK; }
    // S_FALSE is a success code, so a caller testing with SUCCEEDED must still check the pointer
    // for null.
    HRESULT GetFormat(LONG, IVideoFormat** pp) override { return *pp = nullptr, S_FALSE; }
    HRESULT GetHeadTime(LONG* p) override { return *p = 0, S_OK; }
    HRESULT GetTailTime(LONG* p) override { return *p = 0, S_OK; }
};

class FakeAll : public Counted<IAllVideoInfo>
{
public:
    HRESULT GetInfo(LPCWSTR, BSTR* out) override
    {
        *out = SysAllocString(u"c1");
        return S_OK;
    }
    HRESULT GetCurrentVideoInfo(IVideoInfo** pp) override
    {
        *pp = video;
        // The returned pointer carries a reference for the caller. With no video the pointer is
        // null and the result S_FALSE, which SUCCEEDED does not tell from S_OK.
        if (video)
            video->AddRef();
        return video ? S_OK : S_FALSE;
    }
    HRESULT GetKind(LONG* k) override
    {
        *k = 1;
        return S_OK;
    }
    // Borrowed: the fake holds no reference of its own, so video.refs counts just the test and
    // whoever asked for the video.
    IVideoInfo* video = nullptr;
};

// The separate-process interfaces return values directly and have no QueryInterface here, so the
// fake does not share Counted. As before, Release never deletes.
class FakeIpcVideo : public IPCMVideoInfo
{
public:
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    bool GetInfo(const char*, char*, size_t) override { return false; }
    LONG GetPlayType() override { return 1; }
    LONG GetFormatCount() override { return 0; }
    IPCMVideoFormat* GetFormat(LONG) override { return nullptr; }
    char* GetText() override { return nullptr; }
    LONG GetHeadTime() override { return 0; }
    LONG GetTailTime() override { return 0; }
    int refs = 1;
};

class FakeIpcAll : public IPCMAllVideoInfo
{
public:
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    bool GetInfo(const char*, char*, size_t) override { return false; }
    IPCMVideoInfo* GetCurrentVideoInfo() override
    {
        // As in FakeAll, the caller receives its own reference and has to release it; a null video
        // is returned without one.
        if (video)
            video->AddRef();
        return video;
    }
    LONG GetKind() override { return 2; }
    int refs = 1;
    IPCMVideoInfo* video = nullptr;
};

class VideoInfoHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostshell::Reset();
        businesscontrol::Reset();
    }
    // Resetting again afterwards keeps a planted pointer or toggle from leaking into other tests
    // in the process.
    void TearDown() override { SetUp(); }
};

TEST_F(VideoInfoHelperTest, HostObjectsGiveKindOneHoldersAndBalancedReferences)
{
    FakeVideo video;
    FakeAll all;
    EXPECT_FALSE(VideoInfoHelper::GetCurrentAllVideoInfo());
    EXPECT_FALSE(VideoInfoHelper::GetCurrentVideoInfo());

    hostshell::SetCurrentAllVideoInfo(&all);              // the host keeps one reference
    EXPECT_FALSE(VideoInfoHelper::GetCurrentVideoInfo()); // no single video yet
    all.video = &video;
    {
        auto a = VideoInfoHelper::GetCurrentAllVideoInfo();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->GetKind(), 1);
        EXPECT_EQ(a->m_pInfo, &all);
        // Three references: the test's own, the one the host took when planted, and the one held
        // by a.
        EXPECT_EQ(all.refs, 3u);
        auto v = VideoInfoHelper::GetCurrentVideoInfo();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->GetKind(), 1);
        EXPECT_EQ(v->m_pInfo, &video);
        // Two references: the test's own and the one held by v. The reference added in
        // FakeAll::GetCurrentVideoInfo ends up with v and is not counted twice.
        EXPECT_EQ(video.refs, 2u);
    }
    // Leaving the scope drops what a and v held, so all goes from 3 to 2 and video from 2 to 1.
    // The host's reference stays until null is planted.
    EXPECT_EQ(all.refs, 2u);
    EXPECT_EQ(video.refs, 1u);
    hostshell::SetCurrentAllVideoInfo(nullptr);
    EXPECT_EQ(all.refs, 1u);
}

TEST_F(VideoInfoHelperTest, SeparateProcessPlayerGivesKindTwoHolders)
{
    businesscontrol::SetToggle(u"IsMainPlayerEnableOpkPlayer", true);
    FakeAll hostObject; // ignored while the separate-process player is on
    hostshell::SetCurrentAllVideoInfo(&hostObject);
    // Nothing is planted on the separate-process side yet, and the getters do not fall back to
    // hostObject.
    EXPECT_FALSE(VideoInfoHelper::GetCurrentAllVideoInfo());
    EXPECT_FALSE(VideoInfoHelper::GetCurrentVideoInfo());

    FakeIpcAll all;
    FakeIpcVideo video;
    all.video = &video;
    businesscontrol::SetCurrentIPCMAllVideoInfo(&all);
    {
        auto v = VideoInfoHelper::GetCurrentVideoInfo();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->GetKind(), 2);
        EXPECT_EQ(v->m_pIpcInfo, &video);
        EXPECT_EQ(video.refs, 2);
        EXPECT_EQ(all.refs, 2); // the helper's holder of all is gone already
    }
    EXPECT_EQ(video.refs, 1);
    EXPECT_EQ(all.refs, 2);
    businesscontrol::SetCurrentIPCMAllVideoInfo(nullptr);
    EXPECT_EQ(all.refs, 1);
    // hostObject lives on the stack, so the host has to let go of it before TearDown runs, when
    // the object no longer exists.
    hostshell::SetCurrentAllVideoInfo(nullptr);
}

TEST_F(VideoInfoHelperTest, HostStandInObjectsCarryTheirValues)
{
    IAllVideoInfo* all = hostshell::CreateAllVideoInfo({{u"cid", u"c9"}, {u"vid", u"v9"}});
    hostshell::SetCurrentAllVideoInfo(all);
    // Planting took a reference of its own, so the one from creation is given back here.
    all->Release();
    auto a = VideoInfoHelper::GetCurrentAllVideoInfo();
    ASSERT_TRUE(a);
    EXPECT_EQ(business::NU_GetIDFromIAllVideoInfo(a->m_pInfo, u"cid"), u"c9");
    auto v = VideoInfoHelper::GetCurrentVideoInfo();
    ASSERT_TRUE(v);
    BSTR vid = nullptr;
    // The BSTR from GetInfo belongs to the caller, hence the SysFreeString once its text is
    // compared.
    v->m_pInfo->GetInfo(u"vid", &vid);
    EXPECT_EQ(std::u16string(vid), u"v9");
    SysFreeString(vid);

    businesscontrol::SetToggle(u"IsMainPlayerEnableOpkPlayer", true);
    IPCMAllVideoInfo* ipc = businesscontrol::CreateIPCMAllVideoInfo({{"vid", "p1"}}, 2, false);
    businesscontrol::SetCurrentIPCMAllVideoInfo(ipc);
    ipc->Release();
    auto k2 = VideoInfoHelper::GetCurrentAllVideoInfo();
    ASSERT_TRUE(k2);
    EXPECT_EQ(k2->GetKind(), 2);
    EXPECT_EQ(k2->m_pIpcInfo->GetKind(), 2);
    EXPECT_FALSE(VideoInfoHelper::GetCurrentVideoInfo()); // no single video in the other process
}

} // namespace
