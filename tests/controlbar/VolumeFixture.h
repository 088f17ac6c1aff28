// Shared fixture of the volume suites: a shown bar window (600 x 80 at 100, 500)
// holding the two-state button "btnVolume" (40 x 40 at 400, 520 on the screen),
// a CVolumeButton of the cinema bound to it, the host's media controls and
// notice centre reset, on the manual clock.
#pragma once

#include "toolkit/ToolkitFixture.h"

#include "HostApi/HostApiControl.h"
#include "controlbar/MediaCtrlCalls.h"
#include "controlbar/VolumeButton.h"
#include "controlbar/VolumeWnd.h"
#include "gfx/CommCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "log/LogWriter.h"
#include "support/ButtonBar.h"
#include "support/HostReports.h"
#include "support/LogSearch.h"
#include "support/RecordedCalls.h"
#include "toolkit/UtilKP.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class VolumeTest : public ToolkitTest
{
protected:
    static constexpr RECT kButton{400, 520, 440, 560};
    // Centred above the button, 30 pixels up: 58 x 163.
    static constexpr RECT kPopup{391, 327, 449, 490};

    void SetUp() override
    {
        ToolkitTest::SetUp();
        logwriter::ClearLines();
        hostapicontrol::Reset();
        hostshell::ClearCtrlPopWndVisible();
        hostshell::ClearPlayerSubWindows();
        CVolumeWnd::ResetFirstUseReportForTests();
        khtest::ResetMediaCtrlRecords();
        ASSERT_TRUE(khtest::MakeButtonBar(u"btnVolume", 2, m_spBar, m_spButton, m_hBar));
    }
    void TearDown() override
    {
        m_button.reset();
        if (m_spBar)
            m_spBar->Destroy();
        m_spButton.Release();
        m_spBar.Release();
        ToolkitTest::TearDown();
    }

    void InitButton(LONG lPlayerType = 2)
    {
        m_button = std::make_unique<CVolumeButton>();
        m_button->Init(m_spBar, u"btnVolume", lPlayerType);
    }
    // Hovers the button and lets the show timer run.
    CVolumeWnd* OpenPopup()
    {
        if (kp::input::Hovered().p == static_cast<IKPElement*>(m_spButton.p))
            m_driver.Leave(m_spButton);
        m_driver.Enter(m_spButton);
        core::AdvanceClock(1);
        return m_button->GetVolumeWnd();
    }
    CComPtr<IKPElement> PopupElement(const char16_t* pszName) const
    {
        CVolumeWnd* pWnd = m_button ? m_button->GetVolumeWnd() : nullptr;
        return pWnd && pWnd->GetKPWnd() ? kp::inspect::FindByName(pWnd->GetKPWnd(), pszName) : nullptr;
    }

    static ICtrl* Ctrl(LONG lPlayerType = 2)
    {
        return lPlayerType == 2 ? static_cast<ICtrl*>(NU_GetKinohallMediaCtrl()) : NU_GetMainMediaCtrl();
    }
    static std::vector<std::u16string> Calls(LONG lPlayerType = 2)
    {
        return khtest::RecordedCalls(Ctrl(lPlayerType));
    }
    static size_t CallsOf(const std::u16string& call, LONG lPlayerType = 2)
    {
        return khtest::CountRecordedCalls(Ctrl(lPlayerType), call);
    }
    // Calls made after a mark.
    static size_t Mark(LONG lPlayerType = 2) { return Calls(lPlayerType).size(); }
    static std::vector<std::u16string> CallsSince(size_t nMark, LONG lPlayerType = 2)
    {
        auto calls = Calls(lPlayerType);
        return std::vector<std::u16string>(calls.begin() + static_cast<long>(std::min(nMark, calls.size())),
                                           calls.end());
    }
    // The host's volume as another part of the host sets it.
    static void SetHostVolume(LONG v, LONG lPlayerType = 2) { Ctrl(lPlayerType)->SetVolume(v); }
    static LONG HostVolume(LONG lPlayerType = 2) { return MediaCtrlCalls::GetVolume(Ctrl(lPlayerType)); }
    // The host fires an event of the cinema control (arguments in natural order).
    static void Fire(DISPID dispid, std::vector<CComVariant> args, LONG lPlayerType = 2)
    {
        CComQIPtr<IMediaCtrlRecorder> spRec{Ctrl(lPlayerType)};
        std::reverse(args.begin(), args.end());
        DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        spRec->FireEvent(dispid, &params);
    }
    static std::vector<std::vector<std::u16string>> Events()
    {
        return khtest::EventReports(hostshell::StatisticCall::ReportEvent);
    }
    static size_t ActionReports(DWORD dwId)
    {
        const std::u16string strWant = u"cmd=190&actionid=" + core::FromUtf8(std::to_string(dwId));
        return static_cast<size_t>(std::ranges::count(khtest::ReportTexts(), strWant));
    }
    static std::u16string Text(IKPElement* p) { return kp::inspect::Describe(p).text; }
    static RECT WindowRectOf(HWND h)
    {
        RECT rc{0, 0, 0, 0};
        ::GetWindowRect(h, &rc);
        return rc;
    }
    static bool SameRect(const RECT& a, const RECT& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    CComPtr<IKPNormalWindow> m_spBar;
    CComPtr<IKPButton> m_spButton;
    HWND m_hBar = nullptr;
    std::unique_ptr<CVolumeButton> m_button;
};
