// The control bar's media-control calls: what the control receives for each
// call, the presets the getters keep without a control or an answer.
#include "controlbar/MediaCtrlCalls.h"
#include "com/Bstr.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "support/RecordedCalls.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class MediaCtrlCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TakeMediaCtrl hands out a shared control, so records from earlier use may still be in
        // it; the Reset at the end of SetUp gives each test an empty list.
        m_spCtrl = MediaCtrlCalls::TakeMediaCtrl(2);
        ASSERT_TRUE(m_spCtrl);
        // Assigning to a CComQIPtr queries the control for the recorder interface, so the pointer
        // is null if the control does not offer it, and the next assertion stops the test there.
        m_spRecorder = m_spCtrl.Get();
        ASSERT_TRUE(m_spRecorder);
        m_spRecorder->Reset();
    }
    void TearDown() override { m_spRecorder->Reset(); }

    std::vector<std::u16string> Calls() { return khtest::RecordedCalls(m_spRecorder); }

    CComPtr<ICtrl> m_spCtrl;
    CComQIPtr<IMediaCtrlRecorder> m_spRecorder;
};

TEST_F(MediaCtrlCallsTest, ControlsByPlayerTypeAreTheSharedOnes)
{
    EXPECT_EQ(static_cast<ICtrl*>(MediaCtrlCalls::TakeKinohallMediaCtrl().Get()), m_spCtrl.Get());
    EXPECT_EQ(MediaCtrlCalls::TakeMainMediaCtrl().Get(), MediaCtrlCalls::TakeMediaCtrl(1).Get());
    EXPECT_NE(MediaCtrlCalls::TakeMediaCtrl(1).Get(), m_spCtrl.Get());
    // An unknown player type gives a null pointer from both the Take and the Create call, so
    // callers have to check the result.
    EXPECT_FALSE(MediaCtrlCalls::TakeMediaCtrl(3));
    EXPECT_FALSE(MediaCtrlCalls::CreateMediaCtrl(0));
    CComPtr<ICtrl> spCreated = MediaCtrlCalls::CreateMediaCtrl(2, MediaCtrlCalls::kInprocServer);
    ASSERT_TRUE(spCreated);
    EXPECT_EQ(u"kinohall_player", MediaCtrlCalls::GetPlayerId(spCreated));
    EXPECT_EQ(u"main_player", MediaCtrlCalls::GetPlayerId(MediaCtrlCalls::CreateMediaCtrl(1)));
}

