// Fixture of the settings sections: a pop-up window with one container frame
// that a section builds into, as the main page's layout would offer it.
#pragma once

#include "toolkit/ToolkitFixture.h"

#include "HostApi/HostApiControl.h"
#include "com/Bstr.h"
#include "kp/KPStateView.h"
#include "toolkit/UtilKP.h"

#include <string>

// Gives settings tests a shown pop-up window with one named container frame, and helpers that look
// up elements in it by name. SetUp does not create the window; a derived fixture calls
// MakeContainer after the base SetUp, with the name that the tested section looks for. The lookups
// search from that window, so they need it to exist. TearDown clears the host state that the tests
// share.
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
        // The window is null when MakeContainer never ran or failed early. It is destroyed before
        // the last references are released, and the toolkit's own TearDown comes after both.
        if (m_spWnd)
            m_spWnd->Destroy();
        m_spContainer.Release();
        m_spWnd.Release();
        hostshell::SetCurrentAllVideoInfo(nullptr);
        hostapicontrol::Reset();
        ToolkitTest::TearDown();
    }

    CComPtr<IKPElement> Find(LPCWSTR pszName) { return kp::inspect::FindByName(m_spWnd, pszName); }
    // An element that is missing or is no frame also counts as hidden. A false result therefore
    // proves that the element exists and shows, while a true one does not prove that it exists;
    // use Find for that.
    bool Hidden(LPCWSTR pszName)
    {
        CComQIPtr<IKPFrame> sp(Find(pszName).p);
        return !sp || Util::KP::GetHidden(sp);
    }
    std::u16string Caption(LPCWSTR pszName)
    {
        CComQIPtr<IKPCheckButton> sp(Find(pszName).p);
        CComBSTR text;
        if (sp)
            sp->GetText(&text);
        return std::u16string(BstrView(text));
    }
    std::u16string Selected(LPCWSTR pszGroup)
    {
        CComQIPtr<IKPRadioButtonGroup> sp(Find(pszGroup).p);
        CComBSTR name;
        if (sp)
            sp->GetSelectedName(&name);
        return std::u16string(BstrView(name));
    }

    CComPtr<IKPPopupWin> m_spWnd;
    CComPtr<IKPFrame> m_spContainer;
};
