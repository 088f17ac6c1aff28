// CPlayerSettingScaleSettingFrame: the picture scale section of the settings
// float window, built into the main page's container "VideoScaleRadioGroup";
// it owns its frame and holds the scale radio group. UI thread only.
#pragma once

#include "settings/VideoScaleRadioButtonGroup.h"
#include "toolkit/RVKPFrame.h"

class CPlayerSettingScaleSettingFrame : public CRVKPFrame
{
public:
    CPlayerSettingScaleSettingFrame() = default;
    ~CPlayerSettingScaleSettingFrame() override;

    // Builds the layout of the current player under the container; 0 without a frame.
    BOOL Create(IKPElement* pContainer);
    // Refreshes the group, then shows or hides the frame.
    void Show(BOOL bShow);
    void Refresh();

    CVideoScaleRadioButtonGroup& Group() { return m_group; }

private:
    CVideoScaleRadioButtonGroup m_group;
};
