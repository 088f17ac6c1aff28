/*
 * Picks one of two layouts by the kind of player, builds it under the given container and hands
 * the resulting frame to the radio group, which Show and Refresh then keep up to date.
 */
#include "settings/PlayerSettingScaleSettingFrame.h"

#include "BusinessServices/BusinessServices.h"
#include "settings/UIFrmScale.h"

CPlayerSettingScaleSettingFrame::~CPlayerSettingScaleSettingFrame() = default;

BOOL CPlayerSettingScaleSettingFrame::Create(IKPElement* pContainer)
{
    std::shared_ptr<nu_meta::kp::UIElement> layout;
    if (business::UseHighQualityPlayer())
        layout = ui::UIFrmScaleHighQuality::Make();
    else
        layout = ui::UIFrmScale::Make();
    if (!CreateFromLayout(pContainer, layout) || !m_pFrame)
        return FALSE;
    // The group works on the new frame, so this follows the frame check; a failed Create leaves it
    // uninitialised.
    m_group.Init(m_pFrame, u"rbgScale");
    return TRUE;
}

void CPlayerSettingScaleSettingFrame::Show(BOOL bShow)
{
    m_group.Refresh();
    CRVKPFrame::Show(bShow ? 5 : 0);
}

void CPlayerSettingScaleSettingFrame::Refresh()
{
    m_group.Refresh();
}