TEST_F(MediaCtrlCallsTest, CommandsReachTheControlAsTheBarSendsThem)
{
    MediaCtrlCalls::ExecCommand(m_spCtrl, 11257);
    MediaCtrlCalls::SetVideoScale(m_spCtrl, 3);
    MediaCtrlCalls::SetVolume(m_spCtrl, 420);
    // The helper takes a name and one number, but the control receives four arguments, as the
    // expected "fhd,1,1,0" shows. NotifyClose likewise arrives with a 2 that its caller did not
    // pass.
    MediaCtrlCalls::SwitchFormat(m_spCtrl, u"fhd", 1);
    MediaCtrlCalls::NotifyClose(m_spCtrl);
    MediaCtrlCalls::NotifyMouseInside(m_spCtrl, u"PopWnd", TRUE);
    MediaCtrlCalls::Prepare(m_spCtrl);
    MediaCtrlCalls::SetWindowSizeMode(m_spCtrl, 2);
    // The whole list is compared, order included, so a missing, extra or swapped call fails. It is
    // read before the getters run.
    EXPECT_EQ((std::vector<std::u16string>{
                  u"ExecCommand(11257)", u"SetVideoScale(3)", u"SetVolume(420)", u"SwitchFormat(fhd,1,1,0)",
                  u"NotifyClose(2)", u"NotifyMouseInside(PopWnd,1)", u"Prepare()", u"SetWindowSizeMode(2)"}),
              Calls());
    // The values sent above differ from the presets (scale 1, volume 0, size mode 1), so 3, 420
    // and 2 can only come from the control.
    EXPECT_EQ(3, MediaCtrlCalls::GetVideoScale(m_spCtrl));
    EXPECT_EQ(420, MediaCtrlCalls::GetVolume(m_spCtrl));
    EXPECT_EQ(2, MediaCtrlCalls::GetWindowSizeMode(m_spCtrl));
    MediaCtrlCalls::CurrentFormat format = MediaCtrlCalls::GetCurrentFormat(m_spCtrl);
    EXPECT_EQ(u"fhd", format.strName);
    EXPECT_EQ(1, format.lEnhance);
    EXPECT_EQ(1, MediaCtrlCalls::GetPlayType(m_spCtrl));
    EXPECT_TRUE(MediaCtrlCalls::IsSpeedChoiceAllowed(m_spCtrl));
    // Sent after the list was compared, so it needs no entry there. The preset speed is 1.0, which
    // makes 2.5 proof that the command took effect.
    MediaCtrlCalls::ExecCommand(m_spCtrl, 12006);
    EXPECT_FLOAT_EQ(2.5f, MediaCtrlCalls::GetPlaySpeed(m_spCtrl));

    CComBSTR param(u"nuvaro://sso/videoid=v9");
    m_spCtrl->SetPlayParam(param);
    EXPECT_EQ(u"nuvaro://sso/videoid=v9", MediaCtrlCalls::GetPlayCommandUrl(m_spCtrl));
    EXPECT_EQ(u"v9", MediaCtrlCalls::GetPrimaryId(m_spCtrl));
}

TEST_F(MediaCtrlCallsTest, WithoutAControlEveryCallIsSkippedAndGettersKeepTheirPresets)
{
    using namespace MediaCtrlCalls;
    // Wrapping each call in a lambda lets one loop check functions with different parameters.
    // S_FALSE is a success code, so the test compares the exact value; a SUCCEEDED check could not
    // tell a skipped call from a sent one.
    const std::function<HRESULT()> skipped[] = {
        [] { return ExecCommand(nullptr, 11252); },
        [] { return SetVideoScale(nullptr, 2); },
        [] { return SetVolume(nullptr, 1); },
        [] { return SwitchFormat(nullptr, u"hd", 0); },
        [] { return NotifyClose(nullptr); },
        [] { return NotifyMouseInside(nullptr, u"Top", 1); },
        [] { return Prepare(nullptr); },
        [] { return SetWindowSizeMode(nullptr, 1); },
    };
    for (const auto& call : skipped)
        EXPECT_EQ(S_FALSE, call());
    EXPECT_EQ(1, GetVideoScale(nullptr));
    EXPECT_EQ(1, GetPlayType(nullptr));
    EXPECT_EQ(0, GetVolume(nullptr));
    EXPECT_EQ(1, GetWindowSizeMode(nullptr));
    EXPECT_FLOAT_EQ(1.0f, GetPlaySpeed(nullptr));
    EXPECT_FALSE(IsSpeedChoiceAllowed(nullptr));
    EXPECT_FALSE(GetAdInfo(nullptr));
    for (auto get : {&GetPlayerId, &GetPlayCommandUrl, &GetPrimaryId, &GetSecondaryId, &GetPid})
        EXPECT_EQ(u"", get(nullptr));
    EXPECT_EQ(u"", GetCurrentFormat(nullptr).strName);
    // Starting at 7 shows that the outputs are really written: without a control they become 0.
    // The two null pointers show that a caller may leave out outputs it does not want.
    LONG l1 = 7, l3 = 7;
    EXPECT_EQ(S_FALSE, GetCtrlState(nullptr, 10012, &l1, nullptr, &l3, nullptr));
    EXPECT_EQ(0, l1);
    EXPECT_EQ(0, l3);
    // A null control is not replaced by the shared one, whose recorder is still empty.
    EXPECT_EQ(0u, Calls().size());
}

} // namespace
