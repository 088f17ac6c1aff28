/*
 * Chooses the language layout of the high-quality or the normal player, builds it under the given
 * container and binds the radio group to it.
 */
#include "settings/PlayerSettingLanguageSettingFrame.h"

#include "BusinessServices/BusinessServices.h"
#include "settings/UIFrmLanguage.h"

CPlayerSettingLanguageSettingFrame::~CPlayerSettingLanguageSettingFrame() = default;

BOOL CPlayerSettingLanguageSettingFrame::Create(IKPElement* pContainer)
{
    std::shared_ptr<nu_meta::kp::UIElement> layout;
    if (business::UseHighQualityPlayer())
        layout = ui::UIFrmLanguageHighQuality::Make();
    else
        layout = ui::UIFrmLanguage::Make();
    if (!CreateFromLayout(pContainer, layout) || !m_pFrame)
        return FALSE;
    m_group.Init(m_pFrame, u"rbgLanguage");
    return TRUE;
}

void CPlayerSettingLanguageSettingFrame::Show(BOOL bShow)
{
    if (bShow)
        m_group.Refresh();
    CRVKPFrame::Show(bShow ? 5 : 0);
}

void CPlayerSettingLanguageSettingFrame::RefreshIfVisible()
{
    // A hidden section can be skipped because Show refreshes the group before it appears again.
    if (IsVisible())
        m_group.Refresh();
}
