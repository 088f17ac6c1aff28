/*
 * Binds the title text and the two buttons by name to elements of an existing layout and passes
 * their clicks on to the callback. Create comes before the setters, which work on the elements it
 * binds; the callback may be set before or after, since it is read at each click.
 */
#include "settings/PlayerSettingTitleFrame.h"

CPlayerSettingTitleFrame::CPlayerSettingTitleFrame() : m_listener(this) {}

CPlayerSettingTitleFrame::~CPlayerSettingTitleFrame()
{
    // Listening ends while the buttons are still bound, before the wrappers let go of their
    // elements.
    m_listener.UnlistenAll();
    m_title.Detach();
    // The buttons belong to the float window's layout.
    m_btnReturn.Detach();
    m_btnReset.Detach();
}

BOOL CPlayerSettingTitleFrame::Create(IKPElement* pParent, LPCWSTR pszFrameName)
{
    if (!BindByName(pParent, pszFrameName) || !m_pFrame)
        return FALSE;
    IKPElement* pFrame = static_cast<IKPElement*>(m_pFrame.p);
    m_title.BindByName(pFrame, u"staticTitle");
    m_btnReturn.BindByName(pFrame, u"btnReturn");
    m_btnReset.BindByName(pFrame, u"btnReset");
    m_listener.Listen(m_btnReturn.GetButton(), KPEvent_Click, &CPlayerSettingTitleFrame::OnReturnClick);
    m_listener.Listen(m_btnReset.GetButton(), KPEvent_Click, &CPlayerSettingTitleFrame::OnResetClick);
    return TRUE;
}

void CPlayerSettingTitleFrame::SetTitle(LPCWSTR pszTitle)
{
    m_title.SetText(pszTitle);
}

void CPlayerSettingTitleFrame::ShowReturnButton(BOOL bShow)
{
    m_btnReturn.SetHidden(!bShow);
}

void CPlayerSettingTitleFrame::ShowResetButton(BOOL bShow)
{
    m_btnReset.SetHidden(!bShow);
}

HRESULT CPlayerSettingTitleFrame::OnReturnClick(INRData*)
{
    // Without a callback the click does nothing and still returns S_OK.
    if (m_pCallback)
        m_pCallback->OnReturn();
    return S_OK;
}

HRESULT CPlayerSettingTitleFrame::OnResetClick(INRData*)
{
    if (m_pCallback)
        m_pCallback->OnReset();
    return S_OK;
}
