// The cinema's media-control calls: the shared controls and the ones created
// from the library are one object, and every call is skipped without a control.
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "com/Bstr.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "support/RecordedCalls.h"

#include <gtest/gtest.h>

namespace {

// COM promises that asking one object for IUnknown gives the same pointer through every interface,
// so comparing these results shows whether two differently typed pointers are one object. The
// added reference is released at once: the result serves for comparison only and must not be used
// to keep the object alive. A null input or a failed query gives null.
IUnknown* Identity(IUnknown* p)
{
    IUnknown* unk = nullptr;
    if (p && SUCCEEDED(p->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&unk))))
        unk->Release();
    return unk;
}

TEST(CinemaMediaCtrlCalls, SharedAndCreatedControlsAreTheSameObject)
{
    CComPtr<IKinohallCtrl> spShared = MediaCtrlCalls::TakeKinohallMediaCtrl();
    CComPtr<IKinohallCtrl> spCreated = MediaCtrlCalls::CreateKinohallMediaCtrl();
    ASSERT_TRUE(spShared && spCreated);
    EXPECT_EQ(Identity(spShared), Identity(spCreated));
    CComPtr<ICtrl> spMain = MediaCtrlCalls::CreateMainMediaCtrl();
    EXPECT_EQ(Identity(spMain), Identity(MediaCtrlCalls::TakeMainMediaCtrl()));
    EXPECT_NE(Identity(spMain), Identity(spShared));

    CComQIPtr<IMediaCtrlRecorder> spRecorder(spShared.Get());
    ASSERT_TRUE(spRecorder);
    // The count of three below holds only if nothing recorded earlier is left. The first two calls
    // go through spCreated and are read back through a recorder queried from spShared, which works
    // only when both are one object.
    spRecorder->Reset();
    MediaCtrlCalls::SetPlayParam(spCreated, u"nuvaro://sso/videoid=v1&start=5");
    MediaCtrlCalls::ExecCommand(spCreated, MediaCtrlCmd::PlayPause);
    MediaCtrlCalls::NotifyMouseInside(spShared, u"RightPanel", FALSE);
    LONG status = 0, position = 0;
    spRecorder->GetPlayback(&status, &position, nullptr);
    EXPECT_EQ(PlayStatus::Playing, status);
    EXPECT_EQ(5, position);
    auto calls = khtest::RecordedCalls(spRecorder);
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(u"NotifyMouseInside(RightPanel,0)", calls[2]);
    EXPECT_FALSE(MediaCtrlCalls::GetPlayerId(spShared).empty());
    EXPECT_FALSE(MediaCtrlCalls::GetHoldState(spShared));
    spRecorder->Reset();
}

TEST(CinemaMediaCtrlCalls, WithoutAControlEveryCallIsSkipped)
{
    // S_FALSE is a success code, so a caller that tests with SUCCEEDED can't tell a skipped call
    // from one that ran.
    EXPECT_EQ(S_FALSE, MediaCtrlCalls::ExecCommand(nullptr, MediaCtrlCmd::Stop));
    EXPECT_EQ(S_FALSE, MediaCtrlCalls::SetPlayParam(nullptr, u"x"));
    EXPECT_EQ(S_FALSE, MediaCtrlCalls::SetPlayCtrl(nullptr, nullptr));
    EXPECT_EQ(S_FALSE, MediaCtrlCalls::NotifyMouseInside(nullptr, u"Top", TRUE));
    EXPECT_EQ(u"", MediaCtrlCalls::GetPlayerId(nullptr));
    EXPECT_FALSE(MediaCtrlCalls::GetHoldState(nullptr));
}

} // namespace
