/*
 * Builds the play-rate section under the given container and binds its radio group to the new
 * frame.
 */
#include "settings/PlayerSettingLongPressPlaySpeedRateFrame.h"

#include "BusinessServices/BusinessServices.h"
#include "settings/UIFrmLongPressPlaySpeedRateHighQuality.h"

CPlayerSettingLongPressPlaySpeedRateFrame::~CPlayerSettingLongPressPlaySpeedRateFrame() = default;

BOOL CPlayerSettingLongPressPlaySpeedRateFrame::Create(IKPElement* pContainer)
{
    // Tested here as well as by the float window, so the normal player does not get this layout
    // whoever calls.
    if (!business::UseHighQualityPlayer())
        return FALSE;
    if (!CreateFromLayout(pContainer, ui::UIFrmLongPressPlaySpeedRateHighQuality::Make()) || !m_pFrame)
        return FALSE;
    m_group.Init(m_pFrame, u"rgbLongPressPlaySpeedRate");
    return TRUE;
}

void CPlayerSettingLongPressPlaySpeedRateFrame::Show(BOOL bShow)
{
    CRVKPFrame::Show(bShow ? 5 : 0);
}
