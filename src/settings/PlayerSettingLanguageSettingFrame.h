// CPlayerSettingLanguageSettingFrame: the language section of the settings
// float window, built into the main page's container "languageTypes"; it owns
// its frame and holds the language radio group. UI thread only.
#pragma once

#include "settings/LanguageRadioButtonGroup.h"
#include "toolkit/RVKPFrame.h"

class CPlayerSettingLanguageSettingFrame : public CRVKPFrame
{
public:
    CPlayerSettingLanguageSettingFrame() = default;
    ~CPlayerSettingLanguageSettingFrame() override;

    // Builds the layout of the current player under the container; 0 without a frame.
    BOOL Create(IKPElement* pContainer);
    // Refreshes the group first when showing.
    void Show(BOOL bShow);
    void RefreshIfVisible();

private:
    CLanguageRadioButtonGroup m_group;
};
