// Fixtures of the settings pages and sections: a pop-up window with one
// container frame that a page or section builds into, as the main page's layout
// would offer it; a section's fixture also owns the section and can read what
// it asked of the main media control.
#pragma once

#include "toolkit/ToolkitFixture.h"

#include "HostApi/HostApiControl.h"
#include "com/Bstr.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "kp/KPStateView.h"
#include "support/RecordedCalls.h"
#include "toolkit/UtilKP.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SettingsPageTest : public ToolkitTest
{
protected:
    void MakeContainer(LPCWSTR pszName)
    {
        hostapicontrol::Reset();
        ASSERT_TRUE(Util::KP::CreatePopupWin(&m_spWnd));
        ASSERT_TRUE(Util::KP::CreateFrame(&m_spContainer));
        m_spContainer->SetParent(m_spWnd, nullptr);
        m_spContainer->SetSize(400, 40);
        m_spContainer->SetName(CComBSTR(pszName));
        m_spWnd->SetSize(400, 40);
        m_spWnd->ShowWindow(5);
    }
    void TearDown() override
    {
        if (m_spWnd)
            m_spWnd->Destroy();
        m_spContainer.Release();
        m_spWnd.Release();
        hostshell::SetCurrentAllVideoInfo(nullptr);
        hostapicontrol::Reset();
        ToolkitTest::TearDown();
    }

    CComPtr<IKPElement> Find(LPCWSTR pszName) { return kp::inspect::FindByName(m_spWnd, pszName); }
    bool Hidden(LPCWSTR pszName)
    {
        CComQIPtr<IKPFrame> sp(Find(pszName).p);
        return !sp || Util::KP::GetHidden(sp);
    }
    std::u16string Caption(LPCWSTR pszName) { return TextOf(pszName, &IKPCheckButton::GetText); }
    std::u16string Selected(LPCWSTR pszGroup)
    {
        return TextOf(pszGroup, &IKPRadioButtonGroup::GetSelectedName);
    }
    // One text the element answers through its interface I; empty without such an element.
    template <class I> std::u16string TextOf(LPCWSTR pszName, HRESULT (I::*get)(BSTR*))
    {
        CComQIPtr<I> sp(Find(pszName).p);
        CComBSTR text;
        if (sp)
            (sp.p->*get)(&text);
        return std::u16string(BstrView(text));
    }

    CComPtr<IKPPopupWin> m_spWnd;
    CComPtr<IKPFrame> m_spContainer;
};

// TSection is built by Open (Create into the container, then shown) and
// destroyed before the page's window.
template <class TSection> class SettingsSectionTest : public SettingsPageTest
{
protected:
    // For sections that talk to the main media control: its record starts
    // empty here and is cleared again after the case.
    void RecordMainCtrl()
    {
        ASSERT_TRUE(NU_GetMainMediaCtrl());
        MainRecorder()->Reset();
        m_bRecordingMain = true;
    }
    void TearDown() override
    {
        m_section.reset();
        if (m_bRecordingMain)
            if (auto spRec = MainRecorder())
                spRec->Reset();
        SettingsPageTest::TearDown();
    }
    void Open()
    {
        m_section = std::make_unique<TSection>();
        ASSERT_TRUE(m_section->Create(m_spContainer));
        m_section->Show(TRUE);
    }
    static CComQIPtr<IMediaCtrlRecorder> MainRecorder()
    {
        return CComQIPtr<IMediaCtrlRecorder>(NU_GetMainMediaCtrl());
    }
    // The main media control's calls that start with prefix.
    static std::vector<std::u16string> MainCalls(std::u16string_view prefix)
    {
        return khtest::RecordedCalls(NU_GetMainMediaCtrl(), prefix);
    }

    std::unique_ptr<TSection> m_section;
    bool m_bRecordingMain = false;
};
