/*
 * Builds the window-size section and hands its frame to the radio group; outside the high-quality
 * player Create returns before it makes a layout.
 */
#include "settings/PlayerSettingWindowSizeModeSettingFrame.h"

#include "BusinessServices/BusinessServices.h"
#include "settings/UIFrmWindowSizeModeHighQuality.h"

CPlayerSettingWindowSizeModeSettingFrame::~CPlayerSettingWindowSizeModeSettingFrame() = default;

BOOL CPlayerSettingWindowSizeModeSettingFrame::Create(IKPElement* pContainer)
{
    if (!business::UseHighQualityPlayer())
        return FALSE;
    if (!CreateFromLayout(pContainer, ui::UIFrmWindowSizeModeHighQuality::Make()) || !m_pFrame)
        return FALSE;
    m_group.Init(m_pFrame, u"rgbWindowSizeMode");
    return TRUE;
}

void CPlayerSettingWindowSizeModeSettingFrame::Show(BOOL bShow)
{
    // The group is brought up to date before the frame's visibility changes, and on hiding as
    // well.
    m_group.Refresh();
    CRVKPFrame::Show(bShow ? 5 : 0);
}

void CPlayerSettingWindowSizeModeSettingFrame::Refresh()
{
    m_group.Refresh();
}
