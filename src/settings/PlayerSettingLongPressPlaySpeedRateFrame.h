// CPlayerSettingLongPressPlaySpeedRateFrame: the high-quality player's section
// of the long-press play rate, built into the main page's container
// "LongPressPlaySpeedRateRadioGroup"; it owns its frame. UI thread only.
#pragma once

#include "settings/LongPressPlaySpeedRateRadioButtonGroup.h"
#include "toolkit/RVKPFrame.h"

class CPlayerSettingLongPressPlaySpeedRateFrame : public CRVKPFrame
{
public:
    CPlayerSettingLongPressPlaySpeedRateFrame() = default;
    ~CPlayerSettingLongPressPlaySpeedRateFrame() override;

    // 0 in the normal player or without a frame.
    BOOL Create(IKPElement* pContainer);
    void Show(BOOL bShow);
    // The stored rate is read once, when the group starts.
    void Refresh() {}

    CLongPressPlaySpeedRateRadioButtonGroup& Group() { return m_group; }

private:
    CLongPressPlaySpeedRateRadioButtonGroup m_group;
};
